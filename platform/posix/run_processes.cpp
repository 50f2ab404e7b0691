#include "platform/posix/run_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace tallyo::platform {

namespace {

constexpr char kMarkName[] = "TALLYO_RUN=";

// --- The started programs, in storage a signal handler can read ----------

constexpr int kSlots = 64;

struct Slot {
  std::atomic<pid_t> pid{0};
  std::atomic<bool> ownGroup{false};
  std::atomic<std::uint64_t> run{0};
};

Slot slots[kSlots];
std::atomic<std::uint64_t> lastRun{0};
// Whether this process is the subreaper of what it starts, and so must reap
// what comes to it.
std::atomic<bool> adopting{false};

bool IsStartedProgram(pid_t pid) {
  for (const Slot& slot : slots) {
    if (slot.pid.load() == pid) {
      return true;
    }
  }
  return false;
}

// --- Small helpers that are safe in a signal handler ------------------------

// Appends the decimal digits of `value` to `out` at `length`.
void AppendNumber(char* out, std::size_t& length, std::uint64_t value) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) {
    out[length++] = digits[--count];
  }
}

// "/proc/<pid>/<leaf>" into `out`.
void ProcPath(char* out, pid_t pid, const char* leaf) {
  std::size_t length = 0;
  for (const char* p = "/proc/"; *p != '\0'; ++p) {
    out[length++] = *p;
  }
  AppendNumber(out, length, static_cast<std::uint64_t>(pid));
  out[length++] = '/';
  for (const char* p = leaf; *p != '\0'; ++p) {
    out[length++] = *p;
  }
  out[length] = '\0';
}

bool ParseNumber(const char*& p, const char* end, long long& value) {
  bool negative = false;
  if (p < end && *p == '-') {
    negative = true;
    ++p;
  }
  if (p >= end || *p < '0' || *p > '9') {
    return false;
  }
  value = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    value = value * 10 + (*p - '0');
    ++p;
  }
  if (negative) {
    value = -value;
  }
  return true;
}

void Nap(long nanoseconds) {
  timespec rest{0, nanoseconds};
  while (::nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

// The mark a run's processes carry, or, for every run of this process, its
// start ("TALLYO_RUN=<pid>.").
struct Needle {
  char text[64];
  std::size_t length = 0;
  // Whether the entry must end with the needle (one run) or may go on.
  bool whole = false;
};

Needle NeedleFor(std::uint64_t run) {
  Needle needle;
  for (const char* p = kMarkName; *p != '\0'; ++p) {
    needle.text[needle.length++] = *p;
  }
  AppendNumber(needle.text, needle.length, static_cast<std::uint64_t>(::getpid()));
  needle.text[needle.length++] = '.';
  if (run != 0) {
    AppendNumber(needle.text, needle.length, run);
    needle.whole = true;
  }
  return needle;
}

// Whether the environment the process started with holds the needle.
bool Carries(pid_t pid, const Needle& needle) {
  char path[64];
  ProcPath(path, pid, "environ");
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  // Matched byte for byte from the start of each entry; entries end in NUL.
  std::size_t matched = 0;
  bool inMatch = true;
  bool found = false;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof(buffer));
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      break;
    }
    for (ssize_t i = 0; i < count && !found; ++i) {
      const char c = buffer[i];
      if (c == '\0') {
        if (inMatch && matched == needle.length) {
          found = true;
        }
        matched = 0;
        inMatch = true;
      } else if (inMatch) {
        if (matched < needle.length && c == needle.text[matched]) {
          ++matched;
          if (matched == needle.length && !needle.whole) {
            found = true;
          }
        } else {
          inMatch = false;
        }
      }
    }
    if (found) {
      break;
    }
  }
  ::close(fd);
  return found;
}

// --- A look at every process of the machine ---------------------------------

struct Process {
  pid_t pid;
  pid_t parent;
  pid_t group;
  char state;
  bool ours;
};

constexpr int kMaxProcesses = 16384;

// One table for the ordinary calls, one for a signal handler that may come
// in the middle of one.
struct Survey {
  Process processes[kMaxProcesses];
  int count = 0;
  // What has been stopped so far, to be killed at the end.
  pid_t stopped[kMaxProcesses];
  bool stoppedLeads[kMaxProcesses];
  int stoppedCount = 0;
};

