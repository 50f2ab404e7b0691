#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tallyo::platform {

std::string FolderOpenerProgram() {
  // xdg-open is found the way a shell finds it: in the folders of PATH, in
  // order; an empty entry is the current folder.
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  for (;;) {
    const std::size_t end = folders.find(':');
    const std::string_view folder = folders.substr(0, end);
    const std::string candidate =
        (folder.empty() ? std::string(".") : std::string(folder)) + "/xdg-open";
    if (::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (end == std::string_view::npos) {
      return std::string();
    }
    folders.remove_prefix(end + 1);
  }
}

}  // namespace tallyo::platform
