// CSV text to a JFile database (mode 1).
#pragma once

#include <string_view>
#include <vector>

#include "error_log.h"
#include "field_description.h"
#include "pdb_writer.h"

namespace tallyo::jconv5 {

// Converts UTF-8 CSV to a database named palmName (UTF-8). With a field
// description the header must name its fields in order; without one (nullptr)
// every field is a string named by the header. Every problem goes to log;
// returns true when there was none. db.created is left to the caller.
bool ConvertCsvToPdb(std::string_view csv, const std::vector<FieldSpec>* description,
                     std::string_view palmName, JFileDatabase& db, ErrorLog& log);

}  // namespace tallyo::jconv5
