#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "core/collecting_user_interface.h"
#include "core/ports/user_interface.h"

namespace tallyo {

// The user port without any window: each box becomes a line of text on a
// stream ("Message: ...", "Information: ...", "Error: ...", "Warning: ..."),
// the Error Report becomes "Log:" followed by the log's lines, and the
// progress window's project line is printed when it is set. Waits sleep; no
// one answers a box, so nothing ever blocks.
class ConsoleUserInterface : public UserInterface {
 public:
  explicit ConsoleUserInterface(std::ostream& out) : out_(out) {}

  void ShowMessage(const std::string& text) override;
  void ShowResult(ResultType type, const std::string& text) override;
  void ShowWarning(const std::string& text) override;
  void ShowErrorReport(const std::string& logText) override;

  // Nothing to draw.
  void ShowProgress(ProgressPanel) override {}
  void HideProgress() override {}
  void SetProgressNote(const std::string& text) override;

  void WaitForEvents(std::chrono::milliseconds limit) override;
  void RepaintWithoutInput() override {}
  // A console run takes no input that could be dropped.
  void DropPendingInput() override {}

 private:
  std::ostream& out_;
};

// A note as the console shows it: "<label>: <text>" on one line, or for a
// log "Log:" and then its lines.
void PrintNote(std::ostream& out, const CollectedNote& note);

// A log's text as lines of a console: each CR LF, lone CR or lone LF ends a
// line, and the text ends in a line break unless it is empty.
std::string LogLines(const std::string& logText);

}  // namespace tallyo
