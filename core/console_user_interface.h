#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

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
  // `interrupted` tells whether the user asked the run to stop (Ctrl+C);
  // without it nothing stops a run.
  explicit ConsoleUserInterface(std::ostream& out, std::function<bool()> interrupted = {})
      : out_(out), interrupted_(std::move(interrupted)) {}

  void ShowMessage(const std::string& text) override;
  void ShowResult(ResultType type, const std::string& text) override;
  void ShowWarning(const std::string& text) override;
  // No one answers on the console: "Question: <text> <question> No", and the
  // answer is No.
  bool Ask(const std::string& text, const std::string& question) override;
  void ShowErrorReport(const std::string& logText) override;

  // Nothing to draw.
  void ShowProgress(ProgressPanel) override {}
  void HideProgress() override {}
  void SetProgressNote(const std::string& text) override;

  void WaitForEvents(std::chrono::milliseconds limit) override;
  void RepaintWithoutInput() override {}
  // A console run takes no input that could be dropped.
  void DropPendingInput() override {}
  bool CancelRequested() override { return interrupted_ && interrupted_(); }

 private:
  std::ostream& out_;
  std::function<bool()> interrupted_;
};

// A note as the console shows it: "<label>: <text>" on one line, or for a
// log "Log:" and then its lines.
void PrintNote(std::ostream& out, const CollectedNote& note);

// A log's text as lines of a console: each CR LF, lone CR or lone LF ends a
// line, and the text ends in a line break unless it is empty.
std::string LogLines(const std::string& logText);

}  // namespace tallyo
