/*
 * Starts the opener, then alternates short waits with repaints until it ends or the patience runs
 * out, and reduces the outcome to one answer.
 */
#include "core/folder_opener.h"

#include <memory>

namespace tallyo {

namespace {

// The windows are repainted at least this often while the opener runs.
constexpr std::chrono::milliseconds kRepaintInterval{50};

}  // namespace

bool OpenFolderWith(ProgramLauncher& launcher, UserInterface& ui, const std::string& opener,
                    const std::string& folder, std::chrono::milliseconds patience) {
  Command command;
  command.program = opener;
  command.arguments = {folder};
  const std::unique_ptr<RunningProgram> running = launcher.Start(command);
  if (!running) {
    return false;
  }
  // Counts 50 ms a look, leaving out repaint time: 5000 ms allows 100 looks, and zero patience
  // none, so a started opener then counts as success.
  for (std::chrono::milliseconds waited{0}; waited < patience; waited += kRepaintInterval) {
    if (running->WaitFor(kRepaintInterval)) {
      const ProgramEnd end = running->HowEnded();
      return end.way == ProgramEnd::Way::Exited && end.code == 0;
    }
    ui.RepaintWithoutInput();
  }
  return true;
}

}  // namespace tallyo
