#include "csv_writer.h"

#include "byte_scan.h"

namespace tallyo::jconv5 {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

bool CsvValueNeedsQuotes(std::string_view value) {
  if (value.empty()) {
    return false;
  }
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
  out += '"';
  for (char c : value) {
    if (c == '"') {
      out += '"';
    }
    out += c;
  }
  out += '"';
}

}  // namespace tallyo::jconv5
