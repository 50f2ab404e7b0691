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

// Text that is valid UTF-8 is read as UTF-8, any other as Windows-1252.
enum class TextEncoding { kUtf8, kCp1252 };

TextEncoding EncodingOf(std::string_view text) {
  return IsValidUtf8(text) ? TextEncoding::kUtf8 : TextEncoding::kCp1252;
}

// Text read as Windows-1252, in UTF-8 for the log and the field names. A byte
// that is no character goes to log after where.
bool DecodedCp1252(std::string_view text, std::string& utf8, const std::string& where,
                   ErrorLog& log) {
  utf8.clear();
  return AppendCp1252AsUtf8(text, utf8, where, log);
}

void CheckPalmName(std::string_view palmName, JFileDatabase& db, ErrorLog& log) {
  db.name.clear();
  if (palmName.empty()) {
    log.Add("Palm name is empty");
    return;
  }
  std::string shown(palmName);
  if (EncodingOf(palmName) == TextEncoding::kUtf8) {
    if (!AppendAsCp1252(palmName, db.name, "Palm name " + Shown(palmName) + ": ", log)) {
      return;
    }
  } else {
    const ErrorLog::Note note(log, std::string(kReadAsCp1252));
    if (!DecodedCp1252(palmName, shown, "Palm name: ", log)) {
      return;
    }
    db.name = palmName;
  }
  if (db.name.size() > pdb::kMaxNameBytes) {
    log.Add("Palm name " + Shown(shown) + " is " + std::to_string(db.name.size()) +
            " bytes in Windows-1252, more than " + std::to_string(pdb::kMaxNameBytes));
  }
}

// A value of a reader that keeps doubled quotes, each "" as one ".
std::string Undoubled(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    text += value[i];
    if (value[i] == '"' && i + 1 < value.size() && value[i + 1] == '"') {
      ++i;
    }
  }
  return text;
}

// The header's names in UTF-8.
bool HeaderNames(const CsvRecord& header, TextEncoding encoding, std::vector<std::string>& names,
                 ErrorLog& log) {
  bool fine = true;
  names.assign(header.values.begin(), header.values.end());
  for (const std::size_t i : header.doubledQuotes) {
    names[i] = Undoubled(names[i]);
  }
  if (encoding == TextEncoding::kCp1252) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string where =
          LineText(header.line) + ", field " + std::to_string(i + 1) + ": field name: ";
      const std::string bytes = names[i];
      fine = DecodedCp1252(bytes, names[i], where, log) && fine;
    }
  }
  return fine;
}

