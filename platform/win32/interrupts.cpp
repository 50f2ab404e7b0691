#include <atomic>

#include "platform/platform.h"
#include "platform/win32/windows_api.h"

namespace tallyo::platform {

namespace {

std::atomic<bool> interrupted{false};

// The first Ctrl+C or Ctrl+Break is noted for the run to stop itself; a
// second one ends the process the way it always does.
BOOL WINAPI NoteInterrupt(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) {
    return FALSE;
  }
  return interrupted.exchange(true) ? FALSE : TRUE;
}

}  // namespace

void TieStartedProgramsToThisProcess() {
  // Every started program is in a job object that ends it, with whatever it
  // started, when the last handle to the job closes: at the latest when this
  // process ends, however it ends.
}

void NoteInterrupts() {
  ::SetConsoleCtrlHandler(NoteInterrupt, TRUE);
}

bool Interrupted() {
  return interrupted.load();
}

}  // namespace tallyo::platform
