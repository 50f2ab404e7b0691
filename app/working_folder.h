#pragma once

#include <functional>
#include <string>

namespace tallyo {

// Whether the user running the program may create files in `folder`: a file
// is made there and removed again, so every rule the system applies counts
// (permissions, access lists, a read-only mount). Nothing is left behind.
bool UserMayWriteIn(const std::string& folder);

// The user's own data folder for the program: on Linux ~/.local/share/Tallyo.
// Asks the application object, which must exist.
std::string UserDataFolder();

// The folder of the project list, its lock and the staging files: the
// program's directory when the user may write there, as a copy of the
// program in a folder of the user's is used; otherwise the user's data
// folder, made with its missing parents here.
std::string ChooseWorkingFolder(
    const std::string& appDir, const std::string& dataFolder,
    const std::function<bool(const std::string&)>& mayWriteIn = UserMayWriteIn);

}  // namespace tallyo
