/*
 * Starts small shell scripts as real child processes through a launcher and judges the launcher by
 * what they leave behind: files in a temporary directory, entries in /proc, and the end that the
 * returned handle reports. The shared fixture owns the directory and the launcher; a test fills in
 * a Command, starts it and usually waits on the handle. Scripts that report process ids write them
 * to a side file and rename it, so a test polling for the final name finds complete numbers.
 * Working directory, environment and signal actions belong to the whole test process, so tests
 * that change these set them back.
 */
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/named_cases.h"
#include "support/posix_temp_dir.h"

namespace tallyo {
namespace {

using std::chrono::milliseconds;
using testing::CaseName;
using testing::NamedCase;
using testing::ReadFileText;
using testing::TempDir;

// Long enough for any child on a loaded machine; a passing test never waits
// this long.
constexpr milliseconds kPatience{20000};

// Waits, in short naps, for something a child does in its own time.
bool Eventually(const std::function<bool()>& condition) {
  // The steady clock keeps the limit right even if the wall clock is changed meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  // One last look after the deadline: on a loaded machine the nap may overrun it while the
  // condition comes true.
  return condition();
}

// The state letter of a process in /proc, or 0 when there is no such process.
char ProcessState(pid_t pid) {
  const std::string stat = ReadFileText("/proc/" + std::to_string(pid) + "/stat");
  // The name in parentheses may itself hold blanks and parentheses, so the last ')' is the one
  // that ends it. In "12 (a) b) S 1" the state is the S two places after that.
  const std::size_t close = stat.rfind(')');
  // The size check keeps the index in range when the text stops right after the name.
  return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

// Alive, as opposed to gone or ended and waiting to be reaped.
bool ProcessRunning(pid_t pid) {
  // A killed process keeps its /proc entry as 'Z' until its parent reaps it, so the mere existence
  // of an entry does not show that it runs.
  const char state = ProcessState(pid);
  return state != 0 && state != 'Z' && state != 'X';
}

// Empty lines are kept, but a final newline adds none: "3\n\nmiddle\n\n" gives "3", "", "middle",
// "". Empty arguments can therefore be told from missing ones.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// Within single quotes the shell takes blanks and dollar signs literally. The path must hold no
// single quote of its own, as none is escaped here.
std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

// Googletest builds a new fixture for each test, so no launcher or directory is shared between
// tests. Members are destroyed in reverse order: the launcher goes before the directory that holds
// its programs.
class LauncherTest : public ::testing::Test {
 protected:
  // An executable shell script: the child program, never the launcher's means.
  // Long sleepers send their output to /dev/null, so that one left behind by
  // a failed test does not hold this test's output open.
  std::string Script(const std::string& name, const std::string& body) {
    // The "#!" line lets the kernel run the file directly, and mode 0755 gives it the execute
    // permission it needs.
    return dir.Write(name, "#!/bin/sh\n" + body, 0755);
  }

  // A script that writes its process id to `pidFile` once it is running.
  std::string PidWritingScript(const std::string& name, const std::string& pidFile,
                               const std::string& then) {
    // A rename within one directory is atomic, so `pidFile` appears with its number already in it.
    // The id stays right if `then` uses exec, since exec replaces the shell but keeps its process
    // id.
    return Script(name, "echo $$ > " + Quoted(dir / "pid.part") + "; mv " +
                            Quoted(dir / "pid.part") + " " + Quoted(pidFile) + "\n" + then);
  }

  // Text without a number gives 0, so callers check for a positive id before using it: kill() with
  // 0 would signal this test's whole process group.
  pid_t AwaitPid(const std::string& pidFile) {
    EXPECT_TRUE(Eventually([&] { return std::filesystem::exists(pidFile); }));
    return static_cast<pid_t>(std::atoi(ReadFileText(pidFile).c_str()));
  }

  // A failed start is recorded as a test failure but does not stop the caller, and the result is
  // then null. Callers that use the handle check it first.
  std::unique_ptr<RunningProgram> RunToEnd(const Command& command) {
    auto program = launcher->Start(command);
    EXPECT_NE(program, nullptr);
    if (program) {
      EXPECT_TRUE(program->WaitFor(kPatience));
    }
    return program;
  }

  TempDir dir;
  std::unique_ptr<ProgramLauncher> launcher = platform::MakeProgramLauncher();
};

// --- The argument vector ------------------------------------------------

struct ArgumentCase : NamedCase {
  std::vector<std::string> arguments;
};

class ArgumentVectorTest : public LauncherTest,
                           public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(ArgumentVectorTest, ChildReceivesExactlyThePieces) {
  // The blanks in the directory and the script name put the program path to the same test as the
  // arguments.
  dir.MakeDir("dir with blank");
  const std::string out = dir / "args.txt";
  Command command;
  // The first line written is the argument count, then one line follows for each argument. printf
  // is used because echo may interpret backslashes or take a piece such as "-n" as an option.
  command.program =
      Script("dir with blank/echo args", "printf '%s\\n' \"$#\" > " + Quoted(out) +
                                             "\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> " +
                                             Quoted(out) + "; done\n");
  command.arguments = GetParam().arguments;
  // If a shell did read the pieces, "$(touch redirected)" or ">redirected" would make its file in
  // this directory, where the last check looks for it.
  command.currentDirectory = dir.Path();
  RunToEnd(command);

  // The count does not include the program itself: no arguments give the single line "0", three
  // give "3" and three more lines.
  std::vector<std::string> expected{std::to_string(GetParam().arguments.size())};
  expected.insert(expected.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  EXPECT_EQ(Lines(ReadFileText(out)), expected);
  // Nothing was read by a shell: no redirection made a file.
  EXPECT_FALSE(std::filesystem::exists(dir / "redirected"));
}

// No piece may contain a newline, because the result is compared line by line. The high bytes do
// not form valid UTF-8, so that case also shows that nothing converts the text on the way.
INSTANTIATE_TEST_SUITE_P(
    HardPieces, ArgumentVectorTest,
    ::testing::Values(ArgumentCase{"None", {}},
                      ArgumentCase{"Blanks",
                                   {"C:\\My Palm\\addr.pdb", " leading", "trailing ", "a  b"}},
                      ArgumentCase{"EmptyPieces", {"", "middle", ""}},
                      ArgumentCase{"Quotes", {"\"double\"", "'single'", "mid\"dle", "\"\""}},
                      ArgumentCase{"Dollars", {"$HOME", "${PATH}", "$(touch redirected)", "`id`"}},
                      ArgumentCase{"ShellOperators", {"a;b", "&&", "|", ">redirected", "#"}},
                      ArgumentCase{"Backslashes", {"back\\slash", "trailing\\", "\\\"", "C:\\x\\"}},
                      ArgumentCase{"Globs", {"*", "?", "[a-z]*", "~"}},
                      ArgumentCase{"TabsAndHighBytes", {"tab\there", "caf\xe9", "\xff\x01"}}),
    CaseName());

// --- Current directory and environment ----------------------------------

class StartDirectoryTest : public LauncherTest {
 protected:
  // Runs after a failed assertion too, and before the fixture's temporary directory is destroyed,
  // so the process is not left standing in a removed directory.
  void TearDown() override { std::filesystem::current_path(startDirectory_); }

 private:
  // Taken while the fixture is built, before a test body can change the directory.
  std::filesystem::path startDirectory_ = std::filesystem::current_path();
};

TEST_F(StartDirectoryTest, ChildStartsInTheGivenDirectory) {
  const std::string work = dir.MakeDir("work dir");
  Command command;
  // pwd -P prints the path with symbolic links resolved, so the comparison below relies on the
  // temporary directory's path having none.
  command.program = Script("pwd.sh", "pwd -P > " + Quoted(dir / "pwd.txt") + "\n");
  command.currentDirectory = work;
  RunToEnd(command);
  EXPECT_EQ(ReadFileText(dir / "pwd.txt"), work + "\n");
}

TEST_F(StartDirectoryTest, ChildInheritsThisDirectoryWhenNoneIsGiven) {
  const std::string here = dir.MakeDir("here");
  // Changes the directory of the whole test process; TearDown changes it back.
  std::filesystem::current_path(here);
  Command command;
  command.program = Script("pwd.sh", "pwd -P > " + Quoted(dir / "pwd.txt") + "\n");
  RunToEnd(command);
  EXPECT_EQ(ReadFileText(dir / "pwd.txt"), here + "\n");
}

// A relative program names the file seen from here, not from the child's
// new directory.
TEST_F(StartDirectoryTest, RelativeProgramIsFoundFromThisDirectory) {
  dir.MakeDir("bin");
  Script("bin/prog", "pwd -P > " + Quoted(dir / "pwd.txt") + "\n");
  const std::string work = dir.MakeDir("work");
  std::filesystem::current_path(dir.Path());
  Command command;
  // "bin/prog" exists below the temporary directory but not below "work", so looking it up after
  // the change of directory would find nothing.
  command.program = "bin/prog";
  command.currentDirectory = work;
  RunToEnd(command);
  EXPECT_EQ(ReadFileText(dir / "pwd.txt"), work + "\n");
}

TEST_F(LauncherTest, MissingStartDirectoryMeansNoStart) {
  Command command;
  command.program = Script("touch.sh", "touch " + Quoted(dir / "ran") + "\n");
  // The script itself is fine, so only the directory can stop the start. The program must not run
  // in some other directory instead.
  command.currentDirectory = dir / "missing";
  EXPECT_EQ(launcher->Start(command), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir / "ran"));
}

TEST_F(LauncherTest, ChildInheritsTheEnvironment) {
  // The blank, semicolon and dollar sign would show up as a changed value if a shell expanded it
  // on the way to the child.
  ASSERT_EQ(::setenv("TALLYO_PROBE", "a value; with $signs", 1), 0);
  Command command;
  command.program =
      Script("env.sh", "printf '%s' \"$TALLYO_PROBE\" > " + Quoted(dir / "env.txt") + "\n");
  RunToEnd(command);
  ::unsetenv("TALLYO_PROBE");
  EXPECT_EQ(ReadFileText(dir / "env.txt"), "a value; with $signs");
}

// What start-up ignores stays this program's own: a started program gets
// the default actions of the signals back, as any program expects them.
TEST_F(LauncherTest, ChildGetsTheDefaultActionsOfTheSignalsStartUpIgnores) {
  // An ignored signal stays ignored across exec, whereas a handled one goes back to its default.
  // Without a reset on the way to the child, the script would start with these signals ignored.
  platform::IgnoreWriteSignals();
  Command command;
  command.program =
      Script("signals.sh", "grep '^SigIgn:' /proc/$$/status > " + Quoted(dir / "ign.txt") + "\n");
  RunToEnd(command);
  ::signal(SIGXFSZ, SIG_DFL);
  ::signal(SIGPIPE, SIG_DFL);
  const std::string line = ReadFileText(dir / "ign.txt");
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  // Skips the seven characters of "SigIgn:"; stoull passes over the blank space that follows and
  // reads the mask as hexadecimal.
  const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  // Signal n is bit n - 1 of the mask. On Linux SIGPIPE is usually 13, so it is bit 12, or 0x1000.
  EXPECT_EQ(ignored & (1ULL << (SIGXFSZ - 1)), 0u);
  EXPECT_EQ(ignored & (1ULL << (SIGPIPE - 1)), 0u);
}

// Raising a priority needs privilege here: a high-priority command runs, at
// the priority this process has.
TEST_F(LauncherTest, HighPriorityCommandRunsAtThisPriority) {
  Command command;
  command.program = Script("nice.sh", "cat /proc/$$/stat > " + Quoted(dir / "stat.txt") + "\n");
  command.priority = Priority::High;
  RunToEnd(command);
  const std::string stat = ReadFileText(dir / "stat.txt");
  // Starts two places after the name's closing parenthesis, so index 0 is field 3 and nice, field
  // 19, is index 19 - 3 = 16.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::vector<std::string> after(std::istream_iterator<std::string>(fields), {});
  // After the name: state is field 3, nice field 19.
  ASSERT_GT(after.size(), 16u);
  EXPECT_EQ(std::stoi(after[16]), ::getpriority(PRIO_PROCESS, 0));
}

// --- Programs that cannot start -----------------------------------------

class CannotStartTest : public LauncherTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Each script would create "ran" if anything executed it, so that one file shows an unwanted run
  // in every case. The "missing" case needs no set-up.
  void SetUp() override {
    const std::string body = "touch " + Quoted(dir / "ran") + "\n";
    dir.Write("not-executable", "#!/bin/sh\n" + body, 0644);
    // The kernel refuses such a file, but execvp and its relatives then hand it to /bin/sh. This
    // case catches a launcher that relies on them.
    dir.Write("no-interpreter-line", body, 0755);
    // Here the file exists and is executable; it is its interpreter that cannot be found.
    dir.Write("missing-interpreter", "#!/no/such/sh\n" + body, 0755);
    dir.MakeDir("a-directory");
  }
};

TEST_P(CannotStartTest, GivesNothingAndRunsNothing) {
  Command command;
  // The empty case must stay an empty string: joined to the directory it would name the directory
  // itself and repeat the "a-directory" case.
  command.program = *GetParam() ? dir / GetParam() : std::string();
  EXPECT_EQ(launcher->Start(command), nullptr);
  // The system says why.
  EXPECT_FALSE(launcher->StartFailure().empty());
  // No shell stepped in to run the file as a script.
  EXPECT_FALSE(std::filesystem::exists(dir / "ran"));
}

TEST_F(LauncherTest, AFailedStartSaysWhyInTheSystemsWordsAndAStartForgetsIt) {
  Command command;
  command.program = dir.Write("not-executable", "#!/bin/sh\nexit 0\n", 0644);
  EXPECT_EQ(launcher->Start(command), nullptr);
  // The texts are the system's messages for EACCES and, further down, ENOENT, as worded in the C
  // locale.
  EXPECT_EQ(launcher->StartFailure(), "Permission denied");
  command.program = dir / "missing";
  EXPECT_EQ(launcher->Start(command), nullptr);
  EXPECT_EQ(launcher->StartFailure(), "No such file or directory");
  command.program = Script("fine.sh", "exit 0\n");
  RunToEnd(command);
  // A successful start clears the reason left by the failure before it.
  EXPECT_EQ(launcher->StartFailure(), "");
}

INSTANTIATE_TEST_SUITE_P(Programs, CannotStartTest,
                         ::testing::Values("missing", "not-executable", "no-interpreter-line",
                                           "missing-interpreter", "a-directory", ""),
                         [](const auto& info) {
                           // "not-executable" becomes "NotExecutable".
                           std::string name;
                           bool upper = true;
                           // Googletest needs a non-empty name of letters and digits for each
                           // case, so the empty program is called "Empty" and hyphens are dropped.
                           for (const char* c = *info.param ? info.param : "empty"; *c; ++c) {
                             if (*c == '-') {
                               upper = true;
                             } else {
                               name += upper ? static_cast<char>(std::toupper(*c)) : *c;
                               upper = false;
                             }
                           }
                           return name;
                         });

// --- Waiting and terminating --------------------------------------------

TEST_F(LauncherTest, WaitForAProgramThatEnds) {
  Command command;
  command.program = Script("quick.sh", "exit 3\n");
  auto program = launcher->Start(command);
  ASSERT_NE(program, nullptr);
  EXPECT_TRUE(program->WaitFor(kPatience));
  // The system lets a child's end be collected just once, so a second wait has to answer from what
  // the handle remembers.
  EXPECT_TRUE(program->WaitFor(milliseconds(0)));
}

TEST_F(LauncherTest, WaitForStopsAtItsLimitAndTerminateEndsTheProgram) {
  Command command;
  // With exec the sleep takes over the shell's process, so ending the program ends the sleeper too
  // and leaves no child behind.
  command.program = Script("sleeper.sh", "exec sleep 600 >/dev/null 2>&1\n");
  auto program = launcher->Start(command);
  ASSERT_NE(program, nullptr);
  // A limit of zero is a plain poll: it reports at once that the program still runs.
  EXPECT_FALSE(program->WaitFor(milliseconds(0)));
  EXPECT_FALSE(program->WaitFor(milliseconds(50)));
  program->Terminate();
  EXPECT_TRUE(program->WaitFor(kPatience));
}

TEST_F(LauncherTest, AProgramStillRunningHasNoEnd) {
  Command command;
  command.program = Script("sleeper.sh", "exec sleep 600 >/dev/null 2>&1\n");
  auto program = launcher->Start(command);
  ASSERT_NE(program, nullptr);
  EXPECT_FALSE(program->WaitFor(milliseconds(0)));
  EXPECT_EQ(program->HowEnded().way, ProgramEnd::Way::Running);
  program->Terminate();
  ASSERT_TRUE(program->WaitFor(kPatience));
  // Terminate is expected to use SIGKILL, which a program cannot catch or ignore, so the reported
  // signal is exact.
  EXPECT_EQ(program->HowEnded(), (ProgramEnd{ProgramEnd::Way::Killed, SIGKILL}));
}

struct EndCase : NamedCase {
  const char* body;
  // Holds the exit code when the way is Exited and the signal number when it is Killed.
  ProgramEnd end;
};

class HowEndedTest : public LauncherTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HowEndedTest, TellsTheExitCodeOrTheSignal) {
  Command command;
  command.program = Script("ends.sh", GetParam().body);
  auto program = RunToEnd(command);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->HowEnded(), GetParam().end);
  // Asking again, after another wait, tells the same.
  EXPECT_TRUE(program->WaitFor(milliseconds(0)));
  EXPECT_EQ(program->HowEnded(), GetParam().end);
}

