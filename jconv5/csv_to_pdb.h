// CSV text to a JFile database (mode 1).
#pragma once

#include <string_view>
#include <vector>

#include "error_log.h"
#include "field_description.h"
#include "pdb_writer.h"

namespace tallyo::jconv5 {

// The note that ends every problem line about text read as Windows-1252.
inline constexpr std::string_view kReadAsCp1252 = " (read as Windows-1252)";

// Converts CSV to a database named palmName. The CSV is read as UTF-8 when
// it is valid UTF-8 (with or without a byte-order mark), otherwise as
// Windows-1252; the Palm name likewise. The separator is found from the
// header line (FindSeparator). With a field description the header must name
// its fields in order; without one (nullptr) every field is a string named
// by the header. Every problem goes to log; returns true when there was
// none. db.created is left to the caller.
bool ConvertCsvToPdb(std::string_view csv, const std::vector<FieldSpec>* description,
                     std::string_view palmName, JFileDatabase& db, ErrorLog& log);

}  // namespace tallyo::jconv5
