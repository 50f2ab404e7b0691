#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/batch.h"
#include "core/comma_text.h"
#include "core/console_commands.h"
#include "core/conversion.h"
#include "platform/platform.h"
#include "sleeping_user_interface.h"

namespace tallyo::testing {

// The three ways a user runs a project: Convert File in the main window,
// Convert All, and `tallyo --convert NAME` on the command line.
enum class RunPath { ConvertFile, ConvertAll, CommandLine };

inline const char* RunPathName(RunPath path) {
  switch (path) {
    case RunPath::ConvertFile:
      return "ConvertFile";
    case RunPath::ConvertAll:
      return "ConvertAll";
    case RunPath::CommandLine:
      return "CommandLine";
  }
  return "Unknown";
}

// Every case of a table run each of the three ways, named "<case>_<way>".
template <typename Case, std::size_t N>
auto OnEveryRunPath(const Case (&cases)[N]) {
  return ::testing::Combine(
      ::testing::ValuesIn(cases),
      ::testing::Values(RunPath::ConvertFile, RunPath::ConvertAll, RunPath::CommandLine));
}

struct CaseOnRunPathName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return std::string(std::get<0>(info.param).name) + "_" + RunPathName(std::get<1>(info.param));
  }
};

// What one project's run came to, whichever way it ran.
struct PathResult {
  bool succeeded = false;
  // What the user was told, one text each: the events of the user port for
  // Convert File, the project's notes for Convert All, the printed lines for
  // the command line.
  std::vector<std::string> told;
  // The command line's exit code; 0 on the other ways.
  int exitCode = 0;

  bool Told(const std::string& text) const {
    return std::any_of(told.begin(), told.end(), [&text](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  }
};

inline std::ostream& operator<<(std::ostream& out, const PathResult& result) {
  out << (result.succeeded ? "succeeded" : "failed") << " (exit " << result.exitCode << ")";
  for (const std::string& line : result.told) {
    out << "\n  " << line;
  }
  return out;
}

// Runs project `index` of `list` one of the three ways, on the real file
// system and process layer, with the program's directory `appDir` as its
// working folder too. Convert All runs the whole list and answers the
// outcome of that project. The command line finds the list in gridz.tlp,
// written here first.
class PathRunner {
 public:
  explicit PathRunner(std::string appDir) : appDir_(std::move(appDir)) {}

  SleepingUserInterface ui;
  // Extra arguments of --convert before the project's name.
  std::vector<std::string> convertOptions;
  // Asked while a program runs: true presses Cancel (Ctrl+C on the command
  // line).
  std::function<bool()> cancelWhen;
  // How long an external program may run.
  std::chrono::milliseconds externalTimeLimit = kExternalProgramTimeLimit;

  PathResult Run(RunPath path, const std::vector<TProjectRow>& list, std::size_t index) {
    const ProgramPlace place{appDir_, kPosixPaths, appDir_};
    const TProjectRow& project = list.at(index);
    PathResult result;
    ui.onWait = [this] {
      if (cancelWhen && cancelWhen()) {
        ui.cancelRequested = true;
      }
    };
    switch (path) {
      case RunPath::ConvertFile: {
        Conversion conversion(*files_, *launcher_, ui, place);
        conversion.SetExternalTimeLimit(externalTimeLimit);
        const std::size_t first = ui.events.size();
        conversion.ConvertProject(project, project[colPalmName], WalkOf(list));
        result.told.assign(ui.events.begin() + static_cast<std::ptrdiff_t>(first), ui.events.end());
        result.succeeded =
            !result.told.empty() && result.told.back().rfind("information: ", 0) == 0;
        break;
      }
      case RunPath::ConvertAll: {
        Conversion conversion(*files_, *launcher_, ui, place);
        conversion.SetExternalTimeLimit(externalTimeLimit);
        BatchConversion batch(conversion);
        const std::vector<ProjectOutcome> outcomes = batch.Run(list);
        const ProjectOutcome& outcome = outcomes.at(index);
        for (const CollectedNote& note : outcome.notes) {
          result.told.push_back(std::string(NoteLabel(note.kind)) + ": " + note.text);
        }
        result.succeeded = outcome.verdict == Verdict::Success;
        break;
      }
      case RunPath::CommandLine: {
        const std::string listFile = appDir_ + "/gridz.tlp";
        {
          std::ofstream out(listFile, std::ios::binary | std::ios::trunc);
          for (const TProjectRow& row : list) {
            out << ItemsToCommaText(TextList(row.begin(), row.end())) << "\r\n";
          }
        }
        ConsoleServices services{*files_,  *launcher_, place,
                                 listFile, cancelWhen, externalTimeLimit};
        std::vector<std::string> arguments = {"--convert"};
        arguments.insert(arguments.end(), convertOptions.begin(), convertOptions.end());
        arguments.push_back(project[colName]);
        std::ostringstream out;
        std::ostringstream err;
        result.exitCode =
            RunConsoleRequest(ParseCommandLine(arguments), "tallyo", services, out, err);
        std::istringstream lines(out.str() + err.str());
        for (std::string line; std::getline(lines, line);) {
          result.told.push_back(line);
        }
        result.succeeded = result.exitCode == kExitSuccess;
        break;
      }
    }
    return result;
  }

 private:
  std::string appDir_;
  std::unique_ptr<FileSystem> files_ = platform::MakeFileSystem();
  std::unique_ptr<ProgramLauncher> launcher_ = platform::MakeProgramLauncher();
};

}  // namespace tallyo::testing