// 255 is the largest exit code that fits in the eight bits a parent gets back. `ulimit -c 0` keeps
// the crashing cases from leaving core files, and `kill ... $$` makes the script's own shell the
// one that dies.
INSTANTIATE_TEST_SUITE_P(
    Endings, HowEndedTest,
    ::testing::Values(
        EndCase{"Success", "exit 0\n", {ProgramEnd::Way::Exited, 0}},
        EndCase{"ExitCode", "exit 3\n", {ProgramEnd::Way::Exited, 3}},
        EndCase{"ExitCode255", "exit 255\n", {ProgramEnd::Way::Exited, 255}},
        EndCase{"Crash", "ulimit -c 0; kill -SEGV $$\n", {ProgramEnd::Way::Killed, SIGSEGV}},
        EndCase{"Abort", "ulimit -c 0; kill -ABRT $$\n", {ProgramEnd::Way::Killed, SIGABRT}},
        EndCase{"Terminated", "kill -TERM $$\n", {ProgramEnd::Way::Killed, SIGTERM}}),
    CaseName());

struct GroupCase : NamedCase {
  bool terminateWithChildren;
  bool grandchildSurvives;
};

class TerminateGroupTest : public LauncherTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(TerminateGroupTest, GrandchildEndsOnlyWithItsGroup) {
  const std::string pidFile = dir / "grandchild.pid";
  Command command;
  // A shell running a script has no job control, so the background sleep stays in the script's
  // process group. The closing `wait` keeps the parent alive until Terminate is called.
  command.program = Script(
      "parent.sh", "sleep 600 >/dev/null 2>&1 &\necho $! > " + Quoted(dir / "pid.part") + "; mv " +
                       Quoted(dir / "pid.part") + " " + Quoted(pidFile) + "\nwait\n");
  command.terminateWithChildren = GetParam().terminateWithChildren;
  auto program = launcher->Start(command);
  ASSERT_NE(program, nullptr);
  const pid_t grandchild = AwaitPid(pidFile);
  ASSERT_GT(grandchild, 0);
  ASSERT_TRUE(ProcessRunning(grandchild));

