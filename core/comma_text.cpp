#include "core/comma_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

namespace tallyo {

namespace {

// Bytes 1 to 32 are blanks: control characters and the space. Byte 0 and
// bytes above 127 are ordinary characters.
constexpr bool IsBlank(unsigned char c) {
  return c >= 1 && c <= 32;
}

constexpr std::array<bool, 256> MakeTable(bool withQuote) {
  std::array<bool, 256> table{};
  for (int c = 1; c <= 32; ++c) {
    table[c] = true;
  }
  table[static_cast<unsigned char>(',')] = true;
  table[static_cast<unsigned char>('"')] = withQuote;
  return table;
}

// A value holding one of these bytes is written in quotes.
constexpr std::array<bool, 256> kNeedsQuotes = MakeTable(true);
// A plain (unquoted) value ends before one of these bytes.
constexpr std::array<bool, 256> kEndsPlainValue = MakeTable(false);

bool NeedsQuotesByteByByte(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (kNeedsQuotes[static_cast<unsigned char>(p[i])]) {
      return true;
    }
  }
  return false;
}

// Eight bytes at a time: a save looks at every byte of every cell and a load
// at every byte of every line, and most bytes are ordinary.
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHigh = 0x8080808080808080u;

// Some byte of x is below n (n at most 128); may also flag a NUL byte.
constexpr std::uint64_t HasByteBelow(std::uint64_t x, std::uint64_t n) {
  return (x - kOnes * n) & ~x & kHigh;
}
// Some byte of x is c; may also flag a byte next to one that is.
constexpr std::uint64_t HasByte(std::uint64_t x, char c) {
  return HasByteBelow(x ^ (kOnes * static_cast<unsigned char>(c)), 1);
}

// Whether a value holds a blank, a quote or a comma.
bool NeedsQuotes(std::string_view value) {
  const char* p = value.data();
  std::size_t n = value.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    if ((HasByteBelow(x, 33) | HasByte(x, '"') | HasByte(x, ',')) != 0 &&
        NeedsQuotesByteByByte(p, 8)) {
      return true;
    }
  }
  return NeedsQuotesByteByByte(p, n);
}

// The first byte c at or after p, or end.
const char* FindByte(const char* p, const char* end, char c) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - p >= 8; p += 8) {
      std::uint64_t x;
      std::memcpy(&x, p, 8);
      // The lowest flag is exact: the ones above it may be false.
      if (const std::uint64_t found = HasByte(x, c); found != 0) {
        return p + std::countr_zero(found) / 8;
      }
    }
  }
  while (p != end && *p != c) {
    ++p;
  }
  return p;
}

// The end of a plain value starting at p: the first blank or comma, or end.
const char* EndOfPlainValue(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - p >= 8; p += 8) {
      std::uint64_t x;
      std::memcpy(&x, p, 8);
      if (const std::uint64_t found = HasByteBelow(x, 33) | HasByte(x, ','); found != 0) {
        const char* at = p + std::countr_zero(found) / 8;
        if (*at != '\0') {
          return at;
        }
        break;  // a NUL byte, which is ordinary: byte by byte from here
      }
    }
  }
  while (p != end && !kEndsPlainValue[static_cast<unsigned char>(*p)]) {
    ++p;
  }
  return p;
}

// How a value is written: quoted, with its quotes doubled, when it holds a
// blank, a quote or a comma; otherwise as it stands.
struct WrittenForm {
  bool quoted;
  std::size_t size;
};

WrittenForm FormOf(std::string_view value) {
  if (!NeedsQuotes(value)) {
    return {false, value.size()};
  }
  std::size_t quotes = 0;
  for (std::size_t at = value.find('"'); at != std::string_view::npos;
       at = value.find('"', at + 1)) {
    ++quotes;
  }
  return {true, value.size() + quotes + 2};
}

