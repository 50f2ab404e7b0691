/*
 * Turns what a run would show in boxes into a list of notes, so that the run goes on without
 * waiting for an answer. Notes are appended in call order, and TakeNotes hands them over and
 * empties the list, which keeps the notes of one run apart from those of the next.
 */
#include "core/collecting_user_interface.h"

#include <utility>

#include "core/error_box.h"

namespace tallyo {

std::string_view NoteLabel(CollectedNote::Kind kind) {
  switch (kind) {
    case CollectedNote::Kind::Message:
      return "Message";
    case CollectedNote::Kind::Information:
      return "Information";
    case CollectedNote::Kind::Error:
      return "Error";
    case CollectedNote::Kind::Warning:
      return "Warning";
    case CollectedNote::Kind::ErrorReport:
      return "Log";
    case CollectedNote::Kind::ErrorBox:
      return "Error box";
    case CollectedNote::Kind::Failure:
      return "Failure";
  }
  return "Message";
}

void CollectingUserInterface::ShowMessage(const std::string& text) {
  notes_.push_back({CollectedNote::Kind::Message, text});
}

void CollectingUserInterface::ShowResult(ResultType type, const std::string& text) {
  // A type other than Information is kept as an Error.
  notes_.push_back({type == ResultType::Information ? CollectedNote::Kind::Information
                                                    : CollectedNote::Kind::Error,
                    text});
}

void CollectingUserInterface::ShowWarning(const std::string& text) {
  notes_.push_back({CollectedNote::Kind::Warning, text});
}

bool CollectingUserInterface::Ask(const std::string& text, const std::string&) {
  // Only a No leaves a note; a Yes is answered without a trace.
  if (!answerYes_) {
    notes_.push_back({CollectedNote::Kind::Failure, text});
  }
  return answerYes_;
}

void CollectingUserInterface::ShowErrorReport(const std::string& logText) {
  notes_.push_back({CollectedNote::Kind::ErrorReport, logText});
}

void CollectingUserInterface::CollectError(const std::string& message) {
  // Keeps the text that ErrorBoxText makes of the message, not the bare message.
  notes_.push_back({CollectedNote::Kind::ErrorBox, ErrorBoxText(message)});
}

void CollectingUserInterface::CollectFailure(const std::string& reason) {
  notes_.push_back({CollectedNote::Kind::Failure, reason});
}

std::vector<CollectedNote> CollectingUserInterface::TakeNotes() {
  std::vector<CollectedNote> taken = std::move(notes_);
  // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly for
  // the next notes.
  notes_.clear();
  return taken;
}

}  // namespace tallyo
