#pragma once

#include <string>

#include "app/tallyo_application.h"
#include "core/ports/file_system.h"
#include "core/ports/program_launcher.h"
#include "core/program_place.h"

namespace tallyo {

// Takes the project list's lock and, with it held, removes what killed saves
// left beside the list; then creates the window set over the machine's files
// and programs and, when every window could be created, shows the main window
// and runs the event loop until it is closed. A `fileToOpen` (a CSV file or
// database, in the locale's code page) opens the new project dialog for it
// once the main window shows, as a drop of it on the window does. A
// `folderOpener` (xdg-open) is what Show Output Folder starts, whose
// verdict it reports; without one the desktop service of Qt opens folders.
// When
// another Tallyo holds the lock, says so and ends without touching the
// list. Always answers 0, the program's exit code.
int RunTallyo(TallyoApplication& application, FileSystem& files, ProgramLauncher& launcher,
              const ProgramPlace& place, const std::string& fileToOpen = {},
              const std::string& folderOpener = {});

}  // namespace tallyo
