// Writes comma-separated text: CR LF line ends, a value in double quotes when
// it holds a comma, a double quote or a line break, or starts or ends with a
// blank; quotes inside are doubled.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tallyo::jconv5 {

// True when a value needs quotes.
bool CsvValueNeedsQuotes(std::string_view value);

// Appends one value, quoted when it needs to be.
void AppendCsvValue(std::string_view value, std::string& out);

// Appends the header line: the names as values, and a name that holds a
// semicolon, a tab or a bar in quotes too, so that a reader that chooses
// the separator finds the comma. A header of one empty name is
// written as "" so that it is not taken for an empty line, which holds no
// record.
void AppendCsvHeader(const std::vector<std::string>& names, std::string& out);

}  // namespace tallyo::jconv5