Survey ordinarySurvey;
Survey handlerSurvey;

bool ReadProcess(pid_t pid, Process& process) {
  char path[64];
  ProcPath(path, pid, "stat");
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  char buffer[1024];
  ssize_t count;
  do {
    count = ::read(fd, buffer, sizeof(buffer));
  } while (count < 0 && errno == EINTR);
  ::close(fd);
  if (count <= 0) {
    return false;
  }
  // "pid (name) state parent group ...": the name may hold anything, so the
  // fields are read after its last parenthesis.
  const char* end = buffer + count;
  const char* close = nullptr;
  for (const char* p = buffer; p < end; ++p) {
    if (*p == ')') {
      close = p;
    }
  }
  if (close == nullptr || close + 4 >= end) {
    return false;
  }
  const char* p = close + 2;
  process.pid = pid;
  process.state = *p++;
  long long parent = 0;
  long long group = 0;
  if (*p++ != ' ' || !ParseNumber(p, end, parent) || p >= end || *p++ != ' ' ||
      !ParseNumber(p, end, group)) {
    return false;
  }
  process.parent = static_cast<pid_t>(parent);
  process.group = static_cast<pid_t>(group);
  process.ours = false;
  return true;
}

void ReadAllProcesses(Survey& survey) {
  survey.count = 0;
  const int fd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return;
  }
  alignas(8) char buffer[8192];
  for (;;) {
    const ssize_t count = ::getdents64(fd, buffer, sizeof(buffer));
    if (count <= 0) {
      break;
    }
    for (ssize_t offset = 0; offset < count;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
      offset += entry->d_reclen;
      const char* name = entry->d_name;
      long long pid = 0;
      const char* p = name;
      const char* nameEnd = name;
      while (*nameEnd != '\0') {
        ++nameEnd;
      }
      if (!ParseNumber(p, nameEnd, pid) || p != nameEnd || pid <= 0) {
        continue;
      }
      if (survey.count < kMaxProcesses &&
          ReadProcess(static_cast<pid_t>(pid), survey.processes[survey.count])) {
        ++survey.count;
      }
    }
  }
  ::close(fd);
}

bool Listed(const Survey& survey, pid_t pid) {
  for (int i = 0; i < survey.count; ++i) {
    if (survey.processes[i].pid == pid) {
      return true;
    }
  }
  return false;
}

// Adds the children of `pid` that the system lists, thread by thread.
void AddChildren(Survey& survey, pid_t pid) {
  char path[96];
  ProcPath(path, pid, "task");
  const int tasks = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (tasks < 0) {
    return;
  }
  alignas(8) char entries[2048];
  for (;;) {
    const ssize_t count = ::getdents64(tasks, entries, sizeof(entries));
    if (count <= 0) {
      break;
    }
    for (ssize_t offset = 0; offset < count;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
      offset += entry->d_reclen;
      if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
        continue;
      }
      std::size_t length = 0;
      while (path[length] != '\0') {
        ++length;
      }
      char children[96];
      std::size_t at = 0;
      for (std::size_t i = 0; i < length; ++i) {
        children[at++] = path[i];
      }
      children[at++] = '/';
      for (const char* p = entry->d_name; *p != '\0' && at < 80; ++p) {
        children[at++] = *p;
      }
      for (const char* p = "/children"; *p != '\0'; ++p) {
        children[at++] = *p;
      }
      children[at] = '\0';
      const int fd = ::open(children, O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        continue;
      }
      // "pid pid ... ": read a piece at a time, a number may span two.
      char buffer[1024];
      long long number = -1;
      const auto add = [&survey, &number] {
        if (number > 0 && survey.count < kMaxProcesses &&
            !Listed(survey, static_cast<pid_t>(number)) &&
            ReadProcess(static_cast<pid_t>(number), survey.processes[survey.count])) {
          ++survey.count;
        }
        number = -1;
      };
      for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) {
          continue;
        }
        if (got <= 0) {
          add();
          break;
        }
        for (ssize_t i = 0; i < got; ++i) {
          if (buffer[i] >= '0' && buffer[i] <= '9') {
            number = (number < 0 ? 0 : number * 10) + (buffer[i] - '0');
          } else {
            add();
          }
        }
      }
      ::close(fd);
    }
  }
  ::close(tasks);
}