// Takes the fields from the header line, checked against the description when
// there is one. Returns false when the records cannot be read against them.
bool ReadHeader(const CsvRecord& header, const std::vector<std::string>& names,
                const std::vector<FieldSpec>* description, std::vector<FieldSpec>& fields,
                ErrorLog& log) {
  const std::string where = LineText(header.line);
  const std::size_t count = names.size();
  if (description != nullptr) {
    if (count != description->size()) {
      log.Add(where + ": the header has " + std::to_string(count) +
              " fields, the field description has " + std::to_string(description->size()));
      return false;
    }
    bool matches = true;
    for (std::size_t i = 0; i < count; ++i) {
      if (names[i] != (*description)[i].name) {
        log.Add(where + ", field " + std::to_string(i + 1) + ": header name " + Shown(names[i]) +
                " does not match " + Shown((*description)[i].name) + " of the field description");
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
    field.name = names[i];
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

// Says why a value the fast path refused cannot be stored. doubled: the
// value still holds its doubled quotes.
void ReportValue(const FieldSpec& field, std::string_view text, bool doubled, TextEncoding encoding,
                 const std::string& where, ErrorLog& log) {
  const std::string value = doubled ? Undoubled(text) : std::string(text);
  std::string shown(value);
  if (encoding == TextEncoding::kUtf8) {
    std::string ignored;
    if (field.type == FieldType::kString && !AppendAsCp1252(value, ignored, where, log)) {
      return;
    }
  } else {
    if (!DecodedCp1252(value, shown, where, log)) {
      return;
    }
    if (field.type == FieldType::kString) {
      log.Add(where + "the value holds a NUL character");
      return;
    }
  }
  log.Add(where + Shown(shown) + " is not " + std::string(ExpectedValueText(field.type)));
}

// Writes one value in its stored form to out, which has room for
// value.size() bytes, copying it once whatever its characters. doubled: the
// value still holds its doubled quotes, which are written as one. Returns
// the end of the value, or nullptr when it cannot be stored.
char* WriteValue(const FieldSpec& field, std::string_view value, bool doubled,
                 TextEncoding encoding, char* out) {
  if (field.type == FieldType::kString) {
    // Most values are short ASCII text without NULs, the same bytes in both
    // encodings: checked in registers, then copied without a call.
    if (!doubled && value.size() <= 16 && scan::IsShortAsciiText(value.data(), value.size())) {
      return scan::CopyBytes(out, value.data(), value.size());
    }
    if (encoding == TextEncoding::kUtf8) {
      return WriteUtf8AsCp1252(value, out, doubled);
    }
    return WriteCp1252Text(value, out, doubled);
  }
  if (doubled) {
    return nullptr;  // a quote fits no type
  }
  return WriteStoredValue(field.type, value, out);  // a typed value is ASCII
}

// The most bytes a record can take: the length table, and per value its
// bytes (no more than the record's text) and the NUL.
std::size_t RecordBound(const CsvRecord& record) {
  return record.textSize + 3 * record.values.size();
}

// The header and the records of csv read in the encoding given, into db.
bool ConvertRecords(std::string_view csv, TextEncoding encoding,
                    const std::vector<FieldSpec>* description, JFileDatabase& db, ErrorLog& log) {
  const std::size_t problemsBefore = log.Count();
  const auto failed = [&] { return log.Count() != problemsBefore; };
  db.fields.clear();
  db.records.Clear();
  db.recordSizes.clear();
  // The values keep their doubled quotes: the one copy of each value into
  // the record drops them.
  CsvReader reader(csv, FindSeparator(csv), CsvReader::DoubledQuotes::kKeep);
  CsvRecord record;
  if (!reader.Next(record, log)) {
    if (!reader.Failed()) {
      log.Add("line 1: the file has no header line");
    }
    return false;
  }
  std::vector<std::string> names;
  if (!HeaderNames(record, encoding, names, log) ||
      !ReadHeader(record, names, description, db.fields, log)) {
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
    // The values that still hold doubled quotes, in order.
    const std::size_t* nextDoubled = record.doubledQuotes.data();
    const std::size_t* const doubledEnd = nextDoubled + record.doubledQuotes.size();
    for (std::size_t i = 0; i < fieldCount; ++i) {
      const std::string_view value = record.values[i];
      const bool doubled = nextDoubled != doubledEnd && *nextDoubled == i;
      nextDoubled += doubled ? 1 : 0;
      char* const end = WriteValue(db.fields[i], value, doubled, encoding, p);
      if (end == nullptr) {
        ReportValue(db.fields[i], value, doubled, encoding,
                    where() + ", field " + Shown(db.fields[i].name) + ": ", log);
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

}  // namespace

bool ConvertCsvToPdb(std::string_view csv, const std::vector<FieldSpec>* description,
                     std::string_view palmName, JFileDatabase& db, ErrorLog& log) {
  const std::size_t problemsBefore = log.Count();
  CheckPalmName(palmName, db, log);
  // The file is read as UTF-8 first. When that meets no problem, the file was
  // valid UTF-8 throughout: its bytes above ASCII all stand in values, and
  // every value was. Only after a problem is the whole file checked, and
  // read again as Windows-1252 when it is no UTF-8; then every line about
  // its text says so.
  ErrorLog asUtf8;
  if (ConvertRecords(csv, TextEncoding::kUtf8, description, db, asUtf8)) {
    return log.Count() == problemsBefore;
  }
  if (EncodingOf(csv) == TextEncoding::kUtf8) {
    log.AddAll(asUtf8);
    return false;
  }
  const ErrorLog::Note note(log, std::string(kReadAsCp1252));
  return ConvertRecords(csv, TextEncoding::kCp1252, description, db, log) &&
         log.Count() == problemsBefore;
}

}  // namespace tallyo::jconv5
