#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace tallyo {

enum class Priority { Normal, High };

// A program to start, in pieces: no shell ever sees it, so each argument
// reaches the program whole, blanks, quotes and all.
struct Command {
  std::string program;
  std::vector<std::string> arguments;
  // Empty: the child starts in this process's current directory.
  std::string currentDirectory;
  Priority priority = Priority::Normal;
  // Whether the child inherits this process's inheritable handles.
  bool inheritHandles = false;
  // Whether Terminate must also end the processes the child starts
  // (its own process group on POSIX, a job object on Windows).
  bool terminateWithChildren = false;
};

// A started program. Destroying it releases its handles; it does not end it.
class RunningProgram {
 public:
  virtual ~RunningProgram() = default;
  // Waits at most `limit` (zero: just asks). True once the program has ended.
  virtual bool WaitFor(std::chrono::milliseconds limit) = 0;
  // Ends the program with exit code 1, and its children when so started.
  virtual void Terminate() = 0;
};

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // Nothing when the program could not be started.
  virtual std::unique_ptr<RunningProgram> Start(const Command& command) = 0;
};

}  // namespace tallyo
