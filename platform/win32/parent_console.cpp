#include <cstdio>

#include "platform/platform.h"
#include "platform/win32/windows_api.h"

namespace tallyo::platform {

namespace {

// A handle the program was given that leads somewhere: a console, a file or
// a pipe. A program of the Windows subsystem started from Explorer or from
// a console without redirection gets none.
bool Usable(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void UseParentConsole() {
  const bool input = Usable(STD_INPUT_HANDLE);
  const bool output = Usable(STD_OUTPUT_HANDLE);
  const bool errors = Usable(STD_ERROR_HANDLE);
  if ((input && output && errors) || !::AttachConsole(ATTACH_PARENT_PROCESS)) {
    return;
  }
  // Redirected streams stay where the parent sent them; only the missing
  // ones are opened on the parent's console.
  if (!output) {
    std::FILE* ignored = std::freopen("CONOUT$", "w", stdout);
    static_cast<void>(ignored);
  }
  if (!errors) {
    std::FILE* ignored = std::freopen("CONOUT$", "w", stderr);
    static_cast<void>(ignored);
  }
  if (!input) {
    std::FILE* ignored = std::freopen("CONIN$", "r", stdin);
    static_cast<void>(ignored);
  }
}

}  // namespace tallyo::platform
