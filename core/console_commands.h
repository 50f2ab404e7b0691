#pragma once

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
};

// Exit codes of the command line.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// --list: one line per project of the list, in list order: name, kind ("CSV
// to PDB", "PDB to CSV", "External", or the kind cell as it stands), source
// and destination, separated by tabs. What the list's load has to say goes
// to `err`.
int ListProjects(ConsoleServices& services, std::ostream& out, std::ostream& err);

// --convert: each name stands for every project of that exact name, in list
// order; an unknown name runs nothing and answers kExitUsage. The projects
// run one after the other through the conversion sequences; each one's
// messages, log and verdict go to `out` as soon as it is done, then a line
// over all of them. Answers kExitSuccess when every one succeeded,
// kExitFailure otherwise.
int ConvertProjects(ConsoleServices& services, const std::vector<std::string>& names,
                    std::ostream& out, std::ostream& err);

// --help, --version, a usage error, --list and --convert; the window program
// is not run here. Answers the exit code.
int RunConsoleRequest(const CommandLineRequest& request, std::string_view programName,
                      ConsoleServices& services, std::ostream& out, std::ostream& err);

}  // namespace tallyo
