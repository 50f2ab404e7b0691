#include "field_value.h"

#include <cstdint>

#include "byte_scan.h"

namespace tallyo::jconv5 {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c))
      return false;
  }
  return true;
}

int TwoDigits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size())
    return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != lower_word[i])
      return false;
  }
  return true;
}

// Splits an optional sign off; returns true when it was a minus.
bool TakeSign(std::string_view& text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    const bool negative = text[0] == '-';
    text.remove_prefix(1);
    return negative;
  }
  return false;
}

// Where a canonical value goes: the end of a string, or a buffer with room for
// the value's bytes and one more (a float may gain a leading "0").
class StringSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  void Put(char c) { out_ += c; }
  void Put(std::string_view text) { out_ += text; }

 private:
  std::string& out_;
};

class BufferSink {
 public:
  explicit BufferSink(char* out) : out_(out) {}
  void Put(char c) { *out_++ = c; }
  void Put(std::string_view text) { out_ = scan::CopyBytes(out_, text.data(), text.size()); }
  char* end() const { return out_; }

 private:
  char* out_;
};

std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (digits.size() > 1 && digits[0] == '0')
    digits.remove_prefix(1);
  return digits;
}

template <class Sink>
bool AppendInteger(std::string_view value, Sink& out) {
  const bool negative = TakeSign(value);
  if (value.empty() || !AllDigits(value))
    return false;
  const std::string_view digits = WithoutLeadingZeros(value);
  if (digits.size() > 10)
    return false;
  std::int64_t magnitude = 0;
  for (char c : digits)
    magnitude = magnitude * 10 + (c - '0');
  if (magnitude > (negative ? 2147483648LL : 2147483647LL))
    return false;
  if (negative && magnitude != 0)
    out.Put('-');
  out.Put(digits);
  return true;
}

template <class Sink>
bool AppendFloat(std::string_view value, Sink& out) {
  const bool negative = TakeSign(value);
  const std::size_t dot = value.find('.');
  std::string_view whole = value.substr(0, dot);
  std::string_view fraction =
      dot == std::string_view::npos ? std::string_view() : value.substr(dot + 1);
  if (whole.empty() && fraction.empty())
    return false;
  if (!AllDigits(whole) || !AllDigits(fraction))
    return false;
  whole = whole.empty() ? std::string_view("0") : WithoutLeadingZeros(whole);
  while (!fraction.empty() && fraction.back() == '0')
    fraction.remove_suffix(1);
  if (negative && (whole != "0" || !fraction.empty()))
    out.Put('-');
  out.Put(whole);
  if (!fraction.empty()) {
    out.Put('.');
    out.Put(fraction);
  }
  return true;
}

template <class Sink>
bool AppendBoolean(std::string_view value, Sink& out) {
  if (value == "1" || EqualsIgnoringCase(value, "true") || EqualsIgnoringCase(value, "yes")) {
    out.Put('1');
    return true;
  }
  if (value == "0" || EqualsIgnoringCase(value, "false") || EqualsIgnoringCase(value, "no")) {
    out.Put('0');
    return true;
  }
  return false;
}

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

template <class Sink>
bool AppendDate(std::string_view value, Sink& out) {
  if (value.size() != 10 || value[4] != '-' || value[7] != '-')
    return false;
  if (!AllDigits(value.substr(0, 4)) || !AllDigits(value.substr(5, 2)) ||
      !AllDigits(value.substr(8, 2))) {
    return false;
  }
  const int year = TwoDigits(value, 0) * 100 + TwoDigits(value, 2);
  const int month = TwoDigits(value, 5);
  const int day = TwoDigits(value, 8);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1)
    return false;
  const int days_in_month = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  if (day > days_in_month)
    return false;
  out.Put(value);
  return true;
}

template <class Sink>
bool AppendTime(std::string_view value, Sink& out) {
  if (value.size() != 5 && value.size() != 8)
    return false;
  if (!AllDigits(value.substr(0, 2)) || value[2] != ':' || !AllDigits(value.substr(3, 2))) {
    return false;
  }
  if (TwoDigits(value, 0) > 23 || TwoDigits(value, 3) > 59)
    return false;
  if (value.size() == 8 &&
      (value[5] != ':' || !AllDigits(value.substr(6, 2)) || TwoDigits(value, 6) > 59)) {
    return false;
  }
  out.Put(value);
  return true;
}

template <class Sink>
bool PutCanonicalValue(FieldType type, std::string_view value, Sink& out) {
  if (value.empty())
    return true;
  switch (type) {
    case FieldType::kString:
      out.Put(value);
      return true;
    case FieldType::kInteger:
      return AppendInteger(value, out);
    case FieldType::kFloat:
      return AppendFloat(value, out);
    case FieldType::kBoolean:
      return AppendBoolean(value, out);
    case FieldType::kDate:
      return AppendDate(value, out);
    case FieldType::kTime:
      return AppendTime(value, out);
  }
  return false;
}

}  // namespace

bool AppendCanonicalValue(FieldType type, std::string_view value, std::string& out) {
  StringSink sink(out);
  return PutCanonicalValue(type, value, sink);
}

char* WriteCanonicalValue(FieldType type, std::string_view value, char* out) {
  BufferSink sink(out);
  return PutCanonicalValue(type, value, sink) ? sink.end() : nullptr;
}

std::string_view ExpectedValueText(FieldType type) {
  switch (type) {
    case FieldType::kString:
      return "a text";
    case FieldType::kInteger:
      return "an integer";
    case FieldType::kFloat:
      return "a decimal number";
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
