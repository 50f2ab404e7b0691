#include "local_values.h"

#include <array>
#include <cstring>

#include "field_value.h"

namespace tallyo::jconv5 {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The length of the blank that groups digits at value[at], or 0: a space,
// a no-break space (U+00A0) and, in UTF-8, a narrow no-break space (U+202F),
// which spreadsheets of some languages write between groups.
std::size_t BlankAt(std::string_view value, std::size_t at, bool utf8) {
  const std::string_view rest = value.substr(at);
  if (rest.empty()) {
    return 0;
  }
  if (rest[0] == ' ') {
    return 1;
  }
  if (!utf8) {
    return rest[0] == '\xA0' ? 1 : 0;
  }
  if (rest.substr(0, 2) == "\xC2\xA0") {
    return 2;
  }
  return rest.substr(0, 3) == "\xE2\x80\xAF" ? 3 : 0;
}

struct DateFormEntry {
  DateForm form;
  std::string_view name;
};

constexpr std::array<DateFormEntry, 4> kDateForms = {{
    {DateForm::kIso, "YYYY-MM-DD"},
    {DateForm::kDayMonthDot, "DD.MM.YYYY"},
    {DateForm::kDayMonthSlash, "DD/MM/YYYY"},
    {DateForm::kMonthDaySlash, "MM/DD/YYYY"},
}};

// One or two digits of text from at on, ending at stop; the number, or -1.
int SmallNumber(std::string_view text, std::size_t at, std::size_t stop) {
  const std::size_t length = stop - at;
  if (length < 1 || length > 2 || !IsDigit(text[at]) || !IsDigit(text[stop - 1])) {
    return -1;
  }
  return length == 1 ? text[at] - '0' : (text[at] - '0') * 10 + (text[at + 1] - '0');
}

void PutTwoDigits(int value, char* out) {
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::optional<DateForm> DateFormFromName(std::string_view name) {
  for (const DateFormEntry& entry : kDateForms) {
    if (entry.name == name) {
      return entry.form;
    }
  }
  return std::nullopt;
}

std::string_view DateFormName(DateForm form) {
  for (const DateFormEntry& entry : kDateForms) {
    if (entry.form == form) {
      return entry.name;
    }
  }
  return "";
}

char* WriteLocalNumber(std::string_view value, bool integer, char statedMark,
                       bool commaMayBeDecimal, bool utf8, char* out) {
  // The number as runs of digits between marks, up to an exponent.
  constexpr std::size_t kMaxMarks = 16;
  struct Mark {
    char kind;  // '.', ',' or ' ' for every blank
    std::size_t digitsBefore;
  };
  std::array<Mark, kMaxMarks> marks{};
  std::size_t markCount = 0;
  std::size_t at = 0;
  const bool signed_ = !value.empty() && (value[0] == '+' || value[0] == '-');
  if (signed_) {
    at = 1;
  }
  std::size_t digits = 0;  // all digits so far
  for (; at < value.size(); ++at) {
    const char c = value[at];
    if (IsDigit(c)) {
      ++digits;
      continue;
    }
    const std::size_t blank = c == ',' || c == '.' ? 0 : BlankAt(value, at, utf8);
    if (c != ',' && c != '.' && blank == 0) {
      break;  // an exponent or some other byte
    }
    if (markCount == kMaxMarks) {
      return nullptr;
    }
    marks[markCount++] = Mark{blank != 0 ? ' ' : c, digits};
    at += blank > 1 ? blank - 1 : 0;
  }
  const std::string_view exponent = value.substr(at);
  if (markCount == 0 || digits == 0 ||
      (!exponent.empty() && exponent[0] != 'e' && exponent[0] != 'E')) {
    return nullptr;
  }
  const auto mayBeDecimal = [&](char kind) {
    if (statedMark != 0) {
      return kind == statedMark;
    }
    return kind == '.' || (kind == ',' && commaMayBeDecimal);
  };
  // Which mark is the decimal mark: the last one, when it may be one and no
  // other mark is of its kind; a mark that comes twice groups digits.
  const Mark last = marks[markCount - 1];
  std::size_t sameAsLast = 0;
  for (std::size_t i = 0; i < markCount; ++i) {
    sameAsLast += marks[i].kind == last.kind;
  }
  bool decimal = false;
  if (last.kind != ' ' && sameAsLast == 1 && mayBeDecimal(last.kind)) {
    decimal = true;
  } else if (statedMark != 0 && last.kind == statedMark) {
    return nullptr;  // the stated decimal mark twice
  }
  if (decimal && integer) {
    return nullptr;  // an integer has no fraction
  }
  // The rest group the digits before the decimal mark: all of one kind that
  // is not the decimal mark, one to three digits, then three between marks.
  const std::size_t groupingMarks = decimal ? markCount - 1 : markCount;
  const std::size_t wholeDigits = decimal ? last.digitsBefore : digits;
  if (groupingMarks > 0) {
    const char kind = marks[0].kind;
    if (decimal && kind == last.kind) {
      return nullptr;
    }
    if (marks[0].digitsBefore < 1 || marks[0].digitsBefore > 3) {
      return nullptr;
    }
    for (std::size_t i = 1; i <= groupingMarks; ++i) {
      const std::size_t end = i < groupingMarks ? marks[i].digitsBefore : wholeDigits;
      if ((i < groupingMarks && marks[i].kind != kind) || end - marks[i - 1].digitsBefore != 3) {
        return nullptr;
      }
    }
    if (statedMark != 0 && kind == statedMark) {
      return nullptr;
    }
  }
  // The digits as written, a point for the decimal mark, the exponent as it is.
  char* p = out;
  if (signed_) {
    *p++ = value[0];
  }
  std::size_t written = 0;
  for (std::size_t i = signed_ ? 1 : 0; i < at; ++i) {
    if (IsDigit(value[i])) {
      if (decimal && written == last.digitsBefore) {
        *p++ = '.';
      }
      *p++ = value[i];
      ++written;
    }
  }
  if (decimal && written == last.digitsBefore) {
    *p++ = '.';  // "5," is "5."
  }
  std::memcpy(p, exponent.data(), exponent.size());
  return p + exponent.size();
}

LocalDate WriteLocalDate(std::string_view value, DateForm form, char* out, int& first,
                         int& second) {
  if (form == DateForm::kIso || value.size() < 8 || value.size() > 10) {
    return LocalDate::kNone;
  }
  const char mark = value[1] == '.' || value[1] == '/' ? value[1] : value[2];
  if (mark != '.' && mark != '/') {
    return LocalDate::kNone;
  }
  const bool wanted = mark == '.' ? form == DateForm::kAny || form == DateForm::kDayMonthDot
                                  : form != DateForm::kDayMonthDot;
  const std::size_t firstEnd = value.find(mark);
  const std::size_t secondEnd = value.find(mark, firstEnd + 1);
  if (!wanted || secondEnd == std::string_view::npos || value.size() - secondEnd != 5) {
    return LocalDate::kNone;
  }
  first = SmallNumber(value, 0, firstEnd);
  second = SmallNumber(value, firstEnd + 1, secondEnd);
  const std::string_view year = value.substr(secondEnd + 1);
  for (char c : year) {
    if (!IsDigit(c)) {
      return LocalDate::kNone;
    }
  }
  if (first < 1 || second < 1 || first > 31 || second > 31) {
    return LocalDate::kNone;
  }
  std::memcpy(out, year.data(), 4);
  out[4] = '-';
  out[7] = '-';
  if (mark == '/' && form == DateForm::kAny) {
    PutTwoDigits(first, out + 5);
    PutTwoDigits(second, out + 8);
    return LocalDate::kUndecided;
  }
  const bool dayFirst = mark == '.' || form == DateForm::kDayMonthSlash;
  PutTwoDigits(dayFirst ? second : first, out + 5);
  PutTwoDigits(dayFirst ? first : second, out + 8);
  return value_forms::IsDate({out, 10}) ? LocalDate::kWritten : LocalDate::kNone;
}

bool SettleSlashDate(char* date, bool dayFirst) {
  if (dayFirst) {
    std::swap(date[5], date[8]);
    std::swap(date[6], date[9]);
  }
  return value_forms::IsDate({date, 10});
}

}  // namespace tallyo::jconv5