  program->Terminate();
  EXPECT_TRUE(program->WaitFor(kPatience));
  if (GetParam().grandchildSurvives) {
    EXPECT_TRUE(ProcessRunning(grandchild));
  } else {
    // The grandchild is not this process's child, so WaitFor says nothing about it, and its end
    // may be seen a little later than the program's.
    EXPECT_TRUE(Eventually([&] { return !ProcessRunning(grandchild); }));
  }
  ::kill(grandchild, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Groups, TerminateGroupTest,
                         ::testing::Values(GroupCase{"WithChildren", true, false},
                                           GroupCase{"ProgramAlone", false, true}),
                         CaseName());

// Descendants that left the program's group still belong to its run: a
// child in a session of its own, and a daemon whose parent has ended. They
// end with it, whether the program still runs or has ended by itself.
struct LeftGroupCase : NamedCase {
  // When true, the script exits by itself before Terminate is called; otherwise it turns into a
  // sleeper that Terminate has to end.
  bool programEnds;
  bool asSubreaper;
};

class TerminateLeftGroupTest : public LauncherTest,
                               public ::testing::WithParamInterface<LeftGroupCase> {};

TEST_P(TerminateLeftGroupTest, EndsEveryDescendantOfTheRun) {
  if (GetParam().asSubreaper) {
    // Takes no launcher, so it acts on this process as a whole rather than on one fixture.
    platform::TieStartedProgramsToThisProcess();
  }
  const std::string pidFile = dir / "family.pid";
  Command command;
  // Both sleepers get sessions of their own through setsid. The first stays a child of the script;
  // the second is started in a subshell that exits at once, so its parent is gone. The script then
  // writes both ids on one line, session first, before it exits or goes to sleep.
  command.program = Script(
      "family.sh",
      "setsid sleep 600 >/dev/null 2>&1 &\nsession=$!\n"
      "( setsid sleep 600 >/dev/null 2>&1 & echo $! > " +
          Quoted(dir / "daemon") + " )\necho $session $(cat " + Quoted(dir / "daemon") + ") > " +
          Quoted(dir / "pid.part") + "; mv " + Quoted(dir / "pid.part") + " " + Quoted(pidFile) +
          "\n" + (GetParam().programEnds ? "exit 0\n" : "exec sleep 600 >/dev/null 2>&1\n"));
  command.terminateWithChildren = true;
  auto program = launcher->Start(command);
  ASSERT_NE(program, nullptr);
  // The file holds two ids, so it is read here instead of through AwaitPid, which takes only one.
  ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(pidFile); }));
  std::istringstream ids(ReadFileText(pidFile));
  pid_t session = 0;
  pid_t daemon = 0;
  ids >> session >> daemon;
  ASSERT_GT(session, 0);
  ASSERT_GT(daemon, 0);
  if (GetParam().programEnds) {
    ASSERT_TRUE(program->WaitFor(kPatience));
  }
  // Both must still be alive here, even when the program has already ended; otherwise the checks
  // after Terminate would prove nothing.
  ASSERT_TRUE(ProcessRunning(session));
  ASSERT_TRUE(ProcessRunning(daemon));

  program->Terminate();

  EXPECT_TRUE(program->WaitFor(kPatience));
  EXPECT_TRUE(Eventually([&] { return !ProcessRunning(session); })) << "session " << session;
  EXPECT_TRUE(Eventually([&] { return !ProcessRunning(daemon); })) << "daemon " << daemon;
  if (GetParam().programEnds) {
    // Terminating what is left of the run must not rewrite the program's own end: it stays Exited
    // with 0, not Killed.
    EXPECT_EQ(program->HowEnded(), (ProgramEnd{ProgramEnd::Way::Exited, 0}));
  }
  ::kill(session, SIGKILL);
  ::kill(daemon, SIGKILL);
}

