/*
 * Turns what a run would show in boxes into lines on one stream, flushed after each so that they
 * appear at once. The box methods wrap their text in a CollectedNote and leave the layout to
 * PrintNote, which also prints the notes a batch has gathered, so both look alike.
 */
#include "core/console_user_interface.h"

#include <thread>

namespace tallyo {

void ConsoleUserInterface::ShowMessage(const std::string& text) {
  PrintNote(out_, {CollectedNote::Kind::Message, text});
}

void ConsoleUserInterface::ShowResult(ResultType type, const std::string& text) {
  // Every type other than Information is printed as an error.
  PrintNote(out_, {type == ResultType::Information ? CollectedNote::Kind::Information
                                                   : CollectedNote::Kind::Error,
                   text});
}

void ConsoleUserInterface::ShowWarning(const std::string& text) {
  PrintNote(out_, {CollectedNote::Kind::Warning, text});
}

bool ConsoleUserInterface::Ask(const std::string& text, const std::string& question) {
  out_ << "Question: " << text << ' ' << question << " No\n" << std::flush;
  // Conversion::MayReplace passes this answer on, so an unconfirmed replacement does not happen.
  return false;
}

void ConsoleUserInterface::ShowErrorReport(const std::string& logText) {
  PrintNote(out_, {CollectedNote::Kind::ErrorReport, logText});
}

void ConsoleUserInterface::SetProgressNote(const std::string& text) {
  // An empty text prints nothing, not even a blank line.
  if (!text.empty()) {
    out_ << text << '\n' << std::flush;
  }
}

// The sleep is not cut short by an interrupt request; a polling loop sees that when it next calls
// CancelRequested.
void ConsoleUserInterface::WaitForEvents(std::chrono::milliseconds limit) {
  // Nothing arrives on a console; the wait is the interval itself.
  std::this_thread::sleep_for(limit);
}

void PrintNote(std::ostream& out, const CollectedNote& note) {
  out << NoteLabel(note.kind) << ':';
  if (note.kind == CollectedNote::Kind::ErrorReport) {
    // LogLines supplies the closing line break itself; an empty log leaves just "Log:".
    out << '\n' << LogLines(note.text);
  } else {
    out << ' ' << note.text << '\n';
  }
  out << std::flush;
}

std::string LogLines(const std::string& logText) {
  std::string lines;
  lines.reserve(logText.size() + 1);
  for (std::size_t i = 0; i < logText.size(); ++i) {
    const char c = logText[i];
    if (c == '\r') {
      lines += '\n';
      // CR LF counts as one break, so its LF is skipped: "a\r\nb" becomes "a\nb\n", while "a\r\rb"
      // keeps its empty line.
      if (i + 1 < logText.size() && logText[i + 1] == '\n') {
        ++i;
      }
    } else {
      lines += c;
    }
  }
  if (!lines.empty() && lines.back() != '\n') {
    lines += '\n';
  }
  return lines;
}

}  // namespace tallyo
