#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ports/file_system.h"
#include "core/program_place.h"

namespace tallyo {

// Whether the user running the program may create files in `folder`: a file
// is made there and removed again, so every rule the system applies counts
// (permissions, access lists, a read-only mount). Nothing is left behind.
bool UserMayWriteIn(const std::string& folder);

// The folders an installed tallyo runs from, as the build knows them: the
// binary directory of the Debian package and that of `cmake --install`
// without --prefix. None on a system without such a place.
std::vector<std::string> InstalledProgramFolders();

// Whether the program in `appDir` is an installed one: `appDir` is one of
// `installed`, the two compared after links are resolved. A build tree or an
// archive unpacked in a folder of the user's is not.
bool IsInstalledProgramFolder(const std::string& appDir, const std::vector<std::string>& installed =
                                                             InstalledProgramFolders());

// The user's own data folder for the program: on Linux ~/.local/share/Tallyo,
// or under $XDG_DATA_HOME when that is an absolute path (a relative one is
// ignored, as the XDG rules say). Asks the application object, which must exist.
std::string UserDataFolder();

// The folder of the project list, its lock and the staging files. An
// installed program always uses the user's data folder, whoever runs it
// (root included: nothing is written beside a program of the system's).
// Otherwise the program's directory when the user may write there, as a copy
// of the program in a folder of the user's is used; else the user's data
// folder. The data folder is made with its missing parents here.
std::string ChooseWorkingFolder(
    const std::string& appDir, const std::string& dataFolder,
    const std::function<bool(const std::string&)>& mayWriteIn = UserMayWriteIn,
    const std::function<bool(const std::string&)>& isInstalled = [](const std::string& dir) {
      return IsInstalledProgramFolder(dir);
    });

// When the working folder is not the program's directory, the user's own list
// does not exist yet, and a readable list lies beside the program (one made
// there when that folder could still be written, or put there for everyone),
// the user's list starts as a copy of it, which the user may write. Answers
// the notice to show once, or the empty text when nothing was copied.
std::string AdoptListBesideProgram(FileSystem& files, const ProgramPlace& place);

}  // namespace tallyo
