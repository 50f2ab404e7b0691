#include "ui/record_viewer/file_records.h"

#include <algorithm>

#include "jconv5/cp1252_codec.h"
#include "jconv5/csv_reader.h"
#include "jconv5/error_log.h"
#include "jconv5/field_description.h"
#include "jconv5/field_type.h"
#include "jconv5/pdb_reader.h"

namespace tallyo {

namespace {

using jconv5::ErrorLog;

std::string TypeName(jconv5::FieldType type) {
  return std::string(jconv5::FieldTypeName(type));
}

// The description's types, when its fields are the header's in order.
bool TakeTypes(const std::vector<jconv5::FieldSpec>& description, std::vector<RecordField>& fields,
               ErrorLog& log) {
  const bool same = description.size() == fields.size() &&
                    std::equal(fields.begin(), fields.end(), description.begin(),
                               [](const RecordField& field, const jconv5::FieldSpec& described) {
                                 return field.name == described.name;
                               });
  if (!same) {
    log.Add("the field description does not name the header's fields; every field is shown as " +
            TypeName(jconv5::FieldType::kString));
    return false;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    fields[i].type = TypeName(description[i].type);
  }
  return true;
}

}  // namespace

FileRecords ReadCsvRecords(std::string_view csv, const std::optional<std::string>& description,
                           std::size_t limit) {
  FileRecords result;
  ErrorLog log;
  // Separated as the convertor would read it: by commas, semicolons or tabs.
  jconv5::CsvReader reader(csv, jconv5::FindSeparator(csv));
  jconv5::CsvRecord record;
  if (!reader.Next(record, log)) {
    if (!reader.Failed()) {
      log.Add("line 1: the file has no header line");
    }
    result.problems = log.Text();
    return result;
  }
  for (std::string_view name : record.values) {
    result.fields.push_back({std::string(name), TypeName(jconv5::FieldType::kString)});
  }
  if (description) {
    std::vector<jconv5::FieldSpec> describedFields;
    if (jconv5::ReadFieldDescription(*description, describedFields, log)) {
      TakeTypes(describedFields, result.fields, log);
    }
  }
  while (reader.Next(record, log)) {
    if (result.records.size() < limit) {
      result.records.emplace_back(record.values.begin(), record.values.end());
    }
    ++result.recordCount;
  }
  result.problems = log.Text();
  return result;
}

FileRecords ReadPdbRecords(std::string_view pdb, std::size_t limit) {
  FileRecords result;
  ErrorLog log;
  jconv5::PdbReader reader;
  if (!reader.Open(pdb, log)) {
    result.problems = log.Text();
    return result;
  }
  const std::vector<jconv5::PdbFieldInfo>& fields = reader.Fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    RecordField field;
    jconv5::AppendCp1252AsUtf8(fields[i].name, field.name,
                               "field " + std::to_string(i + 1) + ": name ", log);
    field.type = TypeName(fields[i].type);
    result.fields.push_back(std::move(field));
  }
  result.recordCount = reader.RecordCount();
  std::vector<std::string_view> values;
  for (std::size_t r = 0; r < reader.RecordCount() && result.records.size() < limit; ++r) {
    if (!reader.ReadRecord(r, values, log)) {
      continue;
    }
    std::vector<std::string> row(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string where = "record " + std::to_string(reader.RecordNumber(r)) + ", field " +
                                std::to_string(i + 1) + ": ";
      jconv5::AppendCp1252AsUtf8(values[i], row[i], where, log);
    }
    result.records.push_back(std::move(row));
  }
  result.problems = log.Text();
  return result;
}

}  // namespace tallyo
