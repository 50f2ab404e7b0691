#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fixed_names.h"
#include "core/ports/file_system.h"
#include "core/ports/program_launcher.h"
#include "core/ports/user_interface.h"
#include "core/program_place.h"
#include "core/project_table.h"

namespace tallyo {

// The longest an external program may run before it is terminated.
inline constexpr std::chrono::milliseconds kExternalProgramTimeLimit{30000};
// How long the convertor wait sleeps at most before it looks at the process again.
inline constexpr std::chrono::milliseconds kConvertorPollInterval{50};
// How long each look at the convertor waits for it to end before the windows
// get their turn: a convertor that is done at once costs no poll interval.
inline constexpr std::chrono::milliseconds kConvertorLook{10};
// How long a cancelled program is given to be gone before its files are
// deleted.
inline constexpr std::chrono::milliseconds kStoppedProgramWait{5000};
// What the user is told when a run ends by Cancel.
inline constexpr std::string_view kCancelledMessage = "Conversion cancelled";

// What a run looks at of each project of its list, to tell which files
// another project owns: the cells as they stand, valid while the walk runs.
struct ListedProject {
  std::string_view name;
  std::string_view kind;
  std::string_view source;
  std::string_view destination;
};
// Calls `visit` for every project of the list a run belongs to, the running
// one among them, in list order, until `visit` answers false. Empty: the run
// knows no list.
using ProjectWalk = std::function<void(const std::function<bool(const ListedProject&)>& visit)>;
// A walk over these projects, or over a table's project rows.
ProjectWalk WalkOf(const std::vector<TProjectRow>& projects);
ProjectWalk WalkOf(const ProjectTable& table);

// The conversion sequences: the convertor run, the CSV and PDB transfers,
// the external program run and the Convert File command.
class Conversion {
 public:
  Conversion(FileSystem& files, ProgramLauncher& launcher, UserInterface& ui, ProgramPlace place);

  // Convert File for one project: the row and the Palm name are read once,
  // when the button is pressed. Does nothing while a run is in progress.
  // `list` is the project list the project belongs to: before the run
  // replaces a file that another project of it owns, the user is asked.
  void ConvertProject(const TProjectRow& project, const std::string& palmName,
                      const ProjectWalk& list = {});
  // Whether a run is under way: a Convert File, or a whole Convert All.
  bool RunInProgress() const { return running_; }
  // Runs `body` as the one run under way, with everything the sequences show
  // within it told to `ui` instead of the windows: Convert All runs all its
  // projects inside one. Does nothing and answers false while a run is in
  // progress.
  bool RunAsOne(UserInterface& ui, const std::function<void()>& body);
  // One project as Convert File runs it, inside the run RunAsOne holds.
  void ConvertWithinRun(const TProjectRow& project, const std::string& palmName,
                        const ProjectWalk& list = {});
  // The port of the windows, which the sequences use outside RunAsOne.
  UserInterface& Windows() const { return windows_; }
  // Whether the last run was ended by the user's Cancel.
  bool Cancelled() const { return cancelled_; }
  // Why the last external program failed although its run shows nothing
  // ("could not start: ...", "exited with code 1", "ended after 30
  // seconds"), or the empty text. Convert File keeps silent about it; Convert
  // All and the command line count such a run as failed.
  const std::string& ExternalFailure() const { return externalFailure_; }
  // The file behind the last convertor run's failure and the system's reason,
  // "PATH: Permission denied", or the empty text. The boxes keep their own
  // texts; Convert All and the command line add this to them.
  const std::string& FileProblem() const { return fileProblem_; }

  // Kinds "1" and "2".
  void RunConvertorProject(const TProjectRow& project, const std::string& palmName);
  bool ConvertCsvToPdb(const std::string& source, const std::string& destination,
                       const std::string& ifoPath, const std::string& palmName);
  bool ConvertPdbToCsv(const std::string& source, const std::string& destination,
                       const std::string& ifoPath);
  // Deletes directory + "jconv5.err"; the directory ends in a separator or is empty.
  void ClearErrorLog(const std::string& directory);
  bool ConvertorPresent();
  // True when the run put a new output at the destination: the convertor
  // started from fresh staging files, wrote out.tmp and left no log.
  bool RunConvertor(const std::string& mode, const std::string& source,
                    const std::string& destination, const std::string& ifoPath,
                    const std::string& palmName);

  // Kind "3".
  void RunExternalProject(const TProjectRow& project);
  void CallExternal(const std::string& program, const std::string& argument1,
                    const std::string& argument2);
  void RunExternalProgram(const std::string& program, const std::string& argument1,
                          const std::string& argument2);
  void SetExternalTimeLimit(std::chrono::milliseconds limit) { externalTimeLimit_ = limit; }

  // Shows directory + "jconv5.err" in the Error Report when it is a file.
  // Throws FileOpenError when it exists but cannot be opened.
  bool ReportErrorLog(const std::string& directory);

 private:
  std::string OwnName(std::string_view name) const;
  // A staging file's name: in the short form of the working folder.
  std::string StagedName(std::string_view name) const;
  // Clears the three staging files and copies the source and its .ifo into
  // them. False when a leftover stays or what is there cannot be copied.
  bool Stage(const std::string& source, const std::string& ifoPath, const std::string& input,
             const std::string& ifo, const std::string& output);
  // RunConvertor with the destination's directory already known.
  bool RunConvertorIn(const std::string& directory, const std::string& mode,
                      const std::string& source, const std::string& destination,
                      const std::string& ifoPath, const std::string& palmName);
  // Ends a program the user cancelled, with its children, and waits a while
  // for it to be gone.
  void Stop(RunningProgram& program);
  // Deletes the file at `path` when the stopped run made it: nothing stood
  // under that name when the run started (`before`). A file that was there
  // stays; answers whether it changed since, and so may be incomplete.
  bool RemoveIfCreated(const std::string& path, const std::optional<FileSystem::FileStamp>& before);
  // Whether the run may replace `destination`: yes, unless it is an existing
  // file that another project of the list owns (its source, its field
  // description or its destination) and the user says No when asked.
  bool MayReplace(const std::string& destination);
  // Notes `path` and why the file step that just failed on it did.
  void NoteFileProblem(const std::string& path);
  // Why a transfer must not run with these files, or the empty text: one of
  // them is a staging file, or the output would replace the field
  // description the run reads or be written over the source.
  std::string OwnFileRefusal(std::string_view mode, const std::string& source,
                             const std::string& destination, const std::string& ifoPath);
  // The sequence both transfers share; mode "1" or "2" picks the texts.
  bool Transfer(std::string_view mode, const std::string& source, const std::string& destination,
                const std::string& ifoPath, const std::string& palmName);

  FileSystem& files_;
  ProgramLauncher& launcher_;
  // The windows' port, and the one the sequences tell: the windows', or the
  // one a RunAsOne was given.
  UserInterface& windows_;
  UserInterface* ui_;
  ProgramPlace place_;
  std::chrono::milliseconds externalTimeLimit_ = kExternalProgramTimeLimit;
  bool running_ = false;
  bool cancelled_ = false;
  std::string externalFailure_;
  std::string fileProblem_;
  // The project that runs and its list, while a run is under way.
  TProjectRow runningProject_;
  ProjectWalk list_;
};

}  // namespace tallyo
