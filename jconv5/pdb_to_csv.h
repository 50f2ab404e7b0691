// A JFile database to CSV text (mode 2).
#pragma once

#include <string>
#include <string_view>

#include <vector>

#include "error_log.h"
#include "field_description.h"

namespace tallyo::jconv5 {

// Converts the bytes of a PDB file to UTF-8 CSV: header line first, CR LF line
// ends, each value as the database stores it (a typed value is checked
// against its type). fields gets the database's fields, for its field
// description. Every problem goes to log; returns true when there was none.
bool ConvertPdbToCsv(std::string_view pdb, std::string& csv, std::vector<FieldSpec>& fields,
                     ErrorLog& log);

}  // namespace tallyo::jconv5