char* WriteQuoted(std::string_view value, char* out) {
  *out++ = '"';
  const char* p = value.data();
  const char* const end = p + value.size();
  while (p != end) {
    const void* found = std::memchr(p, '"', static_cast<std::size_t>(end - p));
    const char* stop = found == nullptr ? end : static_cast<const char*>(found) + 1;
    out = std::copy(p, stop, out);
    if (found != nullptr) {
      *out++ = '"';
    }
    p = stop;
  }
  *out++ = '"';
  return out;
}

}  // namespace

void AppendCommaText(const std::string_view* values, std::size_t count, std::string& line) {
  // A single empty value would otherwise be written as nothing at all, which
  // reads back as no value.
  if (count == 1 && values[0].empty()) {
    line += "\"\"";
    return;
  }
  // The exact length first, so that the line grows once and is then filled.
  constexpr std::size_t kInlineValues = 16;
  bool inlineQuoted[kInlineValues];
  std::unique_ptr<bool[]> moreQuoted;
  bool* quoted = inlineQuoted;
  if (count > kInlineValues) {
    moreQuoted = std::make_unique<bool[]>(count);
    quoted = moreQuoted.get();
  }
  std::size_t size = count == 0 ? 0 : count - 1;
  for (std::size_t i = 0; i < count; ++i) {
    const WrittenForm form = FormOf(values[i]);
    quoted[i] = form.quoted;
    size += form.size;
  }

  const std::size_t start = line.size();
  line.resize(start + size);
  char* out = line.data() + start;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) {
      *out++ = ',';
    }
    if (quoted[i]) {
      out = WriteQuoted(values[i], out);
    } else {
      out = std::copy(values[i].begin(), values[i].end(), out);
    }
  }
}

std::string ItemsToCommaText(const TextList& values) {
  std::vector<std::string_view> views(values.begin(), values.end());
  std::string line;
  AppendCommaText(views.data(), views.size(), line);
  return line;
}

CommaTextReader::CommaTextReader(std::string_view line)
    : p_(line.data()), end_(line.data() + line.size()) {
  SkipBlanks();
}

void CommaTextReader::SkipBlanks() {
  while (p_ != end_ && IsBlank(static_cast<unsigned char>(*p_))) {
    ++p_;
  }
}

void CommaTextReader::Read(std::string& value) {
  if (p_ == end_) {
    // The empty value after a comma that ends the line.
    emptyLast_ = false;
    value.clear();
    return;
  }
  if (*p_ == '"') {
    // Quoted: up to the next quote that is not doubled; a doubled quote
    // stands for one. Without a closing quote the value is the rest.
    const char* start = p_ + 1;
    const char* quote = FindByte(start, end_, '"');
    if (quote == end_ || quote + 1 == end_ || quote[1] != '"') {
      // No doubled quote, the common case: the value stands as it is.
      value.assign(start, static_cast<std::size_t>(quote - start));
      p_ = quote == end_ ? end_ : quote + 1;
    } else {
      value.clear();
      for (;;) {
        value.append(start, static_cast<std::size_t>(quote - start));
        if (quote == end_) {
          p_ = end_;
          break;
        }
        if (quote + 1 != end_ && quote[1] == '"') {
          value += '"';
          start = quote + 2;
          quote = FindByte(start, end_, '"');
        } else {
          p_ = quote + 1;
          break;
        }
      }
    }
  } else {
    // Plain: up to a blank, a comma or the end; a quote inside is ordinary.
    const char* start = p_;
    p_ = EndOfPlainValue(p_, end_);
    value.assign(start, static_cast<std::size_t>(p_ - start));
  }
  SkipBlanks();
  if (p_ != end_ && *p_ == ',') {
    // A comma that ends the line still stands for an empty last value.
    emptyLast_ = p_ + 1 == end_;
    ++p_;
    SkipBlanks();
  }
  // Anything else begins the next value right here: a blank between two
  // values, or a closing quote followed by more text, separates them too.
}

void AppendCommaTextItems(std::string_view line, TextList& values) {
  CommaTextReader reader(line);
  while (!reader.AtEnd()) {
    reader.Read(values.emplace_back());
  }
}

TextList CommaTextToItems(std::string_view line) {
  TextList values;
  AppendCommaTextItems(line, values);
  return values;
}

}  // namespace tallyo
