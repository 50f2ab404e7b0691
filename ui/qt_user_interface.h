#pragma once

#include <chrono>
#include <string>

#include "core/ports/user_interface.h"

namespace tallyo {

struct WindowReferences;

// The user port on Qt: the boxes go through ui/message_boxes, the progress
// window and the Error Report are the program's progDlg and
// ConvErrorDialog. Boxes stand over the main window once it exists.
class QtUserInterface : public UserInterface {
 public:
  explicit QtUserInterface(WindowReferences& windows) : windows_(windows) {}

  void ShowMessage(const std::string& text) override;
  void ShowResult(ResultType type, const std::string& text) override;
  void ShowWarning(const std::string& text) override;
  bool Ask(const std::string& text, const std::string& question) override;

  void ShowProgress(ProgressPanel panel) override;
  void HideProgress() override;

  void ShowErrorReport(const std::string& logText) override;

  // Sleeps in the event loop until an event arrives or `limit` passes, and
  // processes what arrived; it never spins.
  void WaitForEvents(std::chrono::milliseconds limit) override;
  // Processes pending events and drops the user input among them: the
  // windows are repainted, clicks and keys are lost.
  void RepaintWithoutInput() override;
  void DropPendingInput() override;
  // The progress window's Cancel button or Escape.
  bool CancelRequested() override;
  void SetProgressNote(const std::string& text) override;

 private:
  WindowReferences& windows_;
};

}  // namespace tallyo
