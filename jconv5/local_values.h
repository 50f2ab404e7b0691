// The local forms that spreadsheets write numbers and dates in, read into
// the one form a database stores: a point as the decimal mark and no digit
// grouping ("1.234,50" is stored "1234.50"), and dates as YYYY-MM-DD
// ("20.04.2022" is stored "2022-04-20"). A handheld and mode 2 then read
// every database alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tallyo::jconv5 {

// How a date field's values are written. kAny takes YYYY-MM-DD, DD.MM.YYYY
// and the two slash forms, which the field's values decide between.
enum class DateForm { kAny, kIso, kDayMonthDot, kDayMonthSlash, kMonthDaySlash };

// A field's forms, as the fourth item of its .ifo line may state them.
struct ValueForm {
  DateForm date = DateForm::kAny;
  // The decimal mark of a number, ',' or '.', or 0 when the values decide.
  char decimalMark = 0;
};

// The fourth item of an .ifo line: "YYYY-MM-DD", "DD.MM.YYYY", "DD/MM/YYYY",
// "MM/DD/YYYY" for a date, "," or "." for a number.
std::optional<DateForm> DateFormFromName(std::string_view name);
std::string_view DateFormName(DateForm form);

// Writes the stored form of a number written with a decimal comma or digit
// grouping to out, which has room for value.size() bytes; returns its end,
// or nullptr when the value is in no such form (the caller checks the
// result as a plain number). Groups are marked by a blank (also U+00A0 and,
// in UTF-8, U+202F), a point or a comma: each group after the first of
// three digits. Without a stated mark a mark that appears once is the
// decimal mark when it may be one (a comma only where commaMayBeDecimal,
// that is where the values are not separated by commas), and two marks say
// which is which by their order. An integer takes grouping only, never a
// decimal mark. utf8: the value is UTF-8, else Windows-1252.
char* WriteLocalNumber(std::string_view value, bool integer, char statedMark,
                       bool commaMayBeDecimal, bool utf8, char* out);

// A date in one of the local forms, written by WriteLocalDate.
enum class LocalDate {
  kNone,       // no date in these forms
  kWritten,    // written as YYYY-MM-DD, a real calendar date
  kUndecided,  // D/M/YYYY or M/D/YYYY: written as YYYY-FF-SS from its
               // first and second part, for the field to decide
};

// Writes the stored form of a date in a local form to out, which has room
// for value.size() + 2 bytes (ten bytes in all). first and second are the
// parts before the year, for a slash date.
LocalDate WriteLocalDate(std::string_view value, DateForm form, char* out, int& first, int& second);

// The stored form of a date whose first and second parts were written by
// WriteLocalDate as kUndecided: with dayFirst, the two are swapped in the ten
// bytes at date. Returns false when the date is no real calendar date.
bool SettleSlashDate(char* date, bool dayFirst);

}  // namespace tallyo::jconv5
