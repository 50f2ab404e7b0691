#include "platform/posix/posix_program_launcher.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"

extern char** environ;

namespace tallyo::platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Children whose handle was released while they still ran. They are reaped
// as soon as they are seen to have ended, so that they do not linger as
// zombies of this process.
std::mutex releasedMutex;
std::vector<pid_t> released;

void ReapReleased() {
  std::lock_guard<std::mutex> lock(releasedMutex);
  std::erase_if(released, [](pid_t pid) {
    int result;
    do {
      result = ::waitpid(pid, nullptr, WNOHANG);
    } while (result < 0 && errno == EINTR);
    return result != 0;
  });
}

void Release(pid_t pid) {
  std::lock_guard<std::mutex> lock(releasedMutex);
  released.push_back(pid);
}

// A descriptor that becomes readable when the process ends (Linux 5.3 and
// later); -1 where the kernel has none.
int OpenProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

void SleepFor(milliseconds span) {
  timespec rest{static_cast<time_t>(span.count() / 1000),
                static_cast<long>((span.count() % 1000) * 1000000)};
  while (::nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

// What waitid says of an ended child.
ProgramEnd EndFrom(const siginfo_t& info) {
  switch (info.si_code) {
    case CLD_EXITED:
      return {ProgramEnd::Way::Exited, static_cast<std::uint32_t>(info.si_status)};
    case CLD_KILLED:
    case CLD_DUMPED:
      return {ProgramEnd::Way::Killed, static_cast<std::uint32_t>(info.si_status)};
    default:
      return {ProgramEnd::Way::Unknown, 0};
  }
}

class PosixRunningProgram : public RunningProgram {
 public:
  PosixRunningProgram(pid_t pid, bool ownGroup)
      : pid_(pid), ownGroup_(ownGroup), processFd_(OpenProcessDescriptor(pid)) {}

  PosixRunningProgram(const PosixRunningProgram&) = delete;
  PosixRunningProgram& operator=(const PosixRunningProgram&) = delete;

  ~PosixRunningProgram() override {
    // A killed program ends at once unless the kernel holds it in a
    // system call; give it a moment rather than block for good.
    if (!ended_ && terminated_) {
      WaitForEnd(milliseconds(2000));
    }
    if (ended_ || HasEnded()) {
      if (!gone_) {
        int result;
        do {
          result = ::waitpid(pid_, nullptr, 0);
        } while (result < 0 && errno == EINTR);
      }
    } else {
      // Destroying the handle does not end the program.
      Release(pid_);
    }
    if (processFd_ >= 0) {
      ::close(processFd_);
    }
    ReapReleased();
  }

  bool WaitFor(milliseconds limit) override { return WaitForEnd(limit); }

  ProgramEnd HowEnded() const override { return end_; }

  void Terminate() override {
    // The ended child stays unreaped until the handle goes, so its id, and
    // with it the id of its process group, cannot pass to another program
    // meanwhile: killing the group is safe even after the child has ended.
    if (gone_) {
      return;
    }
    if (ownGroup_) {
      ::kill(-pid_, SIGKILL);
    }
    if (!ended_) {
      ::kill(pid_, SIGKILL);
    }
    terminated_ = true;
  }

 private:
  // Whether the child has ended, without reaping it.
  bool HasEnded() {
    if (ended_) {
      return true;
    }
    siginfo_t info{};
    int result;
    do {
      result = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
      // Reaped elsewhere (SIGCHLD ignored): it has ended, and its id is no
      // longer ours to signal.
      ended_ = true;
      gone_ = true;
      end_.way = ProgramEnd::Way::Unknown;
    } else if (info.si_pid == pid_) {
      ended_ = true;
      end_ = EndFrom(info);
    }
    return ended_;
  }

  // Sleeps until the child ends or the limit passes, without spinning: on
  // the process descriptor where there is one, else in short naps.
  bool WaitForEnd(milliseconds limit) {
    if (HasEnded()) {
      return true;
    }
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
      const auto remaining = std::chrono::ceil<milliseconds>(deadline - Clock::now());
      if (remaining <= milliseconds(0)) {
        return HasEnded();
      }
      if (processFd_ >= 0) {
        pollfd entry{processFd_, POLLIN, 0};
        const int timeout =
            static_cast<int>(std::min<milliseconds::rep>(remaining.count(), INT_MAX));
        const int ready = ::poll(&entry, 1, timeout);
        if (ready < 0 && errno != EINTR) {
          ::close(processFd_);
          processFd_ = -1;
        } else if (ready > 0 && !HasEnded()) {
          // Readable yet not ended should not happen; nap so it cannot spin.
          SleepFor(std::min(remaining, kNap));
        }
      } else {
        SleepFor(std::min(remaining, kNap));
      }
      if (HasEnded()) {
        return true;
      }
    }
  }

  static constexpr milliseconds kNap{10};

  const pid_t pid_;
  const bool ownGroup_;
  int processFd_;
  bool ended_ = false;
  bool gone_ = false;
  bool terminated_ = false;
  ProgramEnd end_;
};

// Spawn settings that clean up after themselves.
struct SpawnSettings {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  bool actionsReady = false;
  bool attributesReady = false;

  SpawnSettings() {
    actionsReady = posix_spawn_file_actions_init(&actions) == 0;
    attributesReady = posix_spawnattr_init(&attributes) == 0;
  }
  ~SpawnSettings() {
    if (actionsReady) {
      posix_spawn_file_actions_destroy(&actions);
    }
    if (attributesReady) {
      posix_spawnattr_destroy(&attributes);
    }
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
};

bool Configure(SpawnSettings& settings, const Command& command) {
  if (!settings.actionsReady || !settings.attributesReady) {
    return false;
  }
  // The child starts with no blocked signals and every signal at its
  // default action, whatever this process ignores (SIGPIPE, say).
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (!command.currentDirectory.empty() &&
      posix_spawn_file_actions_addchdir_np(&settings.actions, command.currentDirectory.c_str()) !=
          0) {
    return false;
  }
  if (!command.inheritHandles) {
    // Only standard input, output and error reach the child.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    if (posix_spawn_file_actions_addclosefrom_np(&settings.actions, 3) != 0) {
      return false;
    }
#elif defined(POSIX_SPAWN_CLOEXEC_DEFAULT)
    flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
  }
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  if (posix_spawnattr_setsigmask(&settings.attributes, &none) != 0 ||
      posix_spawnattr_setsigdefault(&settings.attributes, &all) != 0) {
    return false;
  }
  if (command.terminateWithChildren) {
    // A process group of its own, which Terminate ends as a whole.
    flags |= POSIX_SPAWN_SETPGROUP;
    if (posix_spawnattr_setpgroup(&settings.attributes, 0) != 0) {
      return false;
    }
  }
  // Priority::High is not applied: raising a priority needs privilege here,
  // so every program runs at the normal priority.
  return posix_spawnattr_setflags(&settings.attributes, flags) == 0;
}

// The file to execute. The child changes directory before it executes, so a
// relative program path is made absolute first: it names the file as seen
// from this process's current directory, where it was tested for.
std::string ExecutablePathFor(const Command& command) {
  if (command.currentDirectory.empty() || command.program.empty() ||
      command.program.front() == '/') {
    return command.program;
  }
  std::unique_ptr<char, decltype(&std::free)> here(::getcwd(nullptr, 0), &std::free);
  if (!here) {
    return command.program;
  }
  return std::string(here.get()) + "/" + command.program;
}

}  // namespace

std::unique_ptr<RunningProgram> PosixProgramLauncher::Start(const Command& command) {
  ReapReleased();
  SpawnSettings settings;
  if (!Configure(settings, command)) {
    return nullptr;
  }
  const std::string path = ExecutablePathFor(command);
  std::vector<char*> argv;
  argv.reserve(command.arguments.size() + 2);
  argv.push_back(const_cast<char*>(command.program.c_str()));
  for (const std::string& argument : command.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  // glibc reports a failed exec (missing, not executable, a directory, an
  // unknown format) in the result, and never hands a file to a shell.
  if (posix_spawn(&pid, path.c_str(), &settings.actions, &settings.attributes, argv.data(),
                  environ) != 0) {
    return nullptr;
  }
  return std::make_unique<PosixRunningProgram>(pid, command.terminateWithChildren);
}

std::unique_ptr<ProgramLauncher> MakeProgramLauncher() {
  return std::make_unique<PosixProgramLauncher>();
}

}  // namespace tallyo::platform
