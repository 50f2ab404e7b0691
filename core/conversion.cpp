#include "core/conversion.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

#include "core/errors.h"
#include "core/paths.h"
#include "core/scope_exit.h"

namespace tallyo {

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The external run repaints the windows at least this often while it waits.
constexpr milliseconds kExternalRepaintInterval{50};

struct TransferTexts {
  std::string_view mode;
  std::string_view success;
  std::string_view failure;
};
constexpr TransferTexts kToPdb{"1", "Transfer completed to PDB", "Output file not created"};
constexpr TransferTexts kToCsv{"2", "Transfer completed to CSV", "CSV Output file not created"};

// A time limit as a user reads it: "30 seconds", "1 second", "250 milliseconds".
std::string LimitText(milliseconds limit) {
  if (limit.count() % 1000 != 0) {
    return std::to_string(limit.count()) + (limit.count() == 1 ? " millisecond" : " milliseconds");
  }
  const auto seconds = limit.count() / 1000;
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// What is wrong with how a program ended, or the empty text when it ended by
// itself with exit code 0 (or the system no longer says how).
std::string EndFailure(const ProgramEnd& end) {
  switch (end.way) {
    case ProgramEnd::Way::Exited:
      return end.code == 0 ? std::string() : "exited with code " + std::to_string(end.code);
    case ProgramEnd::Way::Killed: {
      // A signal on POSIX is a small number; an exception code on Windows
      // is a large one, read in hexadecimal.
      if (end.code < 0x10000) {
        return "ended by signal " + std::to_string(end.code);
      }
      static constexpr char kDigits[] = "0123456789ABCDEF";
      std::string hex = "0x";
      for (int shift = 28; shift >= 0; shift -= 4) {
        hex += kDigits[(end.code >> shift) & 0xF];
      }
      return "crashed with code " + hex;
    }
    case ProgramEnd::Way::Running:
    case ProgramEnd::Way::Unknown:
      break;
  }
  return std::string();
}

}  // namespace

Conversion::Conversion(FileSystem& files, ProgramLauncher& launcher, UserInterface& ui,
                       ProgramPlace place)
    : files_(files), launcher_(launcher), windows_(ui), ui_(&ui), place_(std::move(place)) {}

std::string Conversion::OwnName(std::string_view name) const {
  return NameInDir(place_.appDir, place_.style, name);
}

ProjectWalk WalkOf(const std::vector<TProjectRow>& projects) {
  return [&projects](const std::function<bool(const ListedProject&)>& visit) {
    for (const TProjectRow& project : projects) {
      if (!visit({project[colName], project[colKind], project[colSource], project[colDest]})) {
        return;
      }
    }
  };
}

ProjectWalk WalkOf(const ProjectTable& table) {
  return [&table](const std::function<bool(const ListedProject&)>& visit) {
    for (int row = 1; row < table.RowCount(); ++row) {
      if (!visit({table.Cells(colName, row), table.Cells(colKind, row), table.Cells(colSource, row),
                  table.Cells(colDest, row)})) {
        return;
      }
    }
  };
}

void Conversion::ConvertProject(const TProjectRow& project, const std::string& palmName,
                                const ProjectWalk& list) {
  RunAsOne(windows_, [&] { ConvertWithinRun(project, palmName, list); });
}

bool Conversion::RunAsOne(UserInterface& ui, const std::function<void()>& body) {
  // The temporary files have fixed names, so a second run must not start
  // while the first one waits and keeps the windows alive.
  if (running_) {
    return false;
  }
  running_ = true;
  ui_ = &ui;
  const AtScopeEnd done([this] {
    ui_ = &windows_;
    running_ = false;
  });
  body();
  return true;
}

void Conversion::ConvertWithinRun(const TProjectRow& project, const std::string& palmName,
                                  const ProjectWalk& list) {
  cancelled_ = false;
  externalFailure_.clear();
  fileProblem_.clear();
  // The row may change while the run waits; everything below works on what
  // the project held when the button was pressed, and on that project only.
  const TProjectRow pressed = project;
  const std::string pressedPalmName = palmName;
  runningProject_ = pressed;
  list_ = list;
  const AtScopeEnd forget([this] { list_ = {}; });
  const std::string& kind = pressed[colKind];
  if (kind == pkCsvToPdb || kind == pkPdbToCsv) {
    RunConvertorProject(pressed, pressedPalmName);
  } else if (kind == pkExternal) {
    RunExternalProject(pressed);
  }
}

void Conversion::RunConvertorProject(const TProjectRow& project, const std::string& palmName) {
  const std::string kind = project[colKind];
  const std::string source = project[colSource];
  const std::string destination = project[colDest];
  // The .ifo file lies beside the project's CSV file.
  if (kind == pkCsvToPdb) {
    ConvertCsvToPdb(source, destination, IfoPathFor(source, place_.style), palmName);
  } else if (kind == pkPdbToCsv) {
    ConvertPdbToCsv(source, destination, IfoPathFor(destination, place_.style));
  }
}

bool Conversion::ConvertCsvToPdb(const std::string& source, const std::string& destination,
                                 const std::string& ifoPath, const std::string& palmName) {
  return Transfer(kToPdb.mode, source, destination, ifoPath, palmName);
}

bool Conversion::ConvertPdbToCsv(const std::string& source, const std::string& destination,
                                 const std::string& ifoPath) {
  // Mode "2" takes no Palm name.
  return Transfer(kToCsv.mode, source, destination, ifoPath, std::string());
}

bool Conversion::Transfer(std::string_view mode, const std::string& source,
                          const std::string& destination, const std::string& ifoPath,
                          const std::string& palmName) {
  const TransferTexts& texts = mode == kToPdb.mode ? kToPdb : kToCsv;
  const std::string directory = SplitPath(destination, place_.style).directoryPart;

  if (!files_.IsFile(source)) {
    NoteFileProblem(source);
    ui_->ShowMessage("The source file does not exist");
    return false;
  }
  if (!ConvertorPresent()) {
    ui_->ShowMessage("Jconv5.exe not found!");
    return false;
  }
  // The run replaces the destination; when it is the source under any name,
  // that would replace the user's only copy.
  if (files_.SameFile(source, destination)) {
    ui_->ShowMessage("The source and the destination are the same file");
    return false;
  }
  if (const std::string refusal = OwnFileRefusal(mode, source, destination, ifoPath);
      !refusal.empty()) {
    ui_->ShowMessage(refusal);
    return false;
  }
  if (!MayReplace(destination)) {
    return false;
  }
  if (!files_.IsDirectory(directory)) {
    ui_->ShowMessage("Destination directory Had to be created");
    if (directory.empty()) {
      // A bare file name has no directory to create; the command ends here,
      // before anything is deleted or run.
      throw TallyoError("Unable to create directory");
    }
    // Not tested: a directory that could not be made gives no output, and
    // the verdict below says so.
    files_.CreateDirectories(directory);
  }
  // The destination stays as it is until a complete new output replaces it:
  // a run that fails, is cancelled or ends in a log leaves the last good
  // output where it was.
  ClearErrorLog(directory);

  bool made = RunConvertorIn(directory, std::string(mode), source, destination, ifoPath, palmName);
  if (cancelled_) {
    // What the stopped convertor left is gone; its log is no verdict.
    files_.Remove(directory + std::string(kErrorLogName));
    ui_->ShowMessage(std::string(kCancelledMessage));
    return false;
  }

  // A log means the conversion failed: its output was not taken.
  if (ReportErrorLog(directory)) {
    made = false;
  }
  // A PDB to CSV run also gives the database's field description, staged
  // like the output; it goes beside the CSV unless one is there already.
  const std::string stagedIfo = StagedName(kIfoTmpName);
  if (mode == kToCsv.mode && made && !files_.Exists(ifoPath) && files_.IsFile(stagedIfo)) {
    files_.Copy(stagedIfo, ifoPath);
  }
  // The verdict is about this run: whether it made a new output, not
  // whether an older one is still there.
  if (made) {
    ui_->ShowResult(UserInterface::ResultType::Information, std::string(texts.success));
    return true;
  }
  ui_->ShowResult(UserInterface::ResultType::Error, std::string(texts.failure));
  return false;
}

void Conversion::ClearErrorLog(const std::string& directory) {
  files_.Remove(directory + std::string(kErrorLogName));
}

bool Conversion::ConvertorPresent() {
  return files_.IsFile(OwnName(kConvertorName));
}

std::string Conversion::StagedName(std::string_view name) const {
  // The staging files are named through the short form of the working
  // folder, which holds no blanks on systems that have one.
  // When the system gives no short form, the long one still names the
  // working folder; an empty text would put the files in the root.
  std::string shortDir = files_.ShortForm(place_.workingFolder);
  if (shortDir.empty()) {
    shortDir = place_.workingFolder;
  }
  return NameInDir(shortDir, place_.style, name);
}

void Conversion::NoteFileProblem(const std::string& path) {
  const std::string why = files_.LastFailure();
  fileProblem_ = path + ": " + (why.empty() ? std::string("failed") : why);
}

bool Conversion::MayReplace(const std::string& destination) {
  if (!list_) {
    return true;
  }
  const std::optional<FileSystem::FileStamp> target = files_.StampOf(destination);
  if (!target || !files_.IsFile(destination)) {
    return true;
  }
  // One stat a file of the list: the same file is the same file on the same
  // volume, under whatever name, link or spelling.
  auto isTarget = [&](std::string_view path) {
    if (path.empty()) {
      return false;
    }
    const std::string name(path);
    if (name == destination) {
      return true;
    }
    const std::optional<FileSystem::FileStamp> stamp = files_.StampOf(name);
    return stamp && stamp->volume == target->volume && stamp->file == target->file;
  };
  std::string owner;
  std::string role;
  bool runningSeen = false;
  list_([&](const ListedProject& project) {
    // The running project is in the list too; its own files are its own.
    if (!runningSeen && project.name == runningProject_[colName] &&
        project.kind == runningProject_[colKind] && project.source == runningProject_[colSource] &&
        project.destination == runningProject_[colDest]) {
      runningSeen = true;
      return true;
    }
    std::string ifo;
    if (project.kind == pkCsvToPdb || project.kind == pkPdbToCsv) {
      const std::string_view csv =
          project.kind == pkCsvToPdb ? project.source : project.destination;
      try {
        ifo = IfoPathFor(csv, place_.style);
      } catch (const PathTooLongError&) {
        // A path too long to have a field description beside it.
      }
    }
    if (isTarget(project.source)) {
      role = "source";
    } else if (isTarget(ifo)) {
      role = "field description";
    } else if (isTarget(project.destination)) {
      role = "destination";
    } else {
      return true;
    }
    owner = std::string(project.name);
    return false;
  });
  if (role.empty()) {
    return true;
  }
  return ui_->Ask(destination + " is the " + role + " of the project \"" + owner + "\".",
                  "Replace it?");
}

std::string Conversion::OwnFileRefusal(std::string_view mode, const std::string& source,
                                       const std::string& destination, const std::string& ifoPath) {
  // The staging files are cleared before every run: a source, destination or
  // field description that is one of them would be gone before it is read.
  const std::pair<std::string_view, const std::string*> named[] = {
      {"The source ", &source},
      {"The destination ", &destination},
      {"The field description ", &ifoPath}};
  for (std::string_view staging : {kInputTmpName, kOutTmpName, kIfoTmpName}) {
    const std::string staged = StagedName(staging);
    for (const auto& [role, path] : named) {
      if (!path->empty() && files_.SameFile(*path, staged)) {
        return std::string(role) + *path + " is one of Tallyo's staging files";
      }
    }
  }
  // The field description of the CSV file is an input of the run that its
  // output must not replace, and in the other direction the description the
  // run writes beside the CSV must not be the source.
  if (mode == kToPdb.mode && !ifoPath.empty() && files_.SameFile(destination, ifoPath)) {
    return "The destination " + destination + " is the field description of the source";
  }
  if (mode == kToCsv.mode && !ifoPath.empty() && files_.SameFile(ifoPath, source)) {
    return "The field description of the destination, " + ifoPath + ", is the source";
  }
  return std::string();
}

bool Conversion::RunConvertor(const std::string& mode, const std::string& source,
                              const std::string& destination, const std::string& ifoPath,
                              const std::string& palmName) {
  return RunConvertorIn(SplitPath(destination, place_.style).directoryPart, mode, source,
                        destination, ifoPath, palmName);
}

bool Conversion::RunConvertorIn(const std::string& directory, const std::string& mode,
                                const std::string& source, const std::string& destination,
                                const std::string& ifoPath, const std::string& palmName) {
  ui_->ShowProgress(mode == kToPdb.mode ? UserInterface::ProgressPanel::Exporting
                                        : UserInterface::ProgressPanel::Importing);

  const std::string input = StagedName(kInputTmpName);
  const std::string ifo = StagedName(kIfoTmpName);
  const std::string output = StagedName(kOutTmpName);

  const bool staged = Stage(source, ifoPath, input, ifo, output);

  Command command;
  command.program = OwnName(kConvertorName);
  if (mode == kToPdb.mode) {
    command.arguments = {mode, input, output, palmName, ifo};
  } else {
    command.arguments = {mode, input, output, ifo};
  }
  // The convertor writes its log into its current directory, which must be
  // the destination's directory, where the log is looked for.
  command.currentDirectory = directory;
  command.priority = Priority::High;
  command.inheritHandles = false;
  // Cancel ends the convertor together with whatever it started.
  command.terminateWithChildren = true;

  bool cancelled = false;
  // Whether the convertor came to its own end: only then is out.tmp its
  // output. One that crashed or was killed left part of it at most, and
  // one that never started none at all.
  bool finished = false;
  if (staged) {
    if (std::unique_ptr<RunningProgram> program = launcher_.Start(command)) {
      // No time limit: the convertor ends by itself, unless the user
      // cancels. Between looks the windows stay alive and the process
      // sleeps instead of spinning.
      while (!program->WaitFor(kConvertorLook)) {
        ui_->WaitForEvents(kConvertorPollInterval);
        if (ui_->CancelRequested()) {
          cancelled = true;
          Stop(*program);
          break;
        }
      }
      // A press that came after the last look at the events would otherwise
      // reach the result box, or start another run, once this one has ended.
      ui_->DropPendingInput();
      if (!cancelled) {
        finished = program->HowEnded().way != ProgramEnd::Way::Killed;
        // What the convertor left running would go on writing beside the
        // destination; it ends with the convertor.
        program->Terminate();
      }
    }
  }
  ui_->HideProgress();

  if (cancelled) {
    // Nothing of a stopped run stays: no partial output, no staging file.
    cancelled_ = true;
    files_.Remove(input);
    files_.Remove(output);
    files_.Remove(output + std::string(kConvertorPartSuffix));
    files_.Remove(ifo);
    return false;
  }
  // Only a convertor that started from fresh staging files, ended by itself
  // and left no log has an output of its own. It replaces the destination in
  // one step, so that a copy that fails half-way leaves the previous
  // destination whole.
  bool made = false;
  if (staged && finished && files_.IsFile(output) &&
      !files_.IsFile(directory + std::string(kErrorLogName))) {
    made = files_.ReplaceWithCopy(output, destination);
    if (!made) {
      NoteFileProblem(destination);
    }
  }
  files_.Remove(input);
  files_.Remove(output);
  return made;
}

bool Conversion::Stage(const std::string& source, const std::string& ifoPath,
                       const std::string& input, const std::string& ifo,
                       const std::string& output) {
  // Files of an earlier run, killed before it cleared up, must never pass
  // for this run's input, output or field description (a CSV without an
  // .ifo would otherwise get the one of an unrelated run).
  for (const std::string* name : {&input, &output, &ifo}) {
    files_.Remove(*name);
    if (files_.Exists(*name)) {
      return false;
    }
  }
  if (!files_.Copy(source, input)) {
    NoteFileProblem(source);
    return false;
  }
  // A CSV may come without an .ifo; one that is there must reach the
  // convertor.
  if (files_.Copy(ifoPath, ifo)) {
    return true;
  }
  if (files_.IsFile(ifoPath)) {
    // The copy's reason: a test that finds the file changes none.
    NoteFileProblem(ifoPath);
    return false;
  }
  return true;
}

void Conversion::RunExternalProject(const TProjectRow& project) {
  const std::string program = project[colConvertor];
  const std::string argument1 = project[colSource];
  const std::string argument2 = project[colDest];
  if (project[colKind] != pkExternal) {
    return;
  }
  CallExternal(program, argument1, argument2);
}

void Conversion::CallExternal(const std::string& program, const std::string& argument1,
                              const std::string& argument2) {
  // Argument 2 is handed to the program as it stands and need not be a path
  // at all: one too long to be a path has no directory to look for a log in,
  // and the program runs all the same.
  const bool logLookedFor = argument2.size() <= place_.style.maxPathBytes;
  const std::string logDirectory =
      logLookedFor ? SplitPath(argument2, place_.style).directoryPart : std::string();
  if (!files_.IsFile(program)) {
    ui_->ShowMessage("External Convertor not found!");
    return;
  }
  // Nothing clears this log before an external run; one that the run did
  // not write is an earlier run's, stays where it is and is not shown.
  const std::string logPath = logDirectory + std::string(kErrorLogName);
  const std::optional<FileSystem::FileStamp> before =
      logLookedFor ? files_.StampOf(logPath) : std::nullopt;
  const std::optional<FileSystem::FileStamp> outputBefore =
      logLookedFor ? files_.StampOf(argument2) : std::nullopt;
  RunExternalProgram(program, argument1, argument2);
  if (cancelled_) {
    // The program's output is argument 2: what the stopped program made
    // there goes, and so does a log it made. A file that was there when the
    // run started is the user's and stays, also when the program wrote to
    // it; the user is told that it may be incomplete.
    bool outputChanged = false;
    if (logLookedFor) {
      outputChanged = RemoveIfCreated(argument2, outputBefore);
      RemoveIfCreated(logPath, before);
    }
    std::string message(kCancelledMessage);
    if (outputChanged) {
      message += "; " + argument2 +
                 " was there before the run and is kept, but the stopped program may have left it "
                 "incomplete";
    }
    ui_->ShowMessage(message);
    return;
  }
  if (!logLookedFor) {
    return;
  }
  const std::optional<FileSystem::FileStamp> after = files_.StampOf(logPath);
  if (before && after && *before == *after) {
    return;
  }
  ReportErrorLog(logDirectory);
}

void Conversion::RunExternalProgram(const std::string& program, const std::string& argument1,
                                    const std::string& argument2) {
  externalFailure_.clear();
  ui_->ShowProgress(UserInterface::ProgressPanel::WaitingForExternal);

  Command command;
  command.program = program;
  // Always two arguments, each whole, also when empty or holding blanks.
  command.arguments = {argument1, argument2};
  command.priority = Priority::Normal;
  command.inheritHandles = true;
  command.terminateWithChildren = true;

  if (std::unique_ptr<RunningProgram> running = launcher_.Start(command)) {
    // The wait takes no input, but the windows are repainted between slices.
    const Clock::time_point deadline = Clock::now() + externalTimeLimit_;
    bool ended = false;
    bool cancelled = false;
    for (;;) {
      const milliseconds left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
      if (running->WaitFor(std::clamp(left, milliseconds(0), kExternalRepaintInterval))) {
        ended = true;
        break;
      }
      if (Clock::now() >= deadline) {
        break;
      }
      // Cancel is the one input the wait takes.
      ui_->RepaintWithoutInput();
      if (ui_->CancelRequested()) {
        cancelled = true;
        break;
      }
    }
    // What arrived during the last slice would otherwise answer the warning
    // box or start another run once this one has ended.
    ui_->DropPendingInput();
    if (cancelled) {
      cancelled_ = true;
      Stop(*running);
    } else if (!ended) {
      running->Terminate();
      externalFailure_ = "ended after " + LimitText(externalTimeLimit_);
      ui_->ShowWarning("Timed out wating for conversion");
    } else {
      externalFailure_ = EndFailure(running->HowEnded());
    }
  } else {
    const std::string why = launcher_.StartFailure();
    externalFailure_ = why.empty() ? "could not start" : "could not start: " + why;
  }
  ui_->HideProgress();
}

void Conversion::Stop(RunningProgram& program) {
  program.Terminate();
  // Its files are deleted next; a program still dying could write again.
  program.WaitFor(kStoppedProgramWait);
}

bool Conversion::RemoveIfCreated(const std::string& path,
                                 const std::optional<FileSystem::FileStamp>& before) {
  const std::optional<FileSystem::FileStamp> after = files_.StampOf(path);
  if (!before) {
    if (after && files_.IsFile(path)) {
      files_.Remove(path);
    }
    return false;
  }
  return after != before;
}

bool Conversion::ReportErrorLog(const std::string& directory) {
  const std::string path = directory + std::string(kErrorLogName);
  if (!files_.IsFile(path)) {
    return false;
  }
  std::optional<std::string> text = files_.ReadAll(path);
  if (!text) {
    throw FileOpenError(path);
  }
  ui_->ShowErrorReport(*text);
  return true;
}

}  // namespace tallyo
