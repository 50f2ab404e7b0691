#pragma once

#include <string>
#include <string_view>

#include "core/app_dir.h"

namespace tallyo {

// The running program as the core sees it: where it lives, where it keeps
// its files, and how it writes the paths of both.
struct ProgramPlace {
  // The executable's directory (AppDir): the convertor is looked for here.
  std::string appDir;
  PathStyle style;
  // The working folder: the project list, its lock and the staging files of
  // a convertor run. Start-up chooses it; it may be appDir itself.
  std::string workingFolder;

  // A file the program names itself in its own directory.
  std::string InAppDir(std::string_view name) const { return NameInDir(appDir, style, name); }
  // A file the program names itself in its working folder.
  std::string InWorkingFolder(std::string_view name) const {
    return NameInDir(workingFolder, style, name);
  }
};

}  // namespace tallyo
