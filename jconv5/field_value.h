// Values by field type: what a CSV cell may hold for each type, and the text
// the database stores for it, which is the text as the user wrote it ("3.50"
// stays "3.50", "+007" stays "+007"), except that a boolean is stored in
// JFile's form, "1" or "0". A value read, stored and written back therefore
// comes back as the same text.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "byte_scan.h"
#include "field_type.h"

namespace tallyo::jconv5 {

// True when value fits the type. An empty value fits every type.
//   integer: an optional sign and decimal digits, a signed 32-bit number
//   float:   an optional sign, digits with an optional "." fraction (".5" and
//            "5." too), an optional exponent: "e" or "E", an optional sign, digits
//   boolean: 1/0, true/false, yes/no (any case)
//   date:    YYYY-MM-DD, a real calendar date
//   time:    HH:MM or HH:MM:SS
bool FitsType(FieldType type, std::string_view value);

// Appends the stored form of value to out and returns true, or returns false
// (out unchanged) when the value does not fit the type.
bool AppendStoredValue(FieldType type, std::string_view value, std::string& out);

// The stored form of a boolean, '1' or '0', or 0 when the value is none.
char StoredBoolean(std::string_view value);

// The common forms of the types, checked in registers; inline, since the
// convertor checks every value of a file with them. FitsType decides what
// they do not take.
namespace value_forms {

// An optional minus and one to nine digits, always in range.
inline bool IsShortInteger(std::string_view value) {
  const std::size_t start = value[0] == '-' ? 1 : 0;
  const std::size_t size = value.size() - start;
  return size >= 1 && size <= 9 && scan::AllDigits(value.data() + start, size);
}

// An optional minus, at most eight digits and at most one ".", with a digit
// somewhere.
inline bool IsShortPlainFloat(std::string_view value) {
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

inline int TwoDigits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// YYYY-MM-DD, a real calendar date: every date is in this form.
[[gnu::always_inline]] inline bool IsDate(std::string_view value) {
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
  constexpr std::uint64_t kYearBytes = 0xFFFFFFFFull;
  const int month = TwoDigits(value, 5);
  const int day = TwoDigits(value, 8);
  if ((head & kYearBytes) == (scan::kOnes * '0' & kYearBytes) || month < 1 || month > 12 ||
      day < 1) {
    return false;  // the year 0, or no month or day
  }
  if (day <= 28) {
    return true;  // every month has these days
  }
  const int year = TwoDigits(value, 0) * 100 + TwoDigits(value, 2);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// HH:MM or HH:MM:SS: every time is in this form.
[[gnu::always_inline]] inline bool IsTime(std::string_view value) {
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
  // The padding reads as "00" seconds.
  return TwoDigits(value, 0) <= 23 && TwoDigits(value, 3) <= 59 &&
         (size != 8 || TwoDigits(value, 6) <= 59);
}

}  // namespace value_forms

// The same as AppendStoredValue, written to out, which has room for
// value.size() bytes. Returns the end of what was written, or nullptr when
// the value does not fit the type.
[[gnu::always_inline]] inline char* WriteStoredValue(FieldType type, std::string_view value,
                                                     char* out) {
  if (value.empty()) {
    return out;  // an empty value fits every type
  }
  bool fits;
  switch (type) {
    case FieldType::kBoolean: {
      const char c = value[0];
      const char stored = value.size() == 1 && (c == '1' || c == '0') ? c : StoredBoolean(value);
      if (stored == 0) {
        return nullptr;
      }
      *out = stored;
      return out + 1;
    }
    case FieldType::kInteger:
      fits = value_forms::IsShortInteger(value) || FitsType(type, value);
      break;
    case FieldType::kFloat:
      fits = value_forms::IsShortPlainFloat(value) || FitsType(type, value);
      break;
    case FieldType::kDate:
      fits = value_forms::IsDate(value);
      break;
    case FieldType::kTime:
      fits = value_forms::IsTime(value);
      break;
    case FieldType::kString:
    default:
      fits = true;
      break;
  }
  return fits ? scan::CopyBytes(out, value.data(), value.size()) : nullptr;
}

// What a value of the type must be, for messages: "an integer", "a date (YYYY-MM-DD)".
std::string_view ExpectedValueText(FieldType type);

}  // namespace tallyo::jconv5
