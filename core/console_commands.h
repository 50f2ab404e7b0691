#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_line.h"
#include "core/conversion.h"
#include "core/ports/file_system.h"
#include "core/ports/program_launcher.h"

namespace tallyo {

// What the commands of the command line work with: the machine's files and
// programs, the program's place and the project list file.
struct ConsoleServices {
  FileSystem& files;
  ProgramLauncher& launcher;
  ProgramPlace place;
  std::string listFileName;
  // Whether the user asked the run to stop (Ctrl+C); empty: nothing stops it.
  std::function<bool()> interrupted;
  // How long an external program may run.
  std::chrono::milliseconds externalTimeLimit = kExternalProgramTimeLimit;
};

// Exit codes of the command line.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// A cell as --list prints it, so that every line holds exactly four fields
// and nothing reaches a terminal as a control: a backslash becomes "\\", a
// tab "\t", a line feed "\n", a carriage return "\r", and every other byte
// below 0x20, 0x7F and the two bytes of a UTF-8 character U+0080 to U+009F
// become "\x" and two lower-case hexadecimal digits each. All other bytes
// stay as they are.
std::string ListFieldText(std::string_view text);

// --list: one line per project of the list, in list order: name, kind ("CSV
// to PDB", "PDB to CSV", "External", or the kind cell as it stands), source
// and destination, each through ListFieldText, separated by tabs. What the
// list's load has to say goes to `err`. Answers kExitFailure when `out`
// could not take the whole list.
int ListProjects(ConsoleServices& services, std::ostream& out, std::ostream& err);

// --convert: each argument names one project, by its exact name or by its
// row in the list ("#3", the third line of --list). An argument that names
// no project, or more than one (a name several projects share, or a row
// number that is also another project's name), runs nothing: `err` says so,
// with the rows it could mean, and the answer is kExitUsage. The projects
// run one after the other, in the order named, through the conversion
// sequences; each one's messages, log and verdict go to `out` as soon as it
// is done, then a line over all of them. Answers kExitSuccess when every one
// succeeded, kExitFailure otherwise.
// A run that would replace a file another project of the list owns fails
// that project, unless `replace` allows it.
int ConvertProjects(ConsoleServices& services, const std::vector<std::string>& names,
                    std::ostream& out, std::ostream& err, bool replace = false);

// --help, --version, a usage error, --list and --convert; the window program
// is not run here. Answers the exit code.
int RunConsoleRequest(const CommandLineRequest& request, std::string_view programName,
                      ConsoleServices& services, std::ostream& out, std::ostream& err);

}  // namespace tallyo
