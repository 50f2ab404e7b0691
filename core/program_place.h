#pragma once

#include <string>
#include <string_view>

#include "core/app_dir.h"

namespace tallyo {

// The running program as the core sees it: where it lives and how it writes
// the paths of its own files.
struct ProgramPlace {
  // The executable's directory (AppDir).
  std::string appDir;
  PathStyle style;

  // A file the program names itself in its own directory.
  std::string InAppDir(std::string_view name) const { return NameInDir(appDir, style, name); }
};

}  // namespace tallyo
