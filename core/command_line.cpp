#include "core/command_line.h"

namespace tallyo {

CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments) {
  using Action = CommandLineRequest::Action;
  CommandLineRequest request;
  if (arguments.empty()) {
    return request;
  }
  const std::string& option = arguments.front();
  auto alone = [&](Action action) {
    if (arguments.size() > 1) {
      request.action = Action::Usage;
      request.problem = option + " takes no arguments";
    } else {
      request.action = action;
    }
    return request;
  };
  if (option == "--list") {
    return alone(Action::List);
  }
  if (option == "--help") {
    return alone(Action::Help);
  }
  if (option == "--version") {
    return alone(Action::Version);
  }
  if (option == "--convert") {
    if (arguments.size() == 1) {
      request.action = Action::Usage;
      request.problem = "--convert needs at least one project name";
      return request;
    }
    request.action = Action::Convert;
    request.names.assign(arguments.begin() + 1, arguments.end());
    return request;
  }
  request.action = Action::Usage;
  request.problem = "unknown option " + option;
  return request;
}

std::string UsageText(std::string_view programName) {
  return "Usage: " + std::string(programName) +
         " [--list | --convert NAME... | --help | --version]\n"
         "Without an option Tallyo opens its window.\n"
         "  --list             print the projects of the list, one a line: name, kind,\n"
         "                     source and destination, separated by tabs; a backslash,\n"
         "                     tab, line break or control character in them is written\n"
         "                     as \\\\, \\t, \\n, \\r or \\xHH\n"
         "  --convert NAME...  convert the named projects without any window and print\n"
         "                     each one's messages, log and verdict; a NAME is a\n"
         "                     project's name or #ROW, its line in --list (#1 the\n"
         "                     first); a name several projects share converts nothing\n"
         "  --help             print this text\n"
         "  --version          print the version\n"
         "Exit codes: 0 every named project succeeded, 1 one of them did not (or the\n"
         "list could not be written), 2 a usage error, an unknown or ambiguous project\n"
         "name, or a project list in use by another Tallyo.\n";
}

}  // namespace tallyo
