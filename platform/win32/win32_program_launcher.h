#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "core/ports/program_launcher.h"
#include "platform/win32/unique_handle.h"

namespace tallyo::platform {

// Starts programs with CreateProcessA, never through a shell's parsing of
// outside text: the program file is named to the system on its own, so a
// path with blanks cannot start a different program.
class Win32ProgramLauncher : public ProgramLauncher {
 public:
  std::unique_ptr<RunningProgram> Start(const Command& command) override;
  std::string StartFailure() const override { return startFailure_; }

 private:
  std::string startFailure_;
};

// How a process that ended with this exit code came to its end: an
// exception code (an NTSTATUS of error severity, such as 0xC0000005, or a
// breakpoint) means it crashed; anything else is its own exit code.
ProgramEnd EndFromExitCode(DWORD code);

// A started process in a job object of its own, which ends it and all it
// started once this process ends.
class Win32RunningProgram : public RunningProgram {
 public:
  Win32RunningProgram(UniqueHandle process, UniqueHandle thread, UniqueHandle job,
                      bool withChildren);
  ~Win32RunningProgram() override;
  Win32RunningProgram(const Win32RunningProgram&) = delete;
  Win32RunningProgram& operator=(const Win32RunningProgram&) = delete;
  bool WaitFor(std::chrono::milliseconds limit) override;
  void Terminate() override;
  ProgramEnd HowEnded() const override;

 private:
  UniqueHandle process_;
  UniqueHandle thread_;
  UniqueHandle job_;
  // Whether Terminate ends the whole job or the program alone.
  bool withChildren_;
};

}  // namespace tallyo::platform
