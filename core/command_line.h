#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/path_style.h"
#include "core/version.h"

namespace tallyo {

// What the arguments after the program's name ask for.
struct CommandLineRequest {
  enum class Action {
    Window,    // no arguments: the window program
    OpenFile,  // FILE: the window program, with the new project dialog for it
    List,      // --list
    Convert,   // --convert NAME [NAME...]
    Help,      // --help
    Version,   // --version
    Usage,     // anything else: a usage error
  };
  Action action = Action::Window;
  // The project names of --convert, as given.
  std::vector<std::string> names;
  // The CSV file or database of OpenFile, as given.
  std::string file;
  // The window toolkit's own options (-style fusion, -platform xcb, ...),
  // each with its value, in their order, for the application object.
  std::vector<std::string> toolkitOptions;
  // --take-lock: a lock on the list whose holder cannot be checked is
  // taken over instead of ending with exit code 2.
  bool takeLock = false;
  // --replace: --convert may replace a file that another project of the list
  // owns (Convert File asks the user first).
  bool replace = false;
  // Why the arguments were refused, for a usage error.
  std::string problem;
};

// Every argument after --convert is a project name, also one that begins
// with "-"; the other options stand alone. Before --convert, the window
// toolkit's own options are set aside, wherever they stand. What remains
// may also be one CSV file or database (by its extension, in any case,
// written in `style`), which the window program opens as a drop does.
// --take-lock may stand anywhere before --convert, with --list or --convert.
// --replace goes with --convert, anywhere before it or as the first
// argument after it.
CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments,
                                    PathStyle style = kPosixPaths);

// The text of --help, ending in a line break.
std::string UsageText(std::string_view programName);

}  // namespace tallyo
