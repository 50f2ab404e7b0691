#include "field_value.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "byte_scan.h"

namespace tallyo::jconv5 {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) {
      return false;
    }
  }
  return true;
}

int TwoDigits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != lowerWord[i]) {
      return false;
    }
  }
  return true;
}

bool IsSign(char c) {
  return c == '+' || c == '-';
}

// The digits of value from at on; returns where they end.
std::size_t DigitsFrom(std::string_view value, std::size_t at) {
  while (at < value.size() && IsDigit(value[at])) {
    ++at;
  }
  return at;
}

bool FitsInteger(std::string_view value) {
  // Up to nine digits after an optional minus are always in range; most
  // values are of this kind.
  const std::size_t start = value[0] == '-' ? 1 : 0;
  const std::size_t size = value.size() - start;
  if (size >= 1 && size <= 9 && scan::AllDigits(value.data() + start, size)) {
    return true;
  }
  const bool negative = value[0] == '-';
  const std::string_view digits = value.substr(IsSign(value[0]) ? 1 : 0);
  if (digits.empty() || !AllDigits(digits)) {
    return false;
  }
  const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
  const std::string_view significant = digits.substr(first);
  if (significant.size() > 10) {
    return false;
  }
  std::int64_t magnitude = 0;
  for (char c : significant) {
    magnitude = magnitude * 10 + (c - '0');
  }
  return magnitude <= (negative ? 2147483648LL : 2147483647LL);
}

// Decided for short values from one word: an optional minus, digits and at
// most one ".", with a digit somewhere. False means "not known".
bool IsShortPlainFloat(std::string_view value) {
  const std::size_t start = value[0] == '-' ? 1 : 0;
  const std::size_t size = value.size() - start;
  if (size == 0 || size > 8) {
    return false;
  }
  const char* const p = value.data() + start;
  const std::uint64_t marks = scan::NonDigitBytes(scan::LoadLittlePadded(p, size, '0'));
  if (marks == 0) {
    return true;
  }
  if ((marks & (marks - 1)) != 0) {
    return false;  // more than one byte that is no digit
  }
  const std::size_t dot = static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  return p[dot] == '.' && size > 1;
}

bool FitsFloat(std::string_view value) {
  if (IsShortPlainFloat(value)) {
    return true;
  }
  std::size_t at = IsSign(value[0]) ? 1 : 0;
  const std::size_t wholeEnd = DigitsFrom(value, at);
  bool digits = wholeEnd > at;
  at = wholeEnd;
  if (at < value.size() && value[at] == '.') {
    const std::size_t fractionEnd = DigitsFrom(value, at + 1);
    digits = digits || fractionEnd > at + 1;
    at = fractionEnd;
  }
  if (!digits) {
    return false;
  }
  if (at < value.size() && (value[at] == 'e' || value[at] == 'E')) {
    ++at;
    if (at < value.size() && IsSign(value[at])) {
      ++at;
    }
    const std::size_t exponentEnd = DigitsFrom(value, at);
    if (exponentEnd == at) {
      return false;  // an exponent without digits
    }
    at = exponentEnd;
  }
  return at == value.size();
}

// The stored form of a boolean, "1" or "0", or 0 when the value is none.
char BooleanByte(std::string_view value) {
  if (value.size() == 1 && (value[0] == '1' || value[0] == '0')) {
    return value[0];
  }
  if (EqualsIgnoringCase(value, "true") || EqualsIgnoringCase(value, "yes")) {
    return '1';
  }
  if (EqualsIgnoringCase(value, "false") || EqualsIgnoringCase(value, "no")) {
    return '0';
  }
  return 0;
}

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool FitsDate(std::string_view value) {
  if (value.size() != 10) {
    return false;
  }
  // Bytes 0 to 7 ("YYYY-MM-") and 2 to 9 ("YY-MM-DD") as two words.
  const std::uint64_t head = scan::LoadLittle8(value.data());
  const std::uint64_t tail = scan::LoadLittle8(value.data() + 2);
  constexpr std::uint64_t kDashBytes = 0xFFull << 32 | 0xFFull << 56;
  constexpr std::uint64_t kDashes = std::uint64_t{'-'} << 32 | std::uint64_t{'-'} << 56;
  constexpr std::uint64_t kDayDigits = 0x80ull << 48 | 0x80ull << 56;
  if ((head & kDashBytes) != kDashes || (scan::NonDigitBytes(head) & ~kDashBytes) != 0 ||
      (scan::NonDigitBytes(tail) & kDayDigits) != 0) {
    return false;
  }
  const int year = TwoDigits(value, 0) * 100 + TwoDigits(value, 2);
  const int month = TwoDigits(value, 5);
  const int day = TwoDigits(value, 8);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) {
    return false;
  }
  const int daysInMonth = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  return day <= daysInMonth;
}

bool FitsTime(std::string_view value) {
  const std::size_t size = value.size();
  if (size != 5 && size != 8) {
    return false;
  }
  // "HH:MM" padded with digits, or "HH:MM:SS", as one word.
  const std::uint64_t word = scan::LoadLittlePadded(value.data(), size, '0');
  const std::uint64_t colonBytes = 0xFFull << 16 | (size == 8 ? 0xFFull << 40 : 0);
  const std::uint64_t colons = (scan::kOnes * ':') & colonBytes;
  if ((word & colonBytes) != colons || (scan::NonDigitBytes(word) & ~colonBytes) != 0) {
    return false;
  }
  if (TwoDigits(value, 0) > 23 || TwoDigits(value, 3) > 59) {
    return false;
  }
  return size != 8 || TwoDigits(value, 6) <= 59;
}

// FitsType, inlined where a value is written.
[[gnu::always_inline]] inline bool Fits(FieldType type, std::string_view value) {
  if (value.empty()) {
    return true;
  }
  switch (type) {
    case FieldType::kString:
      return true;
    case FieldType::kInteger:
      return FitsInteger(value);
    case FieldType::kFloat:
      return FitsFloat(value);
    case FieldType::kBoolean:
      return BooleanByte(value) != 0;
    case FieldType::kDate:
      return FitsDate(value);
    case FieldType::kTime:
      return FitsTime(value);
  }
  return false;
}

}  // namespace

bool FitsType(FieldType type, std::string_view value) {
  return Fits(type, value);
}

bool AppendStoredValue(FieldType type, std::string_view value, std::string& out) {
  if (type == FieldType::kBoolean && !value.empty()) {
    const char stored = BooleanByte(value);
    if (stored == 0) {
      return false;
    }
    out += stored;
    return true;
  }
  if (!FitsType(type, value)) {
    return false;
  }
  out += value;
  return true;
}

char* WriteStoredValue(FieldType type, std::string_view value, char* out) {
  if (type == FieldType::kBoolean && !value.empty()) {
    const char stored = BooleanByte(value);
    if (stored == 0) {
      return nullptr;
    }
    *out = stored;
    return out + 1;
  }
  if (!Fits(type, value)) {
    return nullptr;
  }
  return scan::CopyBytes(out, value.data(), value.size());
}

std::string_view ExpectedValueText(FieldType type) {
  switch (type) {
    case FieldType::kString:
      return "a text";
    case FieldType::kInteger:
      return "an integer";
    case FieldType::kFloat:
      return "a number";
    case FieldType::kBoolean:
      return "a boolean (1, 0, true, false, yes or no)";
    case FieldType::kDate:
      return "a date (YYYY-MM-DD)";
    case FieldType::kTime:
      return "a time (HH:MM or HH:MM:SS)";
  }
  return "a value";
}

}  // namespace tallyo::jconv5
