#include "platform/posix/posix_program_launcher.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/run_processes.h"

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
    if (result != 0) {
      Forget(pid);
    }
    return result != 0;
  });
  ReapAdopted();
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
  PosixRunningProgram(pid_t pid, bool ownGroup, std::uint64_t run)
      : pid_(pid), ownGroup_(ownGroup), run_(run), processFd_(OpenProcessDescriptor(pid)) {}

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
      Forget(pid_);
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
      // The group, and the run's processes that left it.
      EndRun(pid_, run_);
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
  const std::uint64_t run_;
  int processFd_;
  bool ended_ = false;
  bool gone_ = false;
  bool terminated_ = false;
  ProgramEnd end_;
};

// Everything the child needs between clone and exec, made beforehand: the
// child of a process with threads may only make calls that are safe in a
// signal handler until it executes the program.
struct ChildPlan {
  std::string path;
  std::vector<char*> argv;
  std::vector<std::string> environment;
  std::vector<char*> envp;
  const char* directory = nullptr;
  bool ownGroup = false;
  bool closeDescriptors = true;
  int highestDescriptor = 1024;
  pid_t parent = 0;
  int errorPipe = -1;
  // The parent's end of the pipe, which the child closes.
  int readEnd = -1;
};

// The child shares this process's memory, and runs on a stack of its own,
// until it executes the program; the sanitizers' stack bookkeeping must not
// run there.
#define TALLYO_CHILD_CODE __attribute__((no_sanitize_address))

// Tells the parent why the program could not be started, and ends.
[[noreturn]] TALLYO_CHILD_CODE void FailChild(const ChildPlan& plan, int error) {
  ssize_t written;
  do {
    written = ::write(plan.errorPipe, &error, sizeof(error));
  } while (written < 0 && errno == EINTR);
  ::_exit(127);
}

[[noreturn]] TALLYO_CHILD_CODE void RunChild(const ChildPlan& plan) {
  // The child starts with every signal at its default action, whatever this
  // process ignores or handles (SIGPIPE, say), and none blocked.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) {
      ::sigaction(signal, &byDefault, nullptr);
    }
  }
  ::close(plan.readEnd);
  if (plan.ownGroup && ::setpgid(0, 0) != 0) {
    FailChild(plan, errno);
  }
  // The program ends when the thread that starts it (this process's one
  // user-interface thread) ends, even by SIGKILL; should this process have
  // ended already, the program does not start at all.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
    FailChild(plan, errno);
  }
  if (::getppid() != plan.parent) {
    ::_exit(127);
  }
  if (plan.directory != nullptr && ::chdir(plan.directory) != 0) {
    FailChild(plan, errno);
  }
  if (plan.closeDescriptors) {
    // Only standard input, output and error reach the program.
#ifdef SYS_close_range
    const bool closed = ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0;
#else
    const bool closed = false;
#endif
    if (!closed) {
      for (int fd = 3; fd <= plan.highestDescriptor; ++fd) {
        if (fd != plan.errorPipe) {
          ::close(fd);
        }
      }
    }
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(plan.path.c_str(), plan.argv.data(), plan.envp.data());
  FailChild(plan, errno);
}

extern "C" TALLYO_CHILD_CODE int ChildEntry(void* plan) {
  RunChild(*static_cast<const ChildPlan*>(plan));
}

// Starts the child as posix_spawn does: in this process's memory, with this
// process suspended until the child has executed the program or given up, so
// that nothing of this process's memory is copied for it.
pid_t StartChild(ChildPlan& plan) {
  constexpr std::size_t kStackSize = 64 * 1024;
  void* stack = ::mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) {
    return -1;
  }
  const pid_t pid = ::clone(ChildEntry, static_cast<char*>(stack) + kStackSize,
                            CLONE_VM | CLONE_VFORK | SIGCHLD, &plan);
  const int error = errno;
  ::munmap(stack, kStackSize);
  errno = error;
  return pid;
}

// This process's environment for the program, with the mark of its run in
// place of any such mark this process was given.
void SetEnvironment(ChildPlan& plan, const std::string& mark) {
  const std::string name = mark.substr(0, mark.find('=') + 1);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::string_view(*entry).substr(0, name.size()) != name) {
      plan.environment.emplace_back(*entry);
    }
  }
  plan.environment.push_back(mark);
  for (std::string& entry : plan.environment) {
    plan.envp.push_back(entry.data());
  }
  plan.envp.push_back(nullptr);
}

int HighestDescriptor() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return 65535;
  }
  return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20)) - 1;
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
  startFailure_.clear();
  ChildPlan plan;
  plan.path = ExecutablePathFor(command);
  plan.argv.reserve(command.arguments.size() + 2);
  plan.argv.push_back(const_cast<char*>(command.program.c_str()));
  for (const std::string& argument : command.arguments) {
    plan.argv.push_back(const_cast<char*>(argument.c_str()));
  }
  plan.argv.push_back(nullptr);
  const std::uint64_t run = NextRun();
  SetEnvironment(plan, RunMark(run));
  plan.directory = command.currentDirectory.empty() ? nullptr : command.currentDirectory.c_str();
  plan.ownGroup = command.terminateWithChildren;
  plan.closeDescriptors = !command.inheritHandles;
  plan.highestDescriptor = HighestDescriptor();
  plan.parent = ::getpid();
  // Priority::High is not applied: raising a priority needs privilege here,
  // so every program runs at the normal priority.

  // The child tells through this pipe why it could not execute the program;
  // it closes by itself when the program runs.
  int errorPipe[2];
  if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
    startFailure_ = std::generic_category().message(errno);
    return nullptr;
  }
  plan.errorPipe = errorPipe[1];
  // No handler of this process may run in the child, and none may see the
  // child before it is noted as started.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  plan.readEnd = errorPipe[0];
  const pid_t pid = StartChild(plan);
  if (pid > 0) {
    if (plan.ownGroup) {
      // Also here, so that the group is there whichever of the two runs
      // first (it fails harmlessly once the child has executed).
      ::setpgid(pid, pid);
    }
    NoteStarted(pid, plan.ownGroup, run);
  }
  const int startError = errno;
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::close(errorPipe[1]);
  if (pid < 0) {
    startFailure_ = std::generic_category().message(startError);
    ::close(errorPipe[0]);
    return nullptr;
  }
  int error = 0;
  ssize_t got;
  do {
    got = ::read(errorPipe[0], &error, sizeof(error));
  } while (got < 0 && errno == EINTR);
  ::close(errorPipe[0]);
  if (got > 0) {
    // Missing, not executable, a directory, an unknown format, a start
    // directory that is not there: nothing started, and no shell was asked.
    int result;
    do {
      result = ::waitpid(pid, nullptr, 0);
    } while (result < 0 && errno == EINTR);
    Forget(pid);
    startFailure_ = std::generic_category().message(error);
    return nullptr;
  }
  return std::make_unique<PosixRunningProgram>(pid, command.terminateWithChildren, run);
}

std::unique_ptr<ProgramLauncher> MakeProgramLauncher() {
  return std::make_unique<PosixProgramLauncher>();
}

}  // namespace tallyo::platform
