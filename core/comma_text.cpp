#include "core/comma_text.h"

#include <array>
#include <cstring>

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

bool NeedsQuotes(std::string_view value) {
  for (char c : value) {
    if (kNeedsQuotes[static_cast<unsigned char>(c)]) {
      return true;
    }
  }
  return false;
}

void AppendValue(std::string_view value, std::string& line) {
  if (!NeedsQuotes(value)) {
    line.append(value);
    return;
  }
  line += '"';
  std::size_t start = 0;
  for (;;) {
    const std::size_t quote = value.find('"', start);
    if (quote == std::string_view::npos) {
      line.append(value.substr(start));
      break;
    }
    // Up to and including the quote, then the quote once more.
    line.append(value.substr(start, quote + 1 - start));
    line += '"';
    start = quote + 1;
  }
  line += '"';
}

}  // namespace

void AppendCommaText(const std::string_view* values, std::size_t count, std::string& line) {
  // A single empty value would otherwise be written as nothing at all, which
  // reads back as no value.
  if (count == 1 && values[0].empty()) {
    line += "\"\"";
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) {
      line += ',';
    }
    AppendValue(values[i], line);
  }
}

std::string ItemsToCommaText(const TextList& values) {
  std::vector<std::string_view> views(values.begin(), values.end());
  std::string line;
  AppendCommaText(views.data(), views.size(), line);
  return line;
}

void AppendCommaTextItems(std::string_view line, TextList& values) {
  const char* p = line.data();
  const char* const end = p + line.size();
  const auto skipBlanks = [&] {
    while (p != end && IsBlank(static_cast<unsigned char>(*p))) {
      ++p;
    }
  };

  skipBlanks();
  while (p != end) {
    if (*p == '"') {
      // Quoted: up to the next quote that is not doubled; a doubled quote
      // stands for one. Without a closing quote the value is the rest.
      ++p;
      std::string& value = values.emplace_back();
      for (;;) {
        const void* found =
            p == end ? nullptr : std::memchr(p, '"', static_cast<std::size_t>(end - p));
        if (found == nullptr) {
          value.append(p, end);
          p = end;
          break;
        }
        const char* quote = static_cast<const char*>(found);
        value.append(p, quote);
        if (quote + 1 != end && quote[1] == '"') {
          value += '"';
          p = quote + 2;
        } else {
          p = quote + 1;
          break;
        }
      }
    } else {
      // Plain: up to a blank, a comma or the end; a quote inside is ordinary.
      const char* start = p;
      while (p != end && !kEndsPlainValue[static_cast<unsigned char>(*p)]) {
        ++p;
      }
      values.emplace_back(start, p);
    }
    skipBlanks();
    if (p != end && *p == ',') {
      // A comma that ends the line still stands for an empty last value.
      if (p + 1 == end) {
        values.emplace_back();
      }
      ++p;
      skipBlanks();
    }
    // Anything else begins the next value right here: a blank between two
    // values, or a closing quote followed by more text, separates them too.
  }
}

TextList CommaTextToItems(std::string_view line) {
  TextList values;
  AppendCommaTextItems(line, values);
  return values;
}

}  // namespace tallyo