// The descendants of this process: with this process their subreaper, every
// process of every run is one of them, and they are all there is to look at.
// False when the system does not list children.
bool ReadDescendants(Survey& survey) {
  survey.count = 0;
  char children[96];
  ProcPath(children, ::getpid(), "task/");
  std::size_t length = 0;
  while (children[length] != '\0') {
    ++length;
  }
  AppendNumber(children, length, static_cast<std::uint64_t>(::getpid()));
  for (const char* p = "/children"; *p != '\0'; ++p) {
    children[length++] = *p;
  }
  children[length] = '\0';
  if (::access(children, R_OK) != 0) {
    return false;
  }
  AddChildren(survey, ::getpid());
  for (int i = 0; i < survey.count; ++i) {
    AddChildren(survey, survey.processes[i].pid);
  }
  return true;
}

// Every process of the machine, or, while this process is the subreaper of
// what it starts, its descendants alone.
void ReadProcesses(Survey& survey) {
  if (!adopting.load() || !ReadDescendants(survey)) {
    ReadAllProcesses(survey);
  }
}

bool Alive(char state) {
  return state != 'Z' && state != 'X' && state != 'x';
}

bool WasStopped(const Survey& survey, pid_t pid) {
  for (int i = 0; i < survey.stoppedCount; ++i) {
    if (survey.stopped[i] == pid) {
      return true;
    }
  }
  return false;
}

// Where the search starts: the one program, or every program started.
bool IsSeed(pid_t pid, pid_t program) {
  return program != 0 ? pid == program : IsStartedProgram(pid);
}

// Stops, then kills, the processes of one run (`run` and its `program`), or
// of every run (`run` 0). See EndRun.
void EndProcesses(Survey& survey, pid_t program, std::uint64_t run) {
  const Needle needle = NeedleFor(run);
  const pid_t self = ::getpid();
  survey.stoppedCount = 0;
  // Each round stops what it finds; stopped processes start nothing new and
  // leave no child, so the rounds end once one finds nothing new.
  for (int round = 0; round < 1000; ++round) {
    ReadProcesses(survey);
    for (int i = 0; i < survey.count; ++i) {
      Process& process = survey.processes[i];
      process.ours =
          process.pid != self && (IsSeed(process.pid, program) || WasStopped(survey, process.pid) ||
                                  (Alive(process.state) && Carries(process.pid, needle)));
    }
    // Every descendant of one of them is the run's too.
    for (bool more = true; more;) {
      more = false;
      for (int i = 0; i < survey.count; ++i) {
        Process& process = survey.processes[i];
        if (process.ours || process.pid == self) {
          continue;
        }
        for (int j = 0; j < survey.count; ++j) {
          if (survey.processes[j].pid == process.parent && survey.processes[j].ours) {
            process.ours = true;
            more = true;
            break;
          }
        }
      }
    }
    int stoppedNow = 0;
    for (int i = 0; i < survey.count; ++i) {
      const Process& process = survey.processes[i];
      if (process.ours && Alive(process.state) && !WasStopped(survey, process.pid) &&
          survey.stoppedCount < kMaxProcesses) {
        ::kill(process.pid, SIGSTOP);
        survey.stoppedLeads[survey.stoppedCount] = process.group == process.pid;
        survey.stopped[survey.stoppedCount++] = process.pid;
        ++stoppedNow;
      }
    }
    if (stoppedNow == 0) {
      break;
    }
    // A stop is delivered at once, but not within the call that sends it.
    Nap(1000000);
  }
  for (const Slot& slot : slots) {
    const pid_t pid = slot.pid.load();
    if (pid > 0 && slot.ownGroup.load() && (program == 0 || pid == program)) {
      ::kill(-pid, SIGKILL);
    }
  }
  for (int i = 0; i < survey.stoppedCount; ++i) {
    if (survey.stoppedLeads[i] && survey.stopped[i] != ::getpgrp()) {
      ::kill(-survey.stopped[i], SIGKILL);
    }
    ::kill(survey.stopped[i], SIGKILL);
  }
}