// The cases that tie programs to this process stand last, so in the listed order the others run
// without that call having been made.
INSTANTIATE_TEST_SUITE_P(Runs, TerminateLeftGroupTest,
                         ::testing::Values(LeftGroupCase{"WhileItRuns", false, false},
                                           LeftGroupCase{"AfterItEnded", true, false},
                                           LeftGroupCase{"AsSubreaperWhileItRuns", false, true},
                                           LeftGroupCase{"AsSubreaperAfterItEnded", true, true}),
                         CaseName());

// A program ends with the thread that started it, even when that process
// is killed and can run no code of its own.
TEST_F(LauncherTest, AProgramEndsWhenTheProcessThatStartedItIsKilled) {
  const std::string pidFile = dir / "child.pid";
  Command command;
  command.program = PidWritingScript("sleeper.sh", pidFile, "exec sleep 600 >/dev/null 2>&1\n");
  // The forked copy plays the starter, since the process to be killed cannot be the one running
  // the test.
  const pid_t starter = ::fork();
  ASSERT_GE(starter, 0);
  if (starter == 0) {
    auto program = platform::MakeProgramLauncher()->Start(command);
    // Never returns, so the copy does not run on into the rest of the tests, and both the starting
    // thread and the handle last until the kill.
    for (;;) {
      ::pause();
    }
  }
  const pid_t child = AwaitPid(pidFile);
  ASSERT_GT(child, 0);
  ::kill(starter, SIGKILL);
  ::waitpid(starter, nullptr, 0);
  // The program was started by the other process, so there is no handle to wait on here and its
  // state is polled in /proc.
  EXPECT_TRUE(Eventually([&] { return !ProcessRunning(child); }));
  ::kill(child, SIGKILL);
}

