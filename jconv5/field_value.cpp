#include "field_value.h"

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
  char* End() const { return out_; }

 private:
  char* out_;
};

std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (digits.size() > 1 && digits[0] == '0') {
    digits.remove_prefix(1);
  }
  return digits;
}

// The digits after an optional minus, for the canonical forms that keep it.
std::string_view AfterMinus(std::string_view value) {
  return value.substr(value[0] == '-' ? 1 : 0);
}

template <class Sink>
bool AppendInteger(std::string_view value, Sink& out) {
  // Up to nine digits without a leading zero are always in range and already
  // canonical; most values are of this kind.
  const std::string_view unsignedPart = AfterMinus(value);
  const std::size_t size = unsignedPart.size();
  if (size >= 1 && size <= 9 && (unsignedPart[0] != '0' || value == "0") &&
      scan::AllDigits(unsignedPart.data(), size)) {
    out.Put(value);
    return true;
  }
  const bool negative = TakeSign(value);
  if (value.empty() || !AllDigits(value)) {
    return false;
  }
  const std::string_view digits = WithoutLeadingZeros(value);
  if (digits.size() > 10) {
    return false;
  }
  std::int64_t magnitude = 0;
  for (char c : digits) {
    magnitude = magnitude * 10 + (c - '0');
  }
  if (magnitude > (negative ? 2147483648LL : 2147483647LL)) {
    return false;
  }
  if (negative && magnitude != 0) {
    out.Put('-');
  }
  out.Put(digits);
  return true;
}

// True when a float value is already canonical: an optional minus, a whole
// part without leading zeros, and a fraction not ending in "0" if a dot is
// there. Decided for short values only, from one word; false means "not known".
bool IsShortCanonicalFloat(std::string_view value) {
  const std::string_view number = AfterMinus(value);
  const std::size_t size = number.size();
  if (size == 0 || size > 8) {
    return false;
  }
  const char* const p = number.data();
  const std::uint64_t marks = scan::NonDigitBytes(scan::LoadLittlePadded(p, size, '0'));
  if (marks == 0) {  // "-0" loses its minus
    return p[0] != '0' || value == "0";
  }
  if ((marks & (marks - 1)) != 0) {
    return false;  // more than one byte that is no digit
  }
  const std::size_t dot = static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  return p[dot] == '.' && dot >= 1 && dot + 1 < size && p[size - 1] != '0' &&
         (p[0] != '0' || dot == 1);
}

template <class Sink>
bool AppendFloat(std::string_view value, Sink& out) {
  if (IsShortCanonicalFloat(value)) {
    out.Put(value);
    return true;
  }
  const bool negative = TakeSign(value);
  const std::size_t dot = value.find('.');
  std::string_view whole = value.substr(0, dot);
  std::string_view fraction =
      dot == std::string_view::npos ? std::string_view() : value.substr(dot + 1);
  if (whole.empty() && fraction.empty()) {
    return false;
  }
  if (!AllDigits(whole) || !AllDigits(fraction)) {
    return false;
  }
  whole = whole.empty() ? std::string_view("0") : WithoutLeadingZeros(whole);
  while (!fraction.empty() && fraction.back() == '0') {
    fraction.remove_suffix(1);
  }
  if (negative && (whole != "0" || !fraction.empty())) {
    out.Put('-');
  }
  out.Put(whole);
  if (!fraction.empty()) {
    out.Put('.');
    out.Put(fraction);
  }
  return true;
}

template <class Sink>
bool AppendBoolean(std::string_view value, Sink& out) {
  if (value.size() == 1 && (value[0] == '1' || value[0] == '0')) {
    out.Put(value[0]);
    return true;
  }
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
  if (day > daysInMonth) {
    return false;
  }
  out.Put(value);
  return true;
}

template <class Sink>
bool AppendTime(std::string_view value, Sink& out) {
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
  if (size == 8 && TwoDigits(value, 6) > 59) {
    return false;
  }
  out.Put(value);
  return true;
}

template <class Sink>
bool PutCanonicalValue(FieldType type, std::string_view value, Sink& out) {
  if (value.empty()) {
    return true;
  }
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
  return PutCanonicalValue(type, value, sink) ? sink.End() : nullptr;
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
