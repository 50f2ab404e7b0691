#include "platform/platform.h"

namespace tallyo::platform {

// POSIX keeps every path as bytes and has no short form of one.
std::string AnsiShortFormOf(const std::string&) {
  return std::string();
}

}  // namespace tallyo::platform
