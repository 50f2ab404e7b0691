/*
 * Turns the program's arguments into one request: an action with its names or file, or a usage
 * error with a text saying what is wrong. A first pass sets aside the toolkit's options and the
 * two modifiers, --take-lock and --replace; what remains is judged by its first argument. The
 * first problem found ends the parsing, so the order of the checks decides which message the user
 * sees. Nothing is opened or printed here; the caller acts on the request.
 */
#include "core/command_line.h"

#include <algorithm>
#include <array>

#include "core/neighbour_files.h"

namespace tallyo {

namespace {

// The options Qt's application object takes itself, on every platform and
// on X11, written with one dash; Qt also takes them with two.
constexpr std::array<std::string_view, 17> kToolkitOptionsWithValue = {"-platform",
                                                                       "-platformpluginpath",
                                                                       "-platformtheme",
                                                                       "-plugin",
                                                                       "-qwindowgeometry",
                                                                       "-qwindowicon",
                                                                       "-qwindowtitle",
                                                                       "-session",
                                                                       "-style",
                                                                       "-stylesheet",
                                                                       "-display",
                                                                       "-geometry",
                                                                       "-title",
                                                                       "-name",
                                                                       "-visual",
                                                                       "-ncols",
                                                                       "-cmap"};
// These take no value, so the argument after one of them is looked at on its own.
constexpr std::array<std::string_view, 6> kToolkitFlags = {
    "-reverse", "-widgetcount", "-nograb", "-dograb", "-sync", "-testability"};
// Taken with their value after "=" as well.
constexpr std::array<std::string_view, 3> kToolkitOptionsWithEquals = {
    "-style=", "-stylesheet=", "-qmljsdebugger="};

// The option with one dash, as Qt compares it.
std::string_view OneDash(std::string_view argument) {
  // "--style" becomes "-style", while a bare "--" is too short to be changed and ends up as an
  // unknown option.
  if (argument.size() > 2 && argument.substr(0, 2) == "--") {
    argument.remove_prefix(1);
  }
  return argument;
}

template <std::size_t N>
bool IsOneOf(std::string_view option, const std::array<std::string_view, N>& options) {
  return std::find(options.begin(), options.end(), option) != options.end();
}

// Expects the option already reduced to one dash: "--style=x" arrives as "-style=x" and matches.
// "-platform=x" does not, since only the listed names may carry their value this way.
bool HasEqualsForm(std::string_view option) {
  return std::any_of(kToolkitOptionsWithEquals.begin(), kToolkitOptionsWithEquals.end(),
                     [&](std::string_view prefix) { return option.starts_with(prefix); });
}

constexpr std::string_view kTakeLock = "--take-lock";
constexpr std::string_view kReplace = "--replace";

}  // namespace

// `style` only matters for telling the kind of a file argument. The checks that combine arguments
// come after the loop, because a modifier may stand before or after the argument it belongs to.
CommandLineRequest ParseCommandLine(const std::vector<std::string>& all, PathStyle style) {
  using Action = CommandLineRequest::Action;
  CommandLineRequest request;
  // The toolkit's options go aside; from --convert on, every argument is a
  // project name.
  std::vector<std::string> arguments;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Used only to recognise toolkit options. The program's own options are compared as typed, so
    // "-list" with one dash is not taken for "--list".
    const std::string_view option = OneDash(all[i]);
    if (all[i] == kTakeLock) {
      request.takeLock = true;
      continue;
    }
    if (all[i] == kReplace) {
      request.replace = true;
      continue;
    }
    // Copies --convert itself and everything after it, then stops, so a project may be named like
    // an option: in "--convert -style" the name is "-style". For the same reason a --take-lock
    // after this point is a name and not a modifier.
    if (all[i] == "--convert") {
      arguments.insert(arguments.end(), all.begin() + static_cast<std::ptrdiff_t>(i), all.end());
      break;
    }
    if (IsOneOf(option, kToolkitOptionsWithValue)) {
      // The value is the next argument whatever it looks like, so "-title --list" sets a title and
      // lists nothing. Only a missing value is an error.
      if (i + 1 == all.size()) {
        request.action = Action::Usage;
        request.problem = all[i] + " needs a value";
        return request;
      }
      // Kept as typed, dashes included, with the value directly behind its option.
      request.toolkitOptions.push_back(all[i]);
      request.toolkitOptions.push_back(all[++i]);
    } else if (IsOneOf(option, kToolkitFlags) || HasEqualsForm(option)) {
      request.toolkitOptions.push_back(all[i]);
    } else {
      arguments.push_back(all[i]);
    }
  }
  // Looks at the first remaining argument only: "--replace --list" is refused here, and so is
  // "--replace a.csv --convert B", because a.csv comes first.
  if (request.replace && (arguments.empty() || arguments.front() != "--convert")) {
    request.action = Action::Usage;
    request.problem = "--replace goes with --convert";
    return request;
  }
  // Also reached when only toolkit options were given. The request then keeps its default action,
  // unless --take-lock was given with nothing to apply it to.
  if (arguments.empty()) {
    if (request.takeLock) {
      request.action = Action::Usage;
      request.problem = "--take-lock goes with --list or --convert";
    }
    return request;
  }
  const std::string& option = arguments.front();
  // For options that must be the sole remaining argument. Toolkit options and modifiers have
  // already been set aside, so "--list -style x" still passes while "--list a.csv" does not.
  auto alone = [&](Action action) {
    if (arguments.size() > 1) {
      request.action = Action::Usage;
      request.problem = option + " takes no arguments";
    } else {
      request.action = action;
    }
    return request;
  };
  // A --take-lock given along with it stays set in the request.
  if (option == "--list") {
    return alone(Action::List);
  }
  if (option == "--help" || option == "--version") {
    if (request.takeLock) {
      request.action = Action::Usage;
      request.problem = "--take-lock goes with --list or --convert";
      return request;
    }
    return alone(option == "--help" ? Action::Help : Action::Version);
  }
  if (option == "--convert") {
    // The loop stopped at --convert, so a --replace right behind it is still among the arguments.
    // Removing it leaves only names for the count below: "--convert --replace" alone is an error,
    // and "--convert --replace A" converts A. A --replace further on is a project name.
    if (arguments.size() > 1 && arguments[1] == kReplace) {
      request.replace = true;
      arguments.erase(arguments.begin() + 1);
    }
    if (arguments.size() == 1) {
      request.action = Action::Usage;
      request.problem = "--convert needs at least one project name";
      return request;
    }
    request.action = Action::Convert;
    request.names.assign(arguments.begin() + 1, arguments.end());
    return request;
  }
  // From here on the request is a usage error unless the last branch finds one acceptable file and
  // overwrites the action.
  request.action = Action::Usage;
  // The empty test comes first because front() must not be called on an empty string; an empty
  // argument is reported as an unknown option.
  if (option.empty() || option.front() == '-') {
    request.problem = "unknown option " + option;
  } else if (arguments.size() > 1) {
    // Names the first two arguments only, however many there are.
    request.problem = "one file at a time: " + option + " and " + arguments[1];
  } else if (KindOfSourceFile(option, style) == SourceFileKind::Other) {
    request.problem = option + " is neither a CSV file (.csv) nor a Palm database (.pdb)";
  } else if (request.takeLock) {
    // Tested last, so "--take-lock notes.txt" is told about the file type and "--take-lock a.csv"
    // about the modifier.
    request.problem = "--take-lock goes with --list or --convert";
  } else {
    request.action = Action::OpenFile;
    request.file = option;
  }
  return request;
}

