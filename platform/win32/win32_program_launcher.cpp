#include "platform/win32/win32_program_launcher.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/command_line.h"
#include "platform/win32/system_message.h"
#include "platform/win32/windows_api.h"

namespace tallyo::platform {

namespace {

// What CreateProcessA is given: the file to run and its command line.
struct Launch {
  std::string applicationName;
  std::string commandLine;
};

// The command interpreter of the system directory, never one that happens
// to lie in the current directory.
std::string CommandInterpreter() {
  char directory[MAX_PATH];
  const UINT length = GetSystemDirectoryA(directory, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return std::string();
  }
  return std::string(directory, length) + "\\cmd.exe";
}

std::optional<Launch> LaunchFor(const Command& command) {
  if (command.program.empty()) {
    return std::nullopt;
  }
  if (!IsBatchFile(command.program)) {
    std::optional<std::string> line = CrtCommandLine(command.program, command.arguments);
    if (!line) {
      return std::nullopt;
    }
    return Launch{command.program, std::move(*line)};
  }
  // A batch file runs in the command interpreter, which splits its line by
  // rules of its own. /d skips the AutoRun commands of the registry, /v:off
  // keeps '!' plain, and /s makes the interpreter take everything between the
  // first and last quote after /c as the command, as it stands.
  std::optional<std::string> batchLine = BatchCommandLine(command.program, command.arguments);
  const std::string interpreter = CommandInterpreter();
  if (!batchLine || interpreter.empty()) {
    return std::nullopt;
  }
  return Launch{interpreter, "\"" + interpreter + "\" /d /v:off /s /c \"" + *batchLine + "\""};
}

}  // namespace

std::unique_ptr<RunningProgram> Win32ProgramLauncher::Start(const Command& command) {
  startFailure_.clear();
  std::optional<Launch> launch = LaunchFor(command);
  if (!launch) {
    startFailure_ = "its name or its arguments cannot be passed on a command line";
    return nullptr;
  }
  const bool high = command.priority == Priority::High;
  // Every program starts suspended and runs only once it is in its job, so
  // that even its first child belongs to the job, and its priority is set.
  DWORD flags = (high ? HIGH_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS) | CREATE_SUSPENDED;

  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION information{};
  std::vector<char> commandLine(launch->commandLine.begin(), launch->commandLine.end());
  commandLine.push_back('\0');
  if (!CreateProcessA(launch->applicationName.c_str(), commandLine.data(), nullptr, nullptr,
                      command.inheritHandles ? TRUE : FALSE, flags, nullptr,
                      command.currentDirectory.empty() ? nullptr : command.currentDirectory.c_str(),
                      &startup, &information)) {
    startFailure_ = SystemMessage(GetLastError());
    return nullptr;
  }
  UniqueHandle process(information.hProcess);
  UniqueHandle thread(information.hThread);

  if (high) {
    // Also where the creation flag alone is not honoured.
    SetPriorityClass(process.get(), HIGH_PRIORITY_CLASS);
  }
  // The job ends the program and everything it starts when its last handle
  // closes, which is at the latest when this process ends, however it ends.
  // Without a job (the system refused one) Terminate still ends the program
  // itself; the program is not refused for it.
  UniqueHandle job(CreateJobObjectA(nullptr, nullptr));
  if (job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                 sizeof(limits)) ||
        !AssignProcessToJobObject(job.get(), process.get())) {
      job.reset();
    }
  }
  if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
    startFailure_ = SystemMessage(GetLastError());
    TerminateProcess(process.get(), 1);
    return nullptr;
  }
  return std::make_unique<Win32RunningProgram>(std::move(process), std::move(thread),
                                               std::move(job), command.terminateWithChildren);
}

Win32RunningProgram::Win32RunningProgram(UniqueHandle process, UniqueHandle thread,
                                         UniqueHandle job, bool withChildren)
    : process_(std::move(process)),
      thread_(std::move(thread)),
      job_(std::move(job)),
      withChildren_(withChildren) {}

namespace {

// Whether any process is still in the job.
bool JobHoldsProcesses(HANDLE job) {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
  return !QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                    sizeof(accounting), nullptr) ||
         accounting.ActiveProcesses != 0;
}

}  // namespace

Win32RunningProgram::~Win32RunningProgram() {
  // Destroying the handle does not end the program: a job that still holds
  // processes stays open, and ends them only when this process ends. Jobs
  // kept so that have gone empty meanwhile are closed.
  static std::mutex keptMutex;
  // Never destroyed: the system closes what is left as this process ends.
  static std::vector<UniqueHandle>* kept = new std::vector<UniqueHandle>;
  std::lock_guard<std::mutex> lock(keptMutex);
  std::erase_if(*kept, [](const UniqueHandle& job) { return !JobHoldsProcesses(job.get()); });
  if (job_ && JobHoldsProcesses(job_.get())) {
    kept->push_back(std::move(job_));
  }
}

bool Win32RunningProgram::WaitFor(std::chrono::milliseconds limit) {
  const auto milliseconds = static_cast<DWORD>(
      std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0, INFINITE - 1));
  // A wait that fails cannot tell; it counts as the end, so that no caller
  // waits for good on a process it can no longer watch.
  return WaitForSingleObject(process_.get(), milliseconds) != WAIT_TIMEOUT;
}

void Win32RunningProgram::Terminate() {
  if (withChildren_ && job_ && TerminateJobObject(job_.get(), 1)) {
    return;
  }
  TerminateProcess(process_.get(), 1);
}

ProgramEnd Win32RunningProgram::HowEnded() const {
  if (WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) {
    return ProgramEnd{};
  }
  DWORD code = 0;
  if (!GetExitCodeProcess(process_.get(), &code)) {
    return ProgramEnd{ProgramEnd::Way::Unknown, 0};
  }
  return EndFromExitCode(code);
}

ProgramEnd EndFromExitCode(DWORD code) {
  // Error-severity status codes of the system's own range (0xC0000000 to
  // 0xCFFFFFFF) are exceptions; -1 and other small negative exit codes a
  // program returns from main lie above that range and stay exit codes.
  constexpr DWORD kBreakpoint = 0x80000003;
  const bool exception = (code >= 0xC0000000 && code <= 0xCFFFFFFF) || code == kBreakpoint;
  return ProgramEnd{exception ? ProgramEnd::Way::Killed : ProgramEnd::Way::Exited, code};
}

std::unique_ptr<ProgramLauncher> MakeProgramLauncher() {
  return std::make_unique<Win32ProgramLauncher>();
}

}  // namespace tallyo::platform
