#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ports/program_launcher.h"

namespace tallyo::testing {

// Starts nothing: records each command and plays a scripted program.
class FakeProgramLauncher : public ProgramLauncher {
 public:
  struct Program {
    // Calls of WaitFor before the program has ended; negative: it never ends.
    int waitsUntilEnd = 0;
    // Terminate came while the program ran.
    bool terminated = false;
    std::vector<std::chrono::milliseconds> waitLimits;
    // How it ends; a terminated program was killed.
    ProgramEnd end{ProgramEnd::Way::Exited, 0};
    bool ended = false;
    // Terminate came after the program had ended (for what it left running).
    bool leftoversEnded = false;
  };

  std::vector<Command> started;
  bool failToStart = false;
  // Why a start failed, as the system would say it.
  std::string startFailure = "No such file or directory";
  int waitsUntilEnd = 0;
  // How each program started ends by itself.
  ProgramEnd endsAs{ProgramEnd::Way::Exited, 0};
  // What the program does when it starts (write out.tmp, leave a log, ...).
  std::function<void(const Command&)> onStart;
  // The state of the last program started.
  std::shared_ptr<Program> last;

  std::string StartFailure() const override { return startFailure; }

  std::unique_ptr<RunningProgram> Start(const Command& command) override {
    started.push_back(command);
    if (failToStart) {
      return nullptr;
    }
    if (onStart) {
      onStart(command);
    }
    last = std::make_shared<Program>();
    last->waitsUntilEnd = waitsUntilEnd;
    last->end = endsAs;
    return std::make_unique<Running>(last);
  }

 private:
  class Running : public RunningProgram {
   public:
    explicit Running(std::shared_ptr<Program> program) : program_(std::move(program)) {}
    bool WaitFor(std::chrono::milliseconds limit) override {
      program_->waitLimits.push_back(limit);
      if (program_->terminated || program_->waitsUntilEnd == 0) {
        program_->ended = true;
        return true;
      }
      if (program_->waitsUntilEnd > 0) {
        --program_->waitsUntilEnd;
      }
      return false;
    }
    void Terminate() override {
      if (program_->ended) {
        program_->leftoversEnded = true;
        return;
      }
      if (!program_->terminated) {
        program_->end = {ProgramEnd::Way::Killed, 9};
      }
      program_->terminated = true;
    }
    ProgramEnd HowEnded() const override { return program_->ended ? program_->end : ProgramEnd{}; }

   private:
    std::shared_ptr<Program> program_;
  };
};

}  // namespace tallyo::testing
