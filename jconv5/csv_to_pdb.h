// CSV text to a JFile database (mode 1).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "error_log.h"
#include "field_description.h"
#include "pdb_writer.h"

namespace tallyo::jconv5 {

// How a CSV file was read: its encoding ("UTF-8", "UTF-16",
// "Windows-1252") and its separator.
struct CsvReading {
  std::string encoding;
  char separator = ',';
};

// Converts CSV to a database named palmName. The CSV is read as UTF-16 when
// it starts with a UTF-16 byte-order mark, as UTF-8 when it is valid UTF-8
// (with or without a byte-order mark), otherwise as Windows-1252 (refused
// when its bytes look like an East Asian encoding); the Palm name as UTF-8
// or Windows-1252 likewise. The separator is found from the first records
// (FindSeparator). Columns whose header and values are all empty are left
// out; a column with values under an empty header is named "Field N". A
// record shorter than the header gets empty values; one longer is refused
// unless the values past the header's are empty. In a file of one field an
// empty line is an empty value. With a field description the header must
// name its fields in order; without one (nullptr) every field is a string
// named by the header. Values are stored in one form per type (local_values.h).
// Every problem goes to log; returns true when there was none. db.created
// is left to the caller. reading, when given, tells how the file was read,
// also when it was refused.
bool ConvertCsvToPdb(std::string_view csv, const std::vector<FieldSpec>* description,
                     std::string_view palmName, JFileDatabase& db, ErrorLog& log,
                     CsvReading* reading = nullptr);

// What mode 1 makes of a CSV file and the text of the field description
// beside it (nullptr: there is none): the description is read first and a
// faulty one refuses the file, then the CSV is converted against it by
// ConvertCsvToPdb. The convertor and the viewer both read a CSV file
// through this, so that the viewer shows what the database will hold.
bool ConvertCsvFile(std::string_view csv, const std::string* description, std::string_view palmName,
                    JFileDatabase& db, ErrorLog& log, CsvReading* reading = nullptr);

}  // namespace tallyo::jconv5
