// Feeds arbitrary bytes to the CSV reader and the CSV -> PDB conversion (the
// first line up to a NUL byte, when there is one, is taken as a field
// description). Nothing may crash; a CSV that converts must survive
// PDB -> CSV and field description -> PDB unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "jconv5/csv_reader.h"
#include "jconv5/csv_to_pdb.h"
#include "jconv5/error_log.h"
#include "jconv5/field_description.h"
#include "jconv5/pdb_to_csv.h"
#include "jconv5/pdb_writer.h"

namespace {

using namespace tallyo::jconv5;

bool ToPdb(std::string_view csv, const std::vector<FieldSpec>* description, std::string& pdb) {
  JFileDatabase db;
  ErrorLog log;
  if (!ConvertCsvToPdb(csv, description, "Fuzz", db, log)) {
    return false;
  }
  pdb = PdbPrefix(db).append(db.records.View());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string_view csv = bytes;
  std::vector<FieldSpec> description;
  bool described = false;
  if (const std::size_t nul = csv.find('\0'); nul != std::string_view::npos) {
    ErrorLog ifoLog;
    described = ReadFieldDescription(csv.substr(0, nul), description, ifoLog);
    if (described != ifoLog.Empty()) {
      std::abort();
    }
    csv.remove_prefix(nul + 1);
  }

  CsvReader reader(csv);
  CsvRecord record;
  ErrorLog readerLog;
  while (reader.Next(record, readerLog)) {
    if (record.values.empty()) {
      std::abort();
    }
  }

  std::string pdb;
  if (!ToPdb(csv, described ? &description : nullptr, pdb)) {
    return 0;
  }
  std::string back;
  ErrorLog log;
  std::vector<FieldSpec> fields;
  if (!ConvertPdbToCsv(pdb, back, fields, log)) {
    std::abort();
  }
  // The field description written beside the CSV describes the same fields.
  std::vector<FieldSpec> written;
  if (!ReadFieldDescription(FieldDescriptionText(fields), written, log)) {
    std::abort();
  }
  std::string again;
  if (!ToPdb(back, &written, again)) {
    std::abort();
  }
  // Dates are the same within one run; compare everything.
  if (again != pdb) {
    std::abort();
  }
  return 0;
}
