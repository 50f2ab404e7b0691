// A JFile database to CSV text (mode 2).
#pragma once

#include <string>
#include <string_view>

#include "error_log.h"

namespace tallyo::jconv5 {

// Converts the bytes of a PDB file to UTF-8 CSV: header line first, CR LF line
// ends, each value in the canonical form of its field's type. Every problem
// goes to log; returns true when there was none.
bool ConvertPdbToCsv(std::string_view pdb, std::string& csv, ErrorLog& log);

}  // namespace tallyo::jconv5
