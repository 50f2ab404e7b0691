/*
 * Starts real child processes through the Windows launcher and checks what reaches them and how
 * they end. The base fixture copies a helper program into a temporary directory. A test starts
 * that copy, waits for its end and reads the report the child left beside itself, named as the
 * program's path plus a suffix such as ".args" or ".where". The termination tests poll for the
 * report instead, since their children are still asleep, and watch the processes through handles
 * of their own. The batch file tests put a script in the helper's place and read what it wrote.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/command_line.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/windows_api.h"
#include "win32_test_support.h"

namespace tallyo::testing {
namespace {

using namespace std::chrono_literals;
using platform::UniqueHandle;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Every run gets its own copy of the child program, since the child writes
// its reports beside itself.
class Win32LauncherTest : public ::testing::Test {
 protected:
  // FALSE lets the copy overwrite a file already at `path`. A failed copy is recorded without
  // stopping the test, and the path is returned either way.
  std::string PlaceChild(const std::string& path) {
    platform::MakeFileSystem()->CreateDirectories(AppDirOf(path, kWindowsPaths));
    EXPECT_TRUE(CopyFileA(ChildProgram().c_str(), path.c_str(), FALSE)) << path;
    return path;
  }

  // Starts the command and waits for it to end.
  void RunToEnd(const Command& command) {
    // A failed ASSERT here leaves this helper but not the test that called it, so the callers
    // still check that the report exists before they use it.
    std::unique_ptr<RunningProgram> child = launcher->Start(command);
    ASSERT_NE(child, nullptr) << command.program;
    EXPECT_TRUE(child->WaitFor(30s));
  }

  TempDir temp;
  std::unique_ptr<ProgramLauncher> launcher = platform::MakeProgramLauncher();
};

class ArgumentsArriveWhole : public Win32LauncherTest,
                             public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(ArgumentsArriveWhole, InAProgramUnderAPathWithBlanksNextToADecoy) {
  // A command line with the program unquoted would start the decoy
  // "<drive>\Program.exe" with "Files\x\y.exe" as its first argument.
  const std::string drive = temp / "drive";
  const std::string program = PlaceChild(drive + "\\Program Files\\x\\y.exe");
  const std::string decoy = PlaceChild(drive + "\\Program.exe");

  RunToEnd(CommandFor(program, GetParam()));

  EXPECT_FALSE(PathExists(decoy + ".args")) << "the decoy ran";
  const std::optional<std::string> received = ReadFileIfThere(program + ".args");
  ASSERT_TRUE(received.has_value()) << "the program did not run";
  // A NUL ends each argument in the report, which keeps no arguments apart from one empty
  // argument: an empty report gives no pieces, a single NUL gives one empty piece. The row {"",
  // "middle", ""} needs three NULs, two of them at the end.
  EXPECT_THAT(Pieces(*received, '\0'), ElementsAreArray(GetParam()));
}

// Backslashes are special only before a quote, where each must be doubled. Unless that is done,
// the last backslash of "C:\with blank\" would escape the closing quote and swallow what follows.
// One backslash before a literal quote has to be written as three, two as five, while the one in
// a\b stays single.
INSTANTIATE_TEST_SUITE_P(
    HardCases, ArgumentsArriveWhole,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"plain"},
                      std::vector<std::string>{"two words", "tab\there"},
                      std::vector<std::string>{""}, std::vector<std::string>{"", "middle", ""},
                      std::vector<std::string>{"say \"hi\"", "\"", "\"\""},
                      std::vector<std::string>{"C:\\out\\", "C:\\with blank\\", "two\\\\"},
                      std::vector<std::string>{"a\\\"b", "a\\\\\"b", "a\\b"},
                      std::vector<std::string>{"C:\\Program Files\\x\\y.exe", "next"},
                      std::vector<std::string>{"\\\\server\\share\\ dir\\", "&|<>^%!"},
                      std::vector<std::string>{"1", "in.tmp", "out.tmp", "Palm Name", "ifo.tmp"}));

TEST_F(Win32LauncherTest, StartsInTheGivenCurrentDirectory) {
  const std::string program = PlaceChild(temp / "bin\\echo_args.exe");
  // The directory must exist before the start, as Windows starts no process in a missing one. It
  // differs from the program's own folder "bin", so the two cannot be mistaken for each other.
  CreateDirectoryA((temp / "work dir").c_str(), nullptr);
  RunToEnd(CommandFor(program, {"where"}, temp / "work dir"));
  const std::optional<std::string> report = ReadFileIfThere(program + ".where");
  ASSERT_TRUE(report.has_value());
  const std::vector<std::string> lines = Pieces(*report, '\n');
  // Guards the index below: the current directory is the report's fourth line. `Pieces` drops a
  // last line that has no line break, so the fourth must end in one to count.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], temp / "work dir");
}

TEST_F(Win32LauncherTest, AProgramThatCannotStartGivesNothing) {
  WriteFileAt(temp / "not a program.exe", "just text");
  for (const std::string& program :
       {temp / "missing.exe", temp / "not a program.exe", std::string()}) {
    EXPECT_EQ(launcher->Start(CommandFor(program, {"x"})), nullptr) << program;
    // The system says why, without the line break its message ends in.
    const std::string why = launcher->StartFailure();
    EXPECT_FALSE(why.empty()) << program;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
  }
}

struct PriorityCase {
  Priority priority;
  DWORD priorityClass;
};

class ChildPriority : public Win32LauncherTest,
                      public ::testing::WithParamInterface<PriorityCase> {};

// The child reports its priority class as a decimal number: "32" for NORMAL_PRIORITY_CLASS (0x20)
// and "128" for HIGH_PRIORITY_CLASS (0x80).
TEST_P(ChildPriority, IsTheClassTheCommandAsksFor) {
  const std::string program = PlaceChild(temp / "echo_args.exe");
  Command command = CommandFor(program, {"priority"});
  command.priority = GetParam().priority;
  RunToEnd(command);
  EXPECT_EQ(ReadFileText(program + ".priority"), std::to_string(GetParam().priorityClass));
}

INSTANTIATE_TEST_SUITE_P(Classes, ChildPriority,
                         ::testing::Values(PriorityCase{Priority::Normal, NORMAL_PRIORITY_CLASS},
                                           PriorityCase{Priority::High, HIGH_PRIORITY_CLASS}));

class HandleInheritance : public Win32LauncherTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HandleInheritance, FollowsTheCommand) {
  WriteFileAt(temp / "shared.txt", "inherited");
  // The handle is inheritable in both runs, so the command's `inheritHandles` alone decides
  // whether the child gets it.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  UniqueHandle shared(CreateFileA((temp / "shared.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  &inheritable, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(shared);
  const std::string program = PlaceChild(temp / "echo_args.exe");
  // An inherited handle has the same value in the child as here, so passing the number is enough.
  // `shared` stays open until the test ends, well past the start.
  Command command =
      CommandFor(program, {"handle", std::to_string(reinterpret_cast<UINT_PTR>(shared.get()))});
  command.inheritHandles = GetParam();
  RunToEnd(command);
  const std::optional<std::string> seen = ReadFileIfThere(program + ".handle");
  ASSERT_TRUE(seen.has_value());
  if (GetParam()) {
    EXPECT_EQ(*seen, "inherited");
  } else {
    // No exact text is expected: in a child that inherited nothing, the number may be no handle at
    // all or belong to some other object.
    EXPECT_NE(*seen, "inherited");
  }
}

INSTANTIATE_TEST_SUITE_P(InheritOrNot, HandleInheritance, ::testing::Bool());

// `exitCode` is text because it travels to the child as an argument. `name` becomes part of the
// test's name, so it may hold only letters, digits and underscores.
struct EndCase {
  const char* name;
  const char* exitCode;
  ProgramEnd end;
};

class HowEndedTest : public Win32LauncherTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HowEndedTest, TellsAnExitCodeFromAnExceptionCode) {
  const std::string program = PlaceChild(temp / "echo_args.exe");
  std::unique_ptr<RunningProgram> child =
      launcher->Start(CommandFor(program, {"exit", GetParam().exitCode}));
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(child->WaitFor(30s));
  EXPECT_EQ(child->HowEnded(), GetParam().end);
}

// The top bits alone do not tell the two ways apart: 0xFFFFFFFF has the same two highest bits set
// as 0xC0000005, yet counts as an ordinary exit with -1. Breakpoint covers an exception code that
// starts with 8 instead of C.
INSTANTIATE_TEST_SUITE_P(
    Endings, HowEndedTest,
    ::testing::Values(EndCase{"Success", "0", {ProgramEnd::Way::Exited, 0}},
                      EndCase{"ExitCode", "3", {ProgramEnd::Way::Exited, 3}},
                      EndCase{"MinusOne", "0xFFFFFFFF", {ProgramEnd::Way::Exited, 0xFFFFFFFF}},
                      EndCase{
                          "AccessViolation", "0xC0000005", {ProgramEnd::Way::Killed, 0xC0000005}},
                      EndCase{"StackOverflow", "0xC00000FD", {ProgramEnd::Way::Killed, 0xC00000FD}},
                      EndCase{"Breakpoint", "0x80000003", {ProgramEnd::Way::Killed, 0x80000003}}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(Win32LauncherTest, AProgramStillRunningHasNoEnd) {
  const std::string program = PlaceChild(temp / "echo_args.exe");
  std::unique_ptr<RunningProgram> child = launcher->Start(CommandFor(program, {"sleep"}));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->HowEnded().way, ProgramEnd::Way::Running);
  child->Terminate();
  ASSERT_TRUE(child->WaitFor(30s));
  // Windows keeps nothing but an exit code for a terminated process. The code is 1 here, so the
  // end reads as Exited and not as Killed.
  EXPECT_EQ(child->HowEnded(), (ProgramEnd{ProgramEnd::Way::Exited, 1}));
}

// A child that starts a grandchild; both sleep for a minute unless ended.
class TerminateTest : public Win32LauncherTest {
 protected:
  // Returns once both processes are known to run and are held open. Its ASSERTs leave only this
  // method, so tests call it inside ASSERT_NO_FATAL_FAILURE.
  void StartFamily(bool withChildren) {
    const std::string program = PlaceChild(temp / "echo_args.exe");
    Command command = CommandFor(program, {"spawn"});
    command.terminateWithChildren = withChildren;
    child = launcher->Start(command);
    ASSERT_NE(child, nullptr);
    const std::optional<std::string> ids = AwaitFile(program + ".family");
    ASSERT_TRUE(ids.has_value()) << "the child started no grandchild";
    // The report holds the child's id, a blank and the grandchild's id: "1200 3456" has its blank
    // at 4, which gives 1200 and, from 5 on, 3456.
    const std::size_t blank = ids->find(' ');
    childProcess = Open(std::stoul(ids->substr(0, blank)));
    grandchildProcess = Open(std::stoul(ids->substr(blank + 1)));
    ASSERT_TRUE(childProcess && grandchildProcess);
  }

  // The rights match the uses below: SYNCHRONIZE for waiting, PROCESS_TERMINATE for TearDown, the
  // query right for the exit code. While such a handle is open, the exit code stays readable after
  // the process ends.
  static UniqueHandle Open(DWORD id) {
    return UniqueHandle(OpenProcess(
        SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  }

  // Allows half a second for an unwanted end to show, so a true answer takes that long. A failed
  // wait counts as not running.
  static bool Running(const UniqueHandle& process) {
    return WaitForSingleObject(process.get(), 500) == WAIT_TIMEOUT;
  }

  // Waits first, because the exit code of a running process is just the placeholder STILL_ACTIVE
  // (259).
  static DWORD EndAndExitCode(const UniqueHandle& process) {
    DWORD exitCode = 0;
    EXPECT_EQ(WaitForSingleObject(process.get(), 30000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(process.get(), &exitCode));
    return exitCode;
  }

  // Whatever a test leaves running ends with it.
  void TearDown() override {
    // Handles can be empty when StartFamily stopped early or a test filled only one. The wait is
    // needed because TerminateProcess returns before the process is gone, and Windows does not let
    // a running program's file be deleted.
    for (const UniqueHandle* process : {&childProcess, &grandchildProcess}) {
      if (*process) {
        TerminateProcess(process->get(), 1);
        WaitForSingleObject(process->get(), 30000);
      }
    }
  }

  std::unique_ptr<RunningProgram> child;
  UniqueHandle childProcess;
  UniqueHandle grandchildProcess;
};

TEST_F(TerminateTest, EndsTheProgramAndItsChildren) {
  ASSERT_NO_FATAL_FAILURE(StartFamily(true));
  // A limit of zero only polls: false means the child is still running, so its later end comes
  // from Terminate.
  EXPECT_FALSE(child->WaitFor(0ms));

  child->Terminate();

  EXPECT_TRUE(child->WaitFor(30s));
  EXPECT_EQ(EndAndExitCode(childProcess), 1u);
  EXPECT_EQ(EndAndExitCode(grandchildProcess), 1u);
}

TEST_F(TerminateTest, WithoutChildrenEndsTheProgramOnly) {
  ASSERT_NO_FATAL_FAILURE(StartFamily(false));

  child->Terminate();

  EXPECT_TRUE(child->WaitFor(30s));
  EXPECT_EQ(EndAndExitCode(childProcess), 1u);
  // Checked after the child is known to be gone, so the grandchild has outlived its parent.
  // TearDown ends it.
  EXPECT_TRUE(Running(grandchildProcess));
}

// Holds even for a command that asked for its children to be ended too: that applies to Terminate,
// not to letting go of the object.
TEST_F(TerminateTest, DestroyingTheProgramEndsNothing) {
  ASSERT_NO_FATAL_FAILURE(StartFamily(true));

  child.reset();

  EXPECT_TRUE(Running(childProcess));
  EXPECT_TRUE(Running(grandchildProcess));
}

// A program started through the launcher ends with the process that started
// it, whatever that process does or fails to do before it ends.
TEST_F(TerminateTest, AProgramEndsWithTheProcessThatStartedIt) {
  const std::string program = PlaceChild(temp / "echo_args.exe");
  child = launcher->Start(CommandFor(program, {"start"}));
  ASSERT_NE(child, nullptr);
  // Once the child has ended, its report is complete and the process that started the grandchild
  // is gone, so the wait below measures only the grandchild. `childProcess` stays empty here.
  ASSERT_TRUE(child->WaitFor(30s));
  const std::optional<std::string> id = ReadFileIfThere(program + ".grandchild");
  ASSERT_TRUE(id.has_value()) << "the grandchild did not start";
  grandchildProcess = Open(std::stoul(*id));
  ASSERT_TRUE(grandchildProcess);

  EXPECT_EQ(WaitForSingleObject(grandchildProcess.get(), 30000), WAIT_OBJECT_0)
      << "the grandchild outlived the process that started it";
}

// A batch file runs in the command interpreter; what it gets as %1, %2 and
// %3 it writes beside itself, each in brackets.
class BatchFileTest : public Win32LauncherTest {
 protected:
  std::string PlaceBatch() {
    const std::string folder = temp / "batch dir";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string batch = folder + "\\run me.bat";
    // %~dp0 is the script's own folder with a trailing backslash, so the output lands there
    // whatever the current directory is. With the redirection first, no blank slips in between the
    // last bracket and the line break.
    WriteFileAt(batch, "@echo off\r\n>\"%~dp0bat.out\" echo [%1] [%2] [%3]\r\n");
    return batch;
  }
};

TEST_F(BatchFileTest, GetsItsArgumentsWithoutRunningTheirSpecialCharacters) {
  const std::string batch = PlaceBatch();
  Command command = CommandFor(batch, {"a b", "x&echo>pwned.txt", ""}, temp.Path());
  RunToEnd(command);
  // %1 to %3 keep the quotes they were passed in. Inside quotes & and > are plain characters, and
  // the empty argument still holds its place as "".
  EXPECT_EQ(ReadFileText(temp / "batch dir\\bat.out"),
            "[\"a b\"] [\"x&echo>pwned.txt\"] [\"\"]\r\n");
  // An echo that did run would write to the current directory, which is the temporary one; the
  // script's folder is checked as well.
  EXPECT_FALSE(PathExists(temp / "pwned.txt"));
  EXPECT_FALSE(PathExists(temp / "batch dir\\pwned.txt"));
}

TEST_F(BatchFileTest, ArgumentsTheInterpreterWouldChangeAreRefused) {
  const std::string batch = PlaceBatch();
  // Quoting cannot protect these: the interpreter expands % inside quotes too, a quote ends the
  // quoted part, and a line break ends the command.
  const std::string refused[] = {"50%", "%PATH%", "say \"hi\"", "two\r\nlines"};
  for (const std::string& argument : refused) {
    EXPECT_EQ(launcher->Start(CommandFor(batch, {argument})), nullptr) << argument;
  }
  // No bat.out beside the script shows that it never ran.
  EXPECT_THAT(NamesIn(temp / "batch dir"), ::testing::ElementsAre("run me.bat"));
}

TEST(IsBatchFile, GoesByTheExtensionAsTheSystemReadsIt) {
  EXPECT_TRUE(platform::IsBatchFile("C:\\x\\run.bat"));
  EXPECT_TRUE(platform::IsBatchFile("C:\\x\\RUN.CMD"));
  // Windows drops trailing dots and blanks from a file name, so this opens run.bat.
  EXPECT_TRUE(platform::IsBatchFile("C:\\x\\run.bat. . "));
  EXPECT_FALSE(platform::IsBatchFile("C:\\x\\run.exe"));
  EXPECT_FALSE(platform::IsBatchFile("C:\\x.bat\\run.exe"));
  EXPECT_FALSE(platform::IsBatchFile("bat"));
}

}  // namespace
}  // namespace tallyo::testing
