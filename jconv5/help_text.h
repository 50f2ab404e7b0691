// What jconv5.exe prints for --help and --version, and the usage lines it
// prints before a usage error.
#pragma once

#include <string_view>

namespace tallyo::jconv5 {

// The usage lines; the help text starts with them.
std::string_view UsageText();

// The usage, the CSV rules, the field description format with every type,
// its value syntax and an example, and the exit codes.
std::string_view HelpText();

// "jconv5.exe" and the version, on one line.
std::string_view VersionText();

}  // namespace tallyo::jconv5
