/*
 * Appends CSV text to the caller's string without clearing it; values and header names share one
 * quoting test and one quoting routine.
 */
#include "csv_writer.h"

#include "byte_scan.h"

namespace tallyo::jconv5 {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

void AppendQuoted(std::string_view value, std::string& out) {
  out += '"';
  for (char c : value) {
    // The extra quote goes in before the character itself, so a"b becomes "a""b".
    if (c == '"') {
      out += '"';
    }
    out += c;
  }
  out += '"';
}

}  // namespace

bool CsvValueNeedsQuotes(std::string_view value) {
  if (value.empty()) {
    return false;
  }
  // front() and back() are undefined on an empty view, so the empty test must come first.
  if (IsBlank(value.front()) || IsBlank(value.back())) {
    return true;
  }
  return scan::HasCsvSpecial(value.data(), value.size());
}

void AppendCsvValue(std::string_view value, std::string& out) {
  if (!CsvValueNeedsQuotes(value)) {
    out += value;
    return;
  }
  AppendQuoted(value, out);
}

void AppendCsvHeader(const std::vector<std::string>& names, std::string& out) {
  if (names.size() == 1 && names[0].empty()) {
    out += "\"\"\r\n";
    return;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      out += ',';
    }
    const std::string& name = names[i];
    // Stricter than for values: a;b is quoted here but stays bare in AppendCsvValue.
    if (CsvValueNeedsQuotes(name) || name.find_first_of(";\t|") != std::string::npos) {
      AppendQuoted(name, out);
    } else {
      out += name;
    }
  }
  out += "\r\n";
}

}  // namespace tallyo::jconv5
