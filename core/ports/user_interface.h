#pragma once

#include <chrono>
#include <string>

namespace tallyo {

// What the conversion sequences show the user and how they keep the windows
// alive while a program runs. Every box is modal.
class UserInterface {
 public:
  enum class ResultType { Information, Error };
  // The progress window's three stacked panels: Panel1 "Exporting" CSV to
  // JFile, Panel2 "Importing" JFile to CSV, Panel3 "Waiting for External Program".
  enum class ProgressPanel { Exporting, Importing, WaitingForExternal };

  virtual ~UserInterface() = default;

  // Plain message: caption "Tallyo", no icon, OK.
  virtual void ShowMessage(const std::string& text) = 0;
  // Result box: caption "Information" or "Error" with its icon, OK.
  virtual void ShowResult(ResultType type, const std::string& text) = 0;
  // Warning box: caption "Warning", warning icon, OK.
  virtual void ShowWarning(const std::string& text) = 0;
  // Question box: caption "Tallyo", question icon, `text` and then
  // `question` apart from it, Yes and No with No the default (Escape and the
  // close box answer No). True for Yes.
  virtual bool Ask(const std::string& text, const std::string& question) = 0;

  // Sets the panels' visibility (Panel3, then Panel2, then Panel1), shows the
  // progress window without blocking and processes pending events once.
  virtual void ShowProgress(ProgressPanel panel) = 0;
  virtual void HideProgress() = 0;
  // A line in the progress window that says which project of several runs;
  // the empty text removes it. Only a run of several projects sets one.
  virtual void SetProgressNote(const std::string& text) { (void)text; }

  // The Error Report dialog with the log's text; returns when it is closed.
  virtual void ShowErrorReport(const std::string& logText) = 0;

  // Processes events, sleeping until one arrives or `limit` passes.
  virtual void WaitForEvents(std::chrono::milliseconds limit) = 0;
  // Repaints the windows without taking any user input: input that arrived
  // meanwhile is dropped, not kept for later.
  virtual void RepaintWithoutInput() = 0;
  // Drops the user input that arrived during a wait and has not been handled
  // yet, so that nothing the user did while a program ran is replayed once
  // the run goes on.
  virtual void DropPendingInput() = 0;

  // Whether the user has asked, since the progress window was last shown,
  // that the run stop (the progress window's Cancel). A run asks between
  // its looks at the program it waits for.
  virtual bool CancelRequested() = 0;
};

}  // namespace tallyo
