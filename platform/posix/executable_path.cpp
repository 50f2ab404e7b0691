#include <limits.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace tallyo::platform {

std::string ExecutablePath() {
  // /proc/self/exe names the running program wherever it was started from.
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) {
      return std::string();
    }
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

PathStyle OwnPathStyle() {
  PathStyle style = kPosixPaths;
  // PATH_MAX counts the NUL that ends a path.
  style.maxPathBytes = PATH_MAX - 1;
  return style;
}

}  // namespace tallyo::platform
