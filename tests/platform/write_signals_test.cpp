// Start-up makes writes fail with an error where the system would otherwise
// end the process: past the file-size limit and into a closed pipe. Each
// case runs a fresh program that takes the same start-up step, with every
// signal at its default action, as any program starts.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/posix_temp_dir.h"

namespace tallyo {
namespace {

using ::testing::ElementsAre;
using testing::ReadFileText;
using testing::TempDir;

struct Ending {
  bool exited = false;
  int code = -1;
  int signal = 0;
  std::string output;
};

void PrintTo(const Ending& e, std::ostream* out) {
  if (e.exited) {
    *out << "exit code " << e.code;
  } else {
    *out << "ended by signal " << e.signal;
  }
  *out << ", said \"" << e.output << '"';
}

// Runs the helper under a file-size limit. With `readOutput` false nobody
// reads its output: the pipe's reading end is closed before it starts.
Ending RunHelper(const std::string& list, int projects, rlim_t fileSizeLimit, bool readOutput) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    return {};
  }
  if (!readOutput) {
    ::close(pipeEnds[0]);
  }
  const std::string count = std::to_string(projects);
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (int s = 1; s < NSIG; ++s) {
      ::signal(s, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || ::dup2(pipeEnds[1], STDOUT_FILENO) < 0) {
      ::_exit(70);
    }
    ::execl(TALLYO_LIST_SAVE_HELPER, TALLYO_LIST_SAVE_HELPER, list.c_str(), count.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(71);
  }
  ::close(pipeEnds[1]);
  Ending ending;
  if (readOutput) {
    char buffer[256];
    ssize_t got;
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
      if (got > 0) {
        ending.output.append(buffer, static_cast<std::size_t>(got));
      }
    }
    ::close(pipeEnds[0]);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ending.exited = WIFEXITED(status);
  ending.code = ending.exited ? WEXITSTATUS(status) : -1;
  ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return ending;
}

TEST(WriteSignals, ASaveBeyondTheFileSizeLimitFailsAndKeepsTheOldList) {
  TempDir dir;
  const std::string list = dir.Write("gridz.tlp", "Old,,a.csv,b.pdb,P,1,\r\n");

  // Two hundred projects come to some 25 kB, far beyond the limit.
  const Ending ending = RunHelper(list, 200, 4096, true);

  EXPECT_TRUE(ending.exited && ending.code == 0) << ::testing::PrintToString(ending);
  EXPECT_EQ(ending.output, "Stream write error\n");
  EXPECT_EQ(ReadFileText(list), "Old,,a.csv,b.pdb,P,1,\r\n");
  EXPECT_THAT(dir.Names(), ElementsAre("gridz.tlp"));
}

TEST(WriteSignals, OutputNobodyReadsFailsWithoutEndingTheProgram) {
  TempDir dir;
  const std::string list = dir / "gridz.tlp";

  const Ending ending = RunHelper(list, 2, RLIM_INFINITY, false);

  // The save went through; only the report could not be written.
  EXPECT_TRUE(ending.exited && ending.code == 5) << ::testing::PrintToString(ending);
  EXPECT_EQ(ReadFileText(list).substr(0, 10), "\"Project 0");
}

}  // namespace
}  // namespace tallyo
