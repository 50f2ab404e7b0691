#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tallyo {

// The version the About box and --version give.
inline constexpr std::string_view kVersionText = "Version 3.2";

// What the arguments after the program's name ask for.
struct CommandLineRequest {
  enum class Action {
    Window,   // no arguments: the window program
    List,     // --list
    Convert,  // --convert NAME [NAME...]
    Help,     // --help
    Version,  // --version
    Usage,    // anything else: a usage error
  };
  Action action = Action::Window;
  // The project names of --convert, as given.
  std::vector<std::string> names;
  // Why the arguments were refused, for a usage error.
  std::string problem;
};

// Every argument after --convert is a project name, also one that begins
// with "-"; the other options stand alone.
CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments);

// The text of --help, ending in a line break.
std::string UsageText(std::string_view programName);

}  // namespace tallyo
