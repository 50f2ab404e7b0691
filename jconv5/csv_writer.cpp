#include "csv_writer.h"

namespace tallyo::jconv5 {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool NeedsQuotes(std::string_view value) {
  if (value.empty())
    return false;
  if (IsBlank(value.front()) || IsBlank(value.back()))
    return true;
  for (char c : value) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n')
      return true;
  }
  return false;
}

}  // namespace

void AppendCsvValue(std::string_view value, std::string& out) {
  if (!NeedsQuotes(value)) {
    out += value;
    return;
  }
  out += '"';
  for (char c : value) {
    if (c == '"')
      out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace tallyo::jconv5
