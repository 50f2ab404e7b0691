#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/windows_api.h"

namespace tallyo::platform {

std::string ExecutablePath() {
  // The system's record of the running module, wherever the program was
  // started from. A result that fills the buffer may have been cut: grow it.
  // Windows paths end at 32767 characters, so growing stops there.
  std::vector<char> buffer(MAX_PATH);
  while (buffer.size() <= 65536) {
    const DWORD length =
        GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return std::string();
    }
    if (length < buffer.size()) {
      return std::string(buffer.data(), length);
    }
    buffer.resize(buffer.size() * 2);
  }
  return std::string();
}

PathStyle OwnPathStyle() {
  return kWindowsPaths;
}

}  // namespace tallyo::platform
