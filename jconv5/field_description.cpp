#include "field_description.h"

#include <algorithm>

#include "csv_reader.h"
#include "field_text.h"

namespace tallyo::jconv5 {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

bool ParseWidth(std::string_view text, std::uint16_t& width) {
  if (text.empty() || text.size() > 3)
    return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMaxColumnWidth)
    return false;
  width = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

std::string CheckFieldName(std::string_view name, std::string& pdb_name) {
  pdb_name.clear();
  if (name.empty())
    return "the field name is empty";
  if (const auto problem = AppendAsCp1252(name, pdb_name)) {
    return "field name " + Shown(name) + ": " + *problem;
  }
  if (pdb_name.size() > kMaxFieldNameBytes) {
    return "field name " + Shown(name) + " is " + std::to_string(pdb_name.size()) +
           " bytes in Windows-1252, more than " + std::to_string(kMaxFieldNameBytes);
  }
  return {};
}

bool ReadFieldDescription(std::string_view text, std::vector<FieldSpec>& fields, ErrorLog& log) {
  fields.clear();
  const std::size_t problems_before = log.count();
  if (text.substr(0, 3) == "\xEF\xBB\xBF")
    text.remove_prefix(3);
  bool too_many_reported = false;
  std::size_t line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (Trimmed(line).empty() || line.front() == '#')
      continue;

    const std::string where = "ifo line " + std::to_string(line_number) + ": ";
    CsvReader reader(line);
    CsvRecord record;
    if (reader.Next(record) != CsvReader::Result::kRecord) {
      log.Add(where + "a quoted name is not closed or is followed by other text");
      continue;
    }
    if (record.values.size() < 2 || record.values.size() > 3) {
      log.Add(where + "expected name,type or name,type,width");
      continue;
    }
    FieldSpec field;
    field.name = std::string(record.values[0]);
    if (const std::string problem = CheckFieldName(field.name, field.pdb_name); !problem.empty()) {
      log.Add(where + problem);
      continue;
    }
    const std::string_view type_name = Trimmed(record.values[1]);
    const auto type = FieldTypeFromName(type_name);
    if (!type) {
      log.Add(where + "unknown type " + Shown(type_name));
      continue;
    }
    field.type = *type;
    if (record.values.size() == 3 && !ParseWidth(Trimmed(record.values[2]), field.width)) {
      log.Add(where + "width " + Shown(Trimmed(record.values[2])) +
              " is not a whole number from 1 to " + std::to_string(kMaxColumnWidth));
      continue;
    }
    const bool used = std::any_of(fields.begin(), fields.end(),
                                  [&](const FieldSpec& f) { return f.name == field.name; });
    if (used) {
      log.Add(where + "field name " + Shown(field.name) + " is used twice");
      continue;
    }
    if (fields.size() == kMaxFields) {
      if (!too_many_reported)
        log.Add(where + "more than 50 fields");
      too_many_reported = true;
      continue;
    }
    fields.push_back(std::move(field));
  }
  if (fields.empty() && log.count() == problems_before)
    log.Add("ifo: no fields are described");
  return log.count() == problems_before;
}

}  // namespace tallyo::jconv5
