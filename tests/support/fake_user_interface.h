#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ports/user_interface.h"

namespace tallyo::testing {

// Records what the user would have seen, one text per event, in order:
// "message: ...", "information: ...", "error: ...", "warning: ...",
// "progress: Exporting|Importing|WaitingForExternal", "progress hidden",
// "error report: <log text>", "progress note: ...", "question: <text> <question>".
class FakeUserInterface : public UserInterface {
 public:
  std::vector<std::string> events;
  int waits = 0;
  int repaints = 0;
  // The number of events recorded when pending input was dropped, once per drop.
  std::vector<std::size_t> inputDroppedAfter;
  // Runs on every WaitForEvents or RepaintWithoutInput, as the user could act then.
  std::function<void()> onWait;
  // What CancelRequested answers: the user's press of Cancel, as a test sets it.
  bool cancelRequested = false;
  // Runs while the Error Report is shown.
  std::function<void()> onErrorReport;
  // The answer to every question: Yes when true.
  bool answerYes = false;

  void ShowMessage(const std::string& text) override { events.push_back("message: " + text); }
  void ShowResult(ResultType type, const std::string& text) override {
    events.push_back((type == ResultType::Information ? "information: " : "error: ") + text);
  }
  void ShowWarning(const std::string& text) override { events.push_back("warning: " + text); }
  bool Ask(const std::string& text, const std::string& question) override {
    events.push_back("question: " + text + " " + question);
    return answerYes;
  }
  void ShowProgress(ProgressPanel panel) override {
    static const char* const names[] = {"Exporting", "Importing", "WaitingForExternal"};
    events.push_back(std::string("progress: ") + names[static_cast<int>(panel)]);
  }
  void HideProgress() override { events.push_back("progress hidden"); }
  void SetProgressNote(const std::string& text) override {
    events.push_back("progress note: " + text);
  }
  void ShowErrorReport(const std::string& logText) override {
    events.push_back("error report: " + logText);
    if (onErrorReport) {
      onErrorReport();
    }
  }
  void WaitForEvents(std::chrono::milliseconds) override {
    ++waits;
    if (onWait) {
      onWait();
    }
  }
  void RepaintWithoutInput() override {
    ++repaints;
    if (onWait) {
      onWait();
    }
  }
  void DropPendingInput() override { inputDroppedAfter.push_back(events.size()); }
  bool CancelRequested() override { return cancelRequested; }
};

}  // namespace tallyo::testing
