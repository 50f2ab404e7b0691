#pragma once

#include "core/command_line.h"

namespace tallyo {

// Tallyo started with arguments: --list, --convert, --help, --version or a
// usage error, without any window. --list and --convert work on the same
// working folder as the window program and hold the project list's lock
// while they run; when another Tallyo holds it they say so and end with
// exit code 2. Ctrl+C stops a conversion as Cancel does. Answers the exit
// code.
int RunCommandLine(const CommandLineRequest& request, int& argc, char** argv);

}  // namespace tallyo
