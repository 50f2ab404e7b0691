#pragma once

#include <optional>
#include <vector>

#include "ui/file_chooser.h"

namespace tallyo::testing {

// Answers every file chooser from a script of choices, in order, and records
// what each chooser would have shown; a chooser past the script is cancelled.
class ChooserScript {
 public:
  ChooserScript() {
    FileChooser::SetAnswerForTests([this](const FileChooser::Request& request) {
      requests.push_back(request);
      std::optional<FileChooser::Choice> answer;
      if (!answers.empty()) {
        answer = answers.front();
        answers.erase(answers.begin());
      }
      return answer;
    });
  }
  ~ChooserScript() { FileChooser::SetAnswerForTests({}); }
  ChooserScript(const ChooserScript&) = delete;
  ChooserScript& operator=(const ChooserScript&) = delete;

  std::vector<std::optional<FileChooser::Choice>> answers;
  std::vector<FileChooser::Request> requests;
};

}  // namespace tallyo::testing
