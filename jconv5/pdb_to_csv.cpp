#include "pdb_to_csv.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "byte_scan.h"
#include "cp1252_codec.h"
#include "csv_writer.h"
#include "field_text.h"
#include "field_value.h"
#include "pdb_reader.h"

namespace tallyo::jconv5 {
namespace {

constexpr std::size_t kGrowthStep = 64 * 1024;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Says why a value cannot be written: a byte that is no character, or a
// typed value that does not fit its type. where() gives the start of the
// line; it is only made for a problem.
template <class Where>
void ReportValue(const PdbFieldInfo& field, std::string_view value, const Where& where,
                 ErrorLog& log) {
  std::string text;
  if (!AppendCp1252AsUtf8(value, text, where(), log)) {
    return;
  }
  log.Add(where() + Shown(text) + " is not " + std::string(ExpectedValueText(field.type)));
}

// Writes one value as CSV text to out, which has room for three bytes a byte
// of it and two quotes, copying it once whatever its characters: ASCII that
// needs no quotes as it stands, any other text in UTF-8 and in quotes when
// it needs them. A typed value that fits its type is ASCII and never needs
// quotes. Returns the end, or nullptr when the value cannot be written.
char* WriteField(const PdbFieldInfo& field, std::string_view value, char* out) {
  if (field.type != FieldType::kString) {
    return FitsType(field.type, value) ? scan::CopyBytes(out, value.data(), value.size()) : nullptr;
  }
  const scan::CsvTextKind kind = scan::KindOfCsvText(value.data(), value.size());
  const bool quoted =
      kind.special || (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back())));
  if (!kind.aboveAscii && !quoted) {
    return scan::CopyBytes(out, value.data(), value.size());
  }
  char* p = out;
  if (quoted) {
    *p++ = '"';
  }
  p = WriteCp1252AsUtf8(value, p, quoted);
  if (p != nullptr && quoted) {
    *p++ = '"';
  }
  return p;
}

}  // namespace

bool ConvertPdbToCsv(std::string_view pdb, std::string& csv, std::vector<FieldSpec>& described,
                     ErrorLog& log) {
  const std::size_t problemsBefore = log.Count();
  csv.clear();
  described.clear();
  PdbReader reader;
  if (!reader.Open(pdb, log)) {
    return false;
  }
  const auto& fields = reader.Fields();
  std::vector<std::string> names(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    AppendCp1252AsUtf8(fields[i].name, names[i], "field " + std::to_string(i + 1) + ": name ", log);
    FieldSpec field;
    field.name = names[i];
    field.pdbName = std::string(fields[i].name);
    field.type = fields[i].type;
    field.width = fields[i].width;
    described.push_back(std::move(field));
  }
  if (log.Count() != problemsBefore) {
    return false;
  }
  AppendCsvHeader(names, csv);

  // The rows are written straight into csv, whose size stays ahead of what
  // they fill (used). It grows by small steps, so that the bytes it clears
  // are still in the cache when the rows land on them.
  csv.reserve(pdb.size() + pdb.size() / 4);
  std::size_t used = csv.size();
  const auto room = [&](std::size_t bytes) {
    if (csv.size() - used < bytes) {
      csv.resize(used + std::max(bytes, kGrowthStep));
    }
    return csv.data() + used;
  };
  std::vector<std::string_view> values;
  for (std::size_t r = 0; r < reader.RecordCount(); ++r) {
    if (!reader.ReadRecord(r, values, log)) {
      continue;
    }
    const std::size_t rowStart = used;
    bool fine = true;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string_view value = values[i];
      // A comma, then the value at its longest.
      char* p = room(3 * value.size() + 3);
      if (i > 0) {
        *p++ = ',';
      }
      char* end = WriteField(fields[i], value, p);
      if (end == nullptr) {
        ReportValue(
            fields[i], value,
            [&] {
              return "record " + std::to_string(reader.RecordNumber(r)) + ", field " +
                     Shown(names[i]) + ": ";
            },
            log);
        fine = false;
        end = p;  // the row is dropped below
      }
      used = static_cast<std::size_t>(end - csv.data());
    }
    // A row of one empty value is written as "" so that it is no empty line.
    const bool loneEmpty = fields.size() == 1 && values[0].empty();
    char* p = room(4);
    if (loneEmpty) {
      *p++ = '"';
      *p++ = '"';
    }
    *p++ = '\r';
    *p++ = '\n';
    used = static_cast<std::size_t>(p - csv.data());
    if (!fine || log.Count() != problemsBefore) {
      used = rowStart;
    }
  }
  csv.resize(used);
  return log.Count() == problemsBefore;
}

}  // namespace tallyo::jconv5
