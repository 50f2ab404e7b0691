#include "core/comma_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/word_scan.h"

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

constexpr bool NeedsQuotes(char c) {
  return kNeedsQuotes[static_cast<unsigned char>(c)];
}

using word_scan::BytesBelow;
using word_scan::BytesEqual;
using word_scan::FirstMarked;
using word_scan::Load;

// The first byte c at or after p, or end.
const char* FindByte(const char* p, const char* end, char c) {
  for (; end - p >= 8; p += 8) {
    if (const std::uint64_t found = BytesEqual(Load(p), c); found != 0) {
      return p + FirstMarked(found);
    }
  }
  while (p != end && *p != c) {
    ++p;
  }
  return p;
}

// The end of a plain value starting at p: the first blank or comma, or end.
const char* EndOfPlainValue(const char* p, const char* end) {
  for (; end - p >= 8; p += 8) {
    const std::uint64_t x = Load(p);
    if (const std::uint64_t found = BytesBelow(x, 33) | BytesEqual(x, ','); found != 0) {
      const char* at = p + FirstMarked(found);
      if (*at != '\0') {
        return at;
      }
      p = at;
      break;  // a NUL byte, which is ordinary: byte by byte from here
    }
  }
  while (p != end && !kEndsPlainValue[static_cast<unsigned char>(*p)]) {
    ++p;
  }
  return p;
}

// The bytes of a word that make a value need quotes; may also mark a NUL
// byte, which does not.
constexpr std::uint64_t QuoteMarks(std::uint64_t x) {
  return BytesBelow(x, 33) | BytesEqual(x, '"') | BytesEqual(x, ',');
}

// The first byte from `at` on, before `stop`, that makes the value need
// quotes, or stop.
std::size_t FirstNeedingQuotes(const char* p, std::size_t at, std::size_t stop) {
  while (at < stop && !NeedsQuotes(p[at])) {
    ++at;
  }
  return at;
}

// Copies n bytes from `from` to `to`, which do not overlap; short copies,
// the most common ones, need no call.
void CopyShort(char* to, const char* from, std::size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      to[i] = from[i];
    }
  }
}

// Writes the rest of a value that needs quotes, from p, each quote doubled,
// and the closing quote. `start` is where the whole value starts.
char* WriteQuotedRest(const char* start, const char* p, const char* end, char* out) {
  for (; end - p >= 8;) {
    std::memcpy(out, p, 8);
    const std::uint64_t quotes = BytesEqual(Load(p), '"');
    if (quotes == 0) {
      p += 8;
      out += 8;
      continue;
    }
    const int at = FirstMarked(quotes);
    out += at;
    *out++ = '"';
    *out++ = '"';
    p += at + 1;
  }
  const auto left = static_cast<std::size_t>(end - p);
  // The last word of a long value, overlapping the bytes before: when its
  // new bytes hold no quote they are copied as they stand.
  if (left > 0 && end - start >= 8 && (BytesEqual(Load(end - 8), '"') >> (8 * (8 - left))) == 0) {
    CopyShort(out, p, left);
    out += left;
    p = end;
  }
  for (; p != end; ++p) {
    *out++ = *p;
    if (*p == '"') {
      *out++ = '"';
    }
  }
  *out++ = '"';
  return out;
}

// Copies a value to out while no byte needs quotes; at the first that does,
// the copied bytes move up one for the opening quote and the rest is
// written quoted. Out has room for twice the value and two quotes.
char* WriteValue(std::string_view value, char* out) {
  const char* const p = value.data();
  const std::size_t n = value.size();
  std::size_t i = 0;
  for (; n - i >= 8; i += 8) {
    std::memcpy(out + i, p + i, 8);
    if (const std::uint64_t marks = QuoteMarks(Load(p + i)); marks != 0) {
      const std::size_t at = FirstNeedingQuotes(p, i + FirstMarked(marks), i + 8);
      if (at < i + 8) {
        i = at;
        goto quoted;
      }
    }
  }
  if (i < n) {
    if (n >= 8) {
      // The last word, overlapping the one before: only its new bytes count.
      std::memcpy(out + n - 8, p + n - 8, 8);
      const unsigned known = static_cast<unsigned>(8 - (n - i));
      if (const std::uint64_t marks = QuoteMarks(Load(p + n - 8)) >> (8 * known) << (8 * known);
          marks != 0) {
        // A mark may be false here: a NUL below it may have set it.
        const std::size_t at = FirstNeedingQuotes(p, n - 8 + FirstMarked(marks), n);
        if (at < n) {
          i = at;
          goto quoted;
        }
      }
    } else {
      for (; i < n; ++i) {
        if (NeedsQuotes(p[i])) {
          goto quoted;
        }
        out[i] = p[i];
      }
    }
  }
  return out + n;
quoted:
  // The opening quote goes before the bytes copied so far, which are copied
  // again one place on.
  out[0] = '"';
  CopyShort(out + 1, p, i);
  return WriteQuotedRest(p, p + i, p + n, out + 1 + i);
}

}  // namespace

std::size_t CommaTextRoom(const std::string_view* values, std::size_t count) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    bytes += values[i].size();
  }
  // Every byte a doubled quote, two quotes and a comma for each value.
  return 2 * bytes + 3 * count + 2;
}

char* WriteCommaText(const std::string_view* values, std::size_t count, char* out) {
  // A single empty value would otherwise be written as nothing at all, which
  // reads back as no value.
  if (count == 1 && values[0].empty()) {
    *out++ = '"';
    *out++ = '"';
    return out;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) {
      *out++ = ',';
    }
    out = WriteValue(values[i], out);
  }
  return out;
}

void AppendCommaText(const std::string_view* values, std::size_t count, std::string& line) {
  const std::size_t start = line.size();
  line.resize(start + CommaTextRoom(values, count));
  char* const end = WriteCommaText(values, count, line.data() + start);
  line.resize(static_cast<std::size_t>(end - line.data()));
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
