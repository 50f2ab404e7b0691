// Writes comma-separated text: CR LF line ends, a value in double quotes when
// it holds a comma, a double quote or a line break, or starts or ends with a
// blank; quotes inside are doubled.
#pragma once

#include <string>
#include <string_view>

namespace tallyo::jconv5 {

// True when a value needs quotes.
bool CsvValueNeedsQuotes(std::string_view value);

// Appends one value, quoted when it needs to be.
void AppendCsvValue(std::string_view value, std::string& out);

// Appends a row of values and its CR LF. A row of one empty value is written
// as "" so that it is not taken for an empty line, which holds no record.
template <typename Values>
void AppendCsvRow(const Values& values, std::string& out) {
  if (values.size() == 1 && std::string_view(values[0]).empty()) {
    out += "\"\"\r\n";
    return;
  }
  bool first = true;
  for (const auto& value : values) {
    if (!first) {
      out += ',';
    }
    first = false;
    AppendCsvValue(value, out);
  }
  out += "\r\n";
}

}  // namespace tallyo::jconv5
