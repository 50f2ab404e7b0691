// Feeds arbitrary bytes to the CSV reader and the CSV -> PDB conversion (the
// first line up to a NUL byte, when there is one, is taken as a field
// description, whose fourth items state the forms of dates and numbers).
// Nothing may crash; the separator is one of those a CSV may use; a CSV
// that converts must survive PDB -> CSV and field description -> PDB
// unchanged, and a UTF-8 CSV must make the same database from its UTF-16
// form, which reads the text through another path.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "jconv5/cp1252_codec.h"
#include "jconv5/csv_reader.h"
#include "jconv5/csv_to_pdb.h"
#include "jconv5/error_log.h"
#include "jconv5/field_description.h"
#include "jconv5/pdb_to_csv.h"
#include "jconv5/pdb_writer.h"

namespace {

using namespace tallyo::jconv5;

// The UTF-16 form of valid UTF-8, little-endian with its byte-order mark.
std::string Utf16Of(std::string_view utf8) {
  std::string out = "\xFF\xFE";
  const auto unit = [&](char32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? b : b & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
      cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
    i += length;
  }
  return out;
}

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

  const char separator = FindSeparator(csv);
  if (std::find(std::begin(kSeparators), std::end(kSeparators), separator) ==
      std::end(kSeparators)) {
    std::abort();
  }
  CsvReader reader(csv, separator);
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
  // The same text in UTF-16 is the same database.
  const bool utf8 =
      csv.substr(0, 2) != "\xFF\xFE" && csv.substr(0, 2) != "\xFE\xFF" && IsValidUtf8(csv);
  if (utf8) {
    const std::string_view text = csv.substr(0, 3) == "\xEF\xBB\xBF" ? csv.substr(3) : csv;
    std::string fromUtf16;
    if (!ToPdb(Utf16Of(text), described ? &description : nullptr, fromUtf16) || fromUtf16 != pdb) {
      std::abort();
    }
  }
  return 0;
}
