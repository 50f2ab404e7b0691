#pragma once

#include <chrono>
#include <cstdint>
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

// How a started program came to its end, as far as the system tells.
struct ProgramEnd {
  enum class Way {
    // Not ended yet, as of the last wait.
    Running,
    // Ended by itself (or by Terminate on Windows), with `code`.
    Exited,
    // Ended by a signal (POSIX: `code` is the signal, Terminate's included)
    // or by an exception (Windows: `code` is the exception code, such as
    // 0xC0000005 for an access violation): it crashed or was killed.
    Killed,
    // Ended, but the system no longer says how.
    Unknown,
  };
  Way way = Way::Running;
  std::uint32_t code = 0;

  friend bool operator==(const ProgramEnd&, const ProgramEnd&) = default;
};

// A started program. Destroying it releases its handles; it does not end it.
class RunningProgram {
 public:
  virtual ~RunningProgram() = default;
  // Waits at most `limit` (zero: just asks). True once the program has ended.
  virtual bool WaitFor(std::chrono::milliseconds limit) = 0;
  // Ends the program with exit code 1, and its children when so started.
  // Once the program has ended, it still ends what the program left
  // running, when so started; how the program ended stays as it was.
  virtual void Terminate() = 0;
  // How the program ended, once a WaitFor has said that it has; Running
  // before.
  virtual ProgramEnd HowEnded() const = 0;
};

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // Nothing when the program could not be started; StartFailure then says why.
  virtual std::unique_ptr<RunningProgram> Start(const Command& command) = 0;
  // Why the last Start that answered nothing failed, in the system's words
  // ("Permission denied"); empty when the system gave no reason.
  virtual std::string StartFailure() const = 0;
};

}  // namespace tallyo
