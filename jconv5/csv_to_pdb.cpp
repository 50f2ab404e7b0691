#include "csv_to_pdb.h"

#include <algorithm>
#include <string>

#include "cp1252_codec.h"
#include "csv_reader.h"
#include "field_text.h"
#include "field_value.h"
#include "pdb_format.h"

namespace tallyo::jconv5 {
namespace {

std::string LineText(std::size_t line) {
  return "line " + std::to_string(line);
}

void CheckPalmName(std::string_view palm_name, JFileDatabase& db, ErrorLog& log) {
  db.name.clear();
  if (palm_name.empty()) {
    log.Add("Palm name is empty");
  } else if (const auto problem = AppendAsCp1252(palm_name, db.name)) {
    log.Add("Palm name " + Shown(palm_name) + ": " + *problem);
  } else if (db.name.size() > pdb::kMaxNameBytes) {
    log.Add("Palm name " + Shown(palm_name) + " is " + std::to_string(db.name.size()) +
            " bytes in Windows-1252, more than " + std::to_string(pdb::kMaxNameBytes));
  }
}

// Takes the fields from the header line, checked against the description when
// there is one. Returns false when the records cannot be read against them.
bool ReadHeader(const CsvRecord& header, const std::vector<FieldSpec>* description,
                std::vector<FieldSpec>& fields, ErrorLog& log) {
  const std::string where = LineText(header.line);
  const std::size_t count = header.values.size();
  if (description != nullptr) {
    if (count != description->size()) {
      log.Add(where + ": the header has " + std::to_string(count) +
              " fields, the field description has " + std::to_string(description->size()));
      return false;
    }
    bool matches = true;
    for (std::size_t i = 0; i < count; ++i) {
      if (header.values[i] != (*description)[i].name) {
        log.Add(where + ", field " + std::to_string(i + 1) + ": header name " +
                Shown(header.values[i]) + " does not match " + Shown((*description)[i].name) +
                " of the field description");
        matches = false;
      }
    }
    fields = *description;
    return matches;
  }
  if (count > kMaxFields) {
    log.Add(where + ": the header has " + std::to_string(count) + " fields, at most " +
            std::to_string(kMaxFields) + " are allowed");
    return false;
  }
  bool fine = true;
  fields.clear();
  for (std::size_t i = 0; i < count; ++i) {
    FieldSpec field;
    field.name = std::string(header.values[i]);
    const std::string problem = CheckFieldName(field.name, field.pdb_name);
    const bool used = std::any_of(fields.begin(), fields.end(),
                                  [&](const FieldSpec& f) { return f.name == field.name; });
    if (!problem.empty()) {
      log.Add(where + ", field " + std::to_string(i + 1) + ": " + problem);
      fine = false;
    } else if (used) {
      log.Add(where + ", field " + std::to_string(i + 1) + ": field name " + Shown(field.name) +
              " is used twice");
      fine = false;
    }
    fields.push_back(std::move(field));
  }
  return fine;
}

// Appends one value in its stored form; returns the problem, if any.
std::optional<std::string> AppendValue(const FieldSpec& field, std::string_view value,
                                       std::string& out) {
  if (field.type == FieldType::kString)
    return AppendAsCp1252(value, out);
  // A canonical typed value is ASCII, the same bytes in Windows-1252.
  if (AppendCanonicalValue(field.type, value, out))
    return std::nullopt;
  if (!IsValidUtf8(value))
    return std::string("the value is not valid UTF-8");
  return Shown(value) + " is not " + std::string(ExpectedValueText(field.type));
}

}  // namespace

bool ConvertCsvToPdb(std::string_view csv, const std::vector<FieldSpec>* description,
                     std::string_view palm_name, JFileDatabase& db, ErrorLog& log) {
  const std::size_t problems_before = log.count();
  const auto failed = [&] { return log.count() != problems_before; };
  db.fields.clear();
  db.records.clear();
  db.record_sizes.clear();
  CheckPalmName(palm_name, db, log);

  CsvReader reader(csv);
  CsvRecord record;
  switch (reader.Next(record)) {
    case CsvReader::Result::kEnd:
      log.Add("line 1: the file has no header line");
      return false;
    case CsvReader::Result::kError:
      log.Add(reader.error());
      return false;
    case CsvReader::Result::kRecord:
      break;
  }
  if (!ReadHeader(record, description, db.fields, log))
    return false;

  const std::size_t field_count = db.fields.size();
  db.records.reserve(csv.size() + csv.size() / 4);
  bool too_many_reported = false;
  for (;;) {
    const CsvReader::Result result = reader.Next(record);
    if (result == CsvReader::Result::kEnd)
      break;
    if (result == CsvReader::Result::kError) {
      log.Add(reader.error());
      break;
    }
    const auto where = [&] { return LineText(record.line); };
    if (record.values.size() != field_count) {
      log.Add(where() + ": " + std::to_string(record.values.size()) + " values, expected " +
              std::to_string(field_count));
      continue;
    }
    if (db.record_sizes.size() == pdb::kMaxRecords) {
      if (!too_many_reported) {
        log.Add(where() + ": more than " + std::to_string(pdb::kMaxRecords) + " records");
      }
      too_many_reported = true;
    }
    const std::size_t start = db.records.size();
    RecordBuilder builder(db.records, field_count);
    bool record_fine = true;
    for (std::size_t i = 0; i < field_count; ++i) {
      builder.BeginValue();
      if (const auto problem = AppendValue(db.fields[i], record.values[i], db.records)) {
        log.Add(where() + ", field " + Shown(db.fields[i].name) + ": " + *problem);
        record_fine = false;
      }
      builder.EndValue(i);
    }
    if (record_fine && builder.size() > pdb::kMaxRecordBytes) {
      log.Add(where() + ": the record is " + std::to_string(builder.size()) + " bytes, more than " +
              std::to_string(pdb::kMaxRecordBytes));
      record_fine = false;
    }
    if (!record_fine || failed()) {
      // Nothing will be written; keep the memory small while checking the rest.
      db.records.resize(start);
      continue;
    }
    db.record_sizes.push_back(static_cast<std::uint32_t>(builder.size()));
  }
  return !failed();
}

}  // namespace tallyo::jconv5
