#include <string>

#include "platform/platform.h"

namespace tallyo::platform {

std::string FolderOpenerProgram() {
  // The shell opens folders itself and says when it could not; the desktop
  // service of the user interface reports that faithfully here.
  return std::string();
}

}  // namespace tallyo::platform
