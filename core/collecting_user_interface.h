#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports/user_interface.h"

namespace tallyo {

// One thing a run would have shown the user in a box or in the Error Report.
struct CollectedNote {
  enum class Kind {
    Message,      // plain message
    Information,  // result box "Information"
    Error,        // result box "Error"
    Warning,      // warning box
    ErrorReport,  // the convertor's log, as the Error Report would show it
    ErrorBox,     // an error that ended the run, as the error box would say it
    Failure,      // why a run that showed nothing failed (an external program's end)
  };
  Kind kind;
  std::string text;

  bool operator==(const CollectedNote&) const = default;
};

// How a note is named where it is listed: "Message", "Information",
// "Error", "Warning", "Log", "Error box", "Failure".
std::string_view NoteLabel(CollectedNote::Kind kind);

// The user port of a run that must not stop for a box: every box and every
// Error Report is kept as a note instead of being shown. The progress window
// and the waits go on to the port of the windows, so the user still sees
// what runs and the windows stay alive.
class CollectingUserInterface : public UserInterface {
 public:
  explicit CollectingUserInterface(UserInterface& windows) : windows_(windows) {}

  void ShowMessage(const std::string& text) override;
  void ShowResult(ResultType type, const std::string& text) override;
  void ShowWarning(const std::string& text) override;
  // No one is asked: the answer is the one set beforehand, and a No is kept
  // as a Failure note with the question's text.
  bool Ask(const std::string& text, const std::string& question) override;
  void ShowErrorReport(const std::string& logText) override;
  // What every question is answered: No unless told otherwise.
  void SetAnswer(bool yes) { answerYes_ = yes; }

  void ShowProgress(ProgressPanel panel) override { windows_.ShowProgress(panel); }
  void HideProgress() override { windows_.HideProgress(); }
  void SetProgressNote(const std::string& text) override { windows_.SetProgressNote(text); }
  void WaitForEvents(std::chrono::milliseconds limit) override { windows_.WaitForEvents(limit); }
  void RepaintWithoutInput() override { windows_.RepaintWithoutInput(); }
  void DropPendingInput() override { windows_.DropPendingInput(); }
  bool CancelRequested() override { return windows_.CancelRequested(); }

  // An error that escaped the run: kept with the error box's text.
  void CollectError(const std::string& message);
  // Why a run failed that no box says so for.
  void CollectFailure(const std::string& reason);

  const std::vector<CollectedNote>& Notes() const { return notes_; }
  // The notes so far; the collection starts empty again.
  std::vector<CollectedNote> TakeNotes();

 private:
  UserInterface& windows_;
  std::vector<CollectedNote> notes_;
  bool answerYes_ = false;
};

}  // namespace tallyo
