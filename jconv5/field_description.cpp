#include "field_description.h"

#include <algorithm>

#include "csv_reader.h"
#include "field_text.h"

namespace tallyo::jconv5 {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

bool ParseWidth(std::string_view text, std::uint16_t& width) {
  if (text.empty() || text.size() > 3) {
    return false;
  }
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMaxColumnWidth) {
    return false;
  }
  width = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

bool CheckFieldName(std::string_view name, std::string& pdbName, std::string_view where,
                    ErrorLog& log) {
  pdbName.clear();
  const std::string prefix = std::string(where);
  if (name.empty()) {
    log.Add(prefix + "the field name is empty");
    return false;
  }
  if (!AppendAsCp1252(name, pdbName, prefix + "field name " + Shown(name) + ": ", log)) {
    return false;
  }
  if (pdbName.size() > kMaxFieldNameBytes) {
    log.Add(prefix + "field name " + Shown(name) + " is " + std::to_string(pdbName.size()) +
            " bytes in Windows-1252, more than " + std::to_string(kMaxFieldNameBytes));
    return false;
  }
  return true;
}

bool ReadFieldDescription(std::string_view text, std::vector<FieldSpec>& fields, ErrorLog& log) {
  fields.clear();
  const std::size_t problemsBefore = log.Count();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
  }
  bool tooManyReported = false;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (Trimmed(line).empty() || line.front() == '#') {
      continue;
    }

    const std::string where = "ifo line " + std::to_string(lineNumber) + ": ";
    // The reader's words speak of CSV lines; a description line has its own.
    CsvReader reader(line);
    CsvRecord record;
    ErrorLog lineLog;
    if (!reader.Next(record, lineLog)) {
      log.Add(where + "a quoted name is not closed or is followed by other text");
      continue;
    }
    if (record.values.size() < 2 || record.values.size() > 3) {
      log.Add(where + "expected name,type or name,type,width");
      continue;
    }
    FieldSpec field;
    field.name = std::string(record.values[0]);
    if (!CheckFieldName(field.name, field.pdbName, where, log)) {
      continue;
    }
    const std::string_view typeName = Trimmed(record.values[1]);
    const auto type = FieldTypeFromName(typeName);
    if (!type) {
      log.Add(where + "unknown type " + Shown(typeName));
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
      if (!tooManyReported) {
        log.Add(where + "more than 50 fields");
      }
      tooManyReported = true;
      continue;
    }
    fields.push_back(std::move(field));
  }
  if (fields.empty() && log.Count() == problemsBefore) {
    log.Add("ifo: no fields are described");
  }
  return log.Count() == problemsBefore;
}

}  // namespace tallyo::jconv5
