/*
 * Decides whether a text is a value of a given field type and appends the form to be stored.
 * FitsType picks the check for the type; those for integers and floats try a quick test from
 * value_forms first and scan only what it turns down. AppendStoredValue copies a fitting value
 * unchanged, except that BooleanByte reduces a boolean to one character.
 */
#include "field_value.h"

#include <algorithm>
#include <cstdint>

namespace tallyo::jconv5 {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// True for an empty text as well, so FitsInteger tests for missing digits itself.
bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) {
      return false;
    }
  }
  return true;
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only text is folded, and only in ASCII, so lowerWord must already be in lower case.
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

[[gnu::noinline]] bool FitsInteger(std::string_view value) {
  // Most values are of the short kind.
  if (value_forms::IsShortInteger(value)) {
    return true;
  }
  const bool negative = value[0] == '-';
  const std::string_view digits = value.substr(IsSign(value[0]) ? 1 : 0);
  if (digits.empty() || !AllDigits(digits)) {
    return false;
  }
  // For zeros alone find_first_not_of gives npos; min turns that into the size, which leaves no
  // significant digits and a magnitude of 0.
  const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
  const std::string_view significant = digits.substr(first);
  // Leading zeros do not count towards the ten digits, which fit easily into 64 bits. The sign
  // then decides the limit: "-2147483648" fits, "2147483648" does not.
  if (significant.size() > 10) {
    return false;
  }
  std::int64_t magnitude = 0;
  for (char c : significant) {
    magnitude = magnitude * 10 + (c - '0');
  }
  return magnitude <= (negative ? 2147483648LL : 2147483647LL);
}

[[gnu::noinline]] bool FitsFloat(std::string_view value) {
  if (value_forms::IsShortPlainFloat(value)) {
    return true;
  }
  std::size_t at = IsSign(value[0]) ? 1 : 0;
  const std::size_t wholeEnd = DigitsFrom(value, at);
  // Notes whether a digit stands on either side of the point: "5." and ".5" pass, "." and "-" do
  // not.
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
  // Only the form of the exponent is checked, not its size, so "1e999" passes.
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
  // Whatever is left over makes the value unfit: "1.2.3" stops at its second point.
  return at == value.size();
}

// The stored form of a boolean, "1" or "0", or 0 when the value is none.
[[gnu::noinline]] char BooleanByte(std::string_view value) {
  // The failure result 0 is the NUL character, distinct from the character '0' that stands for
  // false.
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

// The checks of each type are kept out of line, so that FitsType, which
// runs for every typed value of a database, stays a short dispatch.
[[gnu::noinline]] bool FitsDate(std::string_view value) {
  return value_forms::IsDate(value);
}

[[gnu::noinline]] bool FitsTime(std::string_view value) {
  return value_forms::IsTime(value);
}

}  // namespace

bool FitsType(FieldType type, std::string_view value) {
  // The checks below rely on this, since some of them read value[0] at once.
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

bool AppendStoredValue(FieldType type, std::string_view value, std::string& out) {
  // An empty boolean takes the general path, which accepts it and appends nothing; BooleanByte
  // would refuse it.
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

char StoredBoolean(std::string_view value) {
  return BooleanByte(value);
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
