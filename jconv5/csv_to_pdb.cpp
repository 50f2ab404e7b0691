#include "csv_to_pdb.h"

#include <algorithm>
#include <string>

#include "byte_scan.h"
#include "cp1252_codec.h"
#include "csv_reader.h"
#include "field_text.h"
#include "field_value.h"
#include "pdb_format.h"

namespace tallyo::jconv5 {
namespace {

constexpr std::size_t kGrowthStep = 64 * 1024;

std::string LineText(std::size_t line) {
  return "line " + std::to_string(line);
}

void CheckPalmName(std::string_view palmName, JFileDatabase& db, ErrorLog& log) {
  db.name.clear();
  if (palmName.empty()) {
    log.Add("Palm name is empty");
  } else if (!AppendAsCp1252(palmName, db.name, "Palm name " + Shown(palmName) + ": ", log)) {
    return;
  } else if (db.name.size() > pdb::kMaxNameBytes) {
    log.Add("Palm name " + Shown(palmName) + " is " + std::to_string(db.name.size()) +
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
    const std::string fieldWhere = where + ", field " + std::to_string(i + 1) + ": ";
    const bool used = std::any_of(fields.begin(), fields.end(),
                                  [&](const FieldSpec& f) { return f.name == field.name; });
    if (!CheckFieldName(field.name, field.pdbName, fieldWhere, log)) {
      fine = false;
    } else if (used) {
      log.Add(fieldWhere + "field name " + Shown(field.name) + " is used twice");
      fine = false;
    }
    fields.push_back(std::move(field));
  }
  return fine;
}

// Says why a value the fast path refused cannot be stored.
void ReportValue(const FieldSpec& field, std::string_view value, const std::string& where,
                 ErrorLog& log) {
  if (field.type == FieldType::kString) {
    std::string ignored;
    if (!AppendAsCp1252(value, ignored, where, log)) {
      return;
    }
  }
  if (!IsValidUtf8(value)) {
    log.Add(where + "the value is not valid UTF-8");
    return;
  }
  log.Add(where + Shown(value) + " is not " + std::string(ExpectedValueText(field.type)));
}

// Writes one value in its stored form to out, which has room for
// value.size() + 1 bytes. Returns the end of the value, or nullptr when it
// cannot be stored.
char* WriteValue(const FieldSpec& field, std::string_view value, char* out) {
  if (field.type == FieldType::kString) {
    // Most text is ASCII without NULs, the same bytes in both encodings; any
    // other text is written again over the copy.
    if (scan::CopyAsciiText(out, value.data(), value.size())) {
      return out + value.size();
    }
    return WriteAsCp1252(value, out);
  }
  return WriteCanonicalValue(field.type, value, out);  // a canonical value is ASCII
}

// The most bytes a record can take: the length table, and per value its
// bytes (no more than the record's text), one more for a float's leading "0",
// and the NUL.
std::size_t RecordBound(const CsvRecord& record) {
  return record.textSize + 4 * record.values.size();
}

}  // namespace

bool ConvertCsvToPdb(std::string_view csv, const std::vector<FieldSpec>* description,
                     std::string_view palmName, JFileDatabase& db, ErrorLog& log) {
  const std::size_t problemsBefore = log.Count();
  const auto failed = [&] { return log.Count() != problemsBefore; };
  db.fields.clear();
  db.records.Clear();
  db.recordSizes.clear();
  CheckPalmName(palmName, db, log);

  CsvReader reader(csv);
  CsvRecord record;
  if (!reader.Next(record, log)) {
    if (!reader.Failed()) {
      log.Add("line 1: the file has no header line");
    }
    return false;
  }
  if (!ReadHeader(record, description, db.fields, log)) {
    return false;
  }

  const std::size_t fieldCount = db.fields.size();
  // The records are written straight into db.records, whose size stays
  // ahead of what they fill (used); the room reserved is about two bytes per
  // value more than the CSV, so that it rarely has to move.
  ByteBuffer& out = db.records;
  out.Resize(csv.size() + csv.size() / 2 + kGrowthStep);
  std::size_t used = 0;
  bool tooManyReported = false;
  while (reader.Next(record, log)) {
    const auto where = [&] { return LineText(record.line); };
    if (record.values.size() != fieldCount) {
      log.Add(where() + ": " + std::to_string(record.values.size()) + " values, expected " +
              std::to_string(fieldCount));
      continue;
    }
    if (db.recordSizes.size() == pdb::kMaxRecords) {
      if (!tooManyReported) {
        log.Add(where() + ": more than " + std::to_string(pdb::kMaxRecords) + " records");
      }
      tooManyReported = true;
    }
    const std::size_t bound = RecordBound(record);
    if (out.Size() - used < bound) {
      out.Resize(std::max(used + bound, out.Size() + out.Size() / 2));
    }
    char* const start = out.Data() + used;
    char* p = start + 2 * fieldCount;
    bool recordFine = true;
    for (std::size_t i = 0; i < fieldCount; ++i) {
      const std::string_view value = record.values[i];
      char* const end = WriteValue(db.fields[i], value, p);
      if (end == nullptr) {
        ReportValue(db.fields[i], value, where() + ", field " + Shown(db.fields[i].name) + ": ",
                    log);
        recordFine = false;
        continue;
      }
      *end = '\0';
      // A value too long for its length is refused below with its record;
      // the cut only keeps the table from wrapping silently.
      const std::size_t length = static_cast<std::size_t>(end - p) + 1;
      const std::uint32_t stored = length > 0xFFFF ? 0xFFFF : static_cast<std::uint32_t>(length);
      start[2 * i] = static_cast<char>(stored >> 8);
      start[2 * i + 1] = static_cast<char>(stored & 0xFF);
      p = end + 1;
    }
    const std::size_t recordSize = static_cast<std::size_t>(p - start);
    if (recordFine && recordSize > pdb::kMaxRecordBytes) {
      log.Add(where() + ": the record is " + std::to_string(recordSize) + " bytes, more than " +
              std::to_string(pdb::kMaxRecordBytes));
      recordFine = false;
    }
    if (!recordFine || failed()) {
      continue;  // nothing will be written; go on checking the rest
    }
    used += recordSize;
    db.recordSizes.push_back(static_cast<std::uint32_t>(recordSize));
  }
  out.Resize(used);
  return !failed();
}

}  // namespace tallyo::jconv5
