/*
 * Has the system allocate an error's text, copies it, frees the buffer and trims the copy.
 */
#include "platform/win32/system_message.h"

namespace tallyo::platform {

std::string SystemMessage(DWORD error) {
  char* text = nullptr;
  // ALLOCATE_BUFFER stores a new buffer's address in text, hence the cast.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 && text != nullptr ? std::string(text, length) : std::string();
  // Null after a failed lookup, which LocalFree accepts.
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  // Text trimmed to nothing also becomes the number.
  return message.empty() ? "error " + std::to_string(error) : message;
}

}  // namespace tallyo::platform
