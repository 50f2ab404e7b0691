// Text of a field value or a name on its way into the database, and the way
// a value is shown in a problem line.
#pragma once

#include <string>
#include <string_view>

#include "error_log.h"

namespace tallyo::jconv5 {

// Appends the Windows-1252 form of UTF-8 text to out. On a fault out is left
// as it was, and where followed by the problem goes to log: "the value is
// not valid UTF-8", "character "Ω" (U+03A9) is not in Windows-1252", "the
// value holds a NUL character".
bool AppendAsCp1252(std::string_view utf8, std::string& out, std::string_view where, ErrorLog& log);

// A value for a problem line: in double quotes, cut after 40 bytes with "..."
// so that a huge value does not swamp the log. Invalid UTF-8 is not echoed.
std::string Shown(std::string_view utf8);

}  // namespace tallyo::jconv5