// Describes to the user the rules ParseCommandLine applies, such as where --replace and
// --take-lock may stand, so the two must change together. Backslashes are doubled for the string
// literal: the four in the \\xHH line print as two.
std::string UsageText(std::string_view programName) {
  return "Usage: " + std::string(programName) +
         " [FILE | [--take-lock] --list | [--take-lock] --convert NAME... |\n"
         "              --help | --version]\n"
         "Without an option Tallyo opens its window. With FILE, a CSV file (.csv) or a\n"
         "Palm database (.pdb), it opens its window and the new project dialog for that\n"
         "file, as a drop of the file on the window does. Qt's own options (-style,\n"
         "-platform, ...) are taken as every Qt program takes them.\n"
         "  --list             print the projects of the list, one a line: name, kind,\n"
         "                     source and destination, separated by tabs; a backslash,\n"
         "                     tab, line break or control character in them is written\n"
         "                     as \\\\, \\t, \\n, \\r or \\xHH\n"
         "  --convert NAME...  convert the named projects without any window and print\n"
         "                     each one's messages, log and verdict; a NAME is a\n"
         "                     project's name or #ROW, its line in --list (#1 the\n"
         "                     first); a name several projects share converts nothing\n"
         "  --replace          with --convert, before or right after it: replace a file\n"
         "                     that another project of the list owns (its source,\n"
         "                     field description or destination) instead of failing\n"
         "                     the project\n"
         "  --take-lock        with --list or --convert, before --convert: take over a\n"
         "                     lock on the list whose holder cannot be checked (one\n"
         "                     written on another machine or by another user)\n"
         "  --help             print this text\n"
         "  --version          print the version\n"
         "Exit codes: 0 every named project succeeded, 1 one of them did not (or the\n"
         "list could not be written), 2 a usage error, an unknown or ambiguous project\n"
         "name, or a project list in use by another Tallyo.\n";
}

}  // namespace tallyo