TEST_F(LauncherTest, ReleasingTheHandleLeavesTheProgramRunningAndReapsItLater) {
  const std::string pidFile = dir / "child.pid";
  Command command;
  command.program = PidWritingScript("sleeper.sh", pidFile, "exec sleep 600 >/dev/null 2>&1\n");
  // Declared outside the block because the id is needed after the handle is gone.
  pid_t child = 0;
  {
    auto program = launcher->Start(command);
    ASSERT_NE(program, nullptr);
    child = AwaitPid(pidFile);
    ASSERT_GT(child, 0);
  }
  EXPECT_TRUE(ProcessRunning(child));

  // Once it has ended, the next start leaves no zombie of it behind.
  ::kill(child, SIGKILL);
  // Waiting for 'Z' makes sure that the program has ended and has not yet been reaped, so the next
  // start has something to clean up.
  ASSERT_TRUE(Eventually([&] { return ProcessState(child) == 'Z'; }));
  Command quick;
  quick.program = Script("quick.sh", "exit 0\n");
  RunToEnd(quick);
  // State 0 means that the /proc entry itself is gone; a zombie would still show 'Z'.
  EXPECT_EQ(ProcessState(child), 0);
}

// --- Handles ------------------------------------------------------------

class HandleTest : public LauncherTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HandleTest, ChildSeesThisProcessDescriptorsOnlyWhenInherited) {
  const std::string held = dir.Write("held.txt", "x");
  const int opened = ::open(held.c_str(), O_RDONLY);  // inheritable: no O_CLOEXEC
  ASSERT_GE(opened, 0);
  // F_DUPFD gives the lowest free descriptor from 40 up, without the close-on-exec flag. The high
  // number keeps it clear of descriptors that the child's shell opens for itself.
  const int fd = ::fcntl(opened, F_DUPFD, 40);
  ::close(opened);
  ASSERT_GE(fd, 40);

  Command command;
  // $$ is the script's own shell, so its descriptors are the ones looked at. If the descriptor is
  // closed, readlink prints nothing, the redirection still makes an empty file, and `|| true` lets
  // the script end normally.
  command.program = Script("fds.sh", "readlink /proc/$$/fd/" + std::to_string(fd) + " > " +
                                         Quoted(dir / "fd.txt") + " || true\n");
  command.inheritHandles = GetParam();
  RunToEnd(command);
  ::close(fd);
  EXPECT_EQ(ReadFileText(dir / "fd.txt"), GetParam() ? held + "\n" : "");
}

// Bool() supplies false and true, which name the tests "Closed" and "Inherited".
INSTANTIATE_TEST_SUITE_P(Inherit, HandleTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Inherited" : "Closed"; });

}  // namespace
}  // namespace tallyo
