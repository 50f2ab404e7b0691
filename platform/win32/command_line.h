#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyo::platform {

// Windows hands a program one command line, which the program's C runtime
// splits into arguments. These build the line so that the split gives back
// exactly the pieces, blanks, quotes and backslashes included.

// One argument quoted by the C runtime's rules: in double quotes when it is
// empty or holds a blank, a tab or a double quote; inside the quotes the
// backslashes before a quote, and those at the end, are doubled and each
// quote is escaped with a backslash.
std::string QuoteForCrt(std::string_view argument);

// The program, then the arguments, each quoted for the C runtime and joined
// by one blank. The program's own piece is read up to its closing quote with
// no escapes, so a program name holding a double quote cannot be passed and
// gives nothing.
std::optional<std::string> CrtCommandLine(std::string_view program,
                                          const std::vector<std::string>& arguments);

// Whether Windows would run the program through the command interpreter
// (a .bat or .cmd file; trailing dots and blanks are ignored by the system,
// so they are ignored here too).
bool IsBatchFile(std::string_view program);

// The part after "/c" of a command interpreter's line that runs a batch file
// with the arguments as its %1, %2...: the batch file and each argument that
// holds a blank or one of the interpreter's special characters in double
// quotes. The interpreter expands %NAME% even inside quotes and has no escape
// for a double quote there, so a piece holding '%', '"' or a control
// character cannot be passed safely and gives nothing.
std::optional<std::string> BatchCommandLine(std::string_view batchFile,
                                            const std::vector<std::string>& arguments);

}  // namespace tallyo::platform
