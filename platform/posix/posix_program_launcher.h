#pragma once

#include <memory>
#include <string>

#include "core/ports/program_launcher.h"

namespace tallyo::platform {

// Starts programs with clone and execve: the program and its arguments become
// the argument vector as they stand, and no shell ever reads them. Each
// program ends when this process ends (see run_processes.h).
class PosixProgramLauncher : public ProgramLauncher {
 public:
  std::unique_ptr<RunningProgram> Start(const Command& command) override;
  std::string StartFailure() const override { return startFailure_; }

 private:
  std::string startFailure_;
};

}  // namespace tallyo::platform