std::atomic<int> ending{0};

extern "C" void EndRunsAtExit() {
  EndAllRuns();
}

// The way this process ends anyway, with what it started ended first.
extern "C" void EndRunsAndEnd(int signal) {
  EndAllRuns();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  // Blocked while this handler runs: delivered, with its default action,
  // as soon as it returns (a fault is also met again and ends the process).
  ::raise(signal);
}

}  // namespace

std::string RunMark(std::uint64_t run) {
  return std::string(kMarkName) + std::to_string(::getpid()) + "." + std::to_string(run);
}

std::uint64_t NextRun() {
  return lastRun.fetch_add(1) + 1;
}

void NoteStarted(pid_t pid, bool ownGroup, std::uint64_t run) {
  for (Slot& slot : slots) {
    pid_t empty = 0;
    if (slot.pid.load() == 0) {
      slot.ownGroup.store(ownGroup);
      slot.run.store(run);
      if (slot.pid.compare_exchange_strong(empty, pid)) {
        return;
      }
    }
  }
  // More programs at once than there are places: the mark in their
  // environment still tells them at the end.
}

void Forget(pid_t pid) {
  for (Slot& slot : slots) {
    pid_t expected = pid;
    if (slot.pid.compare_exchange_strong(expected, 0)) {
      return;
    }
  }
}

void EndRun(pid_t program, std::uint64_t run) {
  EndProcesses(ordinarySurvey, program, run);
  ReapAdopted();
}

void ReapAdopted() {
  if (!adopting.load()) {
    return;
  }
  // The children of each thread, as the system lists them.
  const int tasks = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (tasks < 0) {
    return;
  }
  alignas(8) char entries[4096];
  for (;;) {
    const ssize_t count = ::getdents64(tasks, entries, sizeof(entries));
    if (count <= 0) {
      break;
    }
    for (ssize_t offset = 0; offset < count;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
      offset += entry->d_reclen;
      if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
        continue;
      }
      const std::string path = std::string("/proc/self/task/") + entry->d_name + "/children";
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        continue;
      }
      std::string text;
      char buffer[4096];
      for (ssize_t read; (read = ::read(fd, buffer, sizeof(buffer))) != 0;) {
        if (read < 0) {
          if (errno == EINTR) {
            continue;
          }
          break;
        }
        text.append(buffer, static_cast<std::size_t>(read));
      }
      ::close(fd);
      const char* p = text.data();
      const char* end = p + text.size();
      while (p < end) {
        long long pid = 0;
        if (!ParseNumber(p, end, pid)) {
          ++p;
          continue;
        }
        Process process{};
        if (!IsStartedProgram(static_cast<pid_t>(pid)) &&
            ReadProcess(static_cast<pid_t>(pid), process) && !Alive(process.state)) {
          ::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG);
        }
      }
    }
  }
  ::close(tasks);
}

void EndAllRuns() {
  // One at a time: a second way of ending that comes meanwhile waits for the
  // first, so that the process does not end before its programs have.
  if (ending.exchange(1) != 0) {
    for (int i = 0; i < 5000 && ending.load() == 1; ++i) {
      Nap(1000000);
    }
    return;
  }
  EndProcesses(handlerSurvey, 0, 0);
  ending.store(2);
}

void TieStartedProgramsToThisProcess() {
  // Descendants whose parent ends come here rather than to init, and stay
  // within reach of the run they belong to.
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0) {
    adopting.store(true);
  }
  std::atexit(EndRunsAtExit);
  struct sigaction action {};
  action.sa_handler = EndRunsAndEnd;
  sigfillset(&action.sa_mask);
  action.sa_flags = 0;
  // The signals that end a process by default: from the terminal and the
  // session (a closed terminal, a logout), from another process, and the
  // faults of a crash. A signal this process was started ignoring (nohup)
  // stays ignored.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
      ::sigaction(signal, &action, nullptr);
    }
  }
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // Under the sanitizers their own handlers report the fault instead.
  for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP}) {
    ::sigaction(signal, &action, nullptr);
  }
#endif
}

}  // namespace tallyo::platform
