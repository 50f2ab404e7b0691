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
  std::string PlaceChild(const std::string& path) {
    platform::MakeFileSystem()->CreateDirectories(AppDirOf(path, kWindowsPaths));
    EXPECT_TRUE(CopyFileA(ChildProgram().c_str(), path.c_str(), FALSE)) << path;
    return path;
  }

  // Starts the command and waits for it to end.
  void RunToEnd(const Command& command) {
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
  const std::optional<std::string> received = ReadFileText(program + ".args");
  ASSERT_TRUE(received.has_value()) << "the program did not run";
  EXPECT_THAT(Pieces(*received, '\0'), ElementsAreArray(GetParam()));
}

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
  CreateDirectoryA((temp / "work dir").c_str(), nullptr);
  RunToEnd(CommandFor(program, {"where"}, temp / "work dir"));
  const std::optional<std::string> report = ReadFileText(program + ".where");
  ASSERT_TRUE(report.has_value());
  const std::vector<std::string> lines = Pieces(*report, '\n');
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], temp / "work dir");
}

TEST_F(Win32LauncherTest, AProgramThatCannotStartGivesNothing) {
  WriteFileText(temp / "not a program.exe", "just text");
  EXPECT_EQ(launcher->Start(CommandFor(temp / "missing.exe", {"x"})), nullptr);
  EXPECT_EQ(launcher->Start(CommandFor(temp / "not a program.exe", {"x"})), nullptr);
  EXPECT_EQ(launcher->Start(CommandFor("", {"x"})), nullptr);
}

struct PriorityCase {
  Priority priority;
  DWORD priorityClass;
};

class ChildPriority : public Win32LauncherTest,
                      public ::testing::WithParamInterface<PriorityCase> {};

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
  WriteFileText(temp / "shared.txt", "inherited");
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  UniqueHandle shared(CreateFileA((temp / "shared.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  &inheritable, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(shared);
  const std::string program = PlaceChild(temp / "echo_args.exe");
  Command command =
      CommandFor(program, {"handle", std::to_string(reinterpret_cast<UINT_PTR>(shared.get()))});
  command.inheritHandles = GetParam();
  RunToEnd(command);
  const std::optional<std::string> seen = ReadFileText(program + ".handle");
  ASSERT_TRUE(seen.has_value());
  if (GetParam()) {
    EXPECT_EQ(*seen, "inherited");
  } else {
    EXPECT_NE(*seen, "inherited");
  }
}

INSTANTIATE_TEST_SUITE_P(InheritOrNot, HandleInheritance, ::testing::Bool());

class TerminateTest : public Win32LauncherTest {
 protected:
  // Starts the child that starts a grandchild, and returns the grandchild's id.
  DWORD StartFamily(bool withChildren) {
    const std::string program = PlaceChild(temp / "echo_args.exe");
    Command command = CommandFor(program, {"spawn"});
    command.terminateWithChildren = withChildren;
    child = launcher->Start(command);
    EXPECT_NE(child, nullptr);
    const std::optional<std::string> id = AwaitFile(program + ".grandchild");
    EXPECT_TRUE(id.has_value()) << "the child started no grandchild";
    return id ? static_cast<DWORD>(std::stoul(*id)) : 0;
  }

  std::unique_ptr<RunningProgram> child;
};

TEST_F(TerminateTest, EndsTheProgramAndItsChildren) {
  const DWORD grandchild = StartFamily(true);
  ASSERT_NE(grandchild, 0u);
  UniqueHandle grandchildProcess(
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, grandchild));
  ASSERT_TRUE(grandchildProcess);
  EXPECT_FALSE(child->WaitFor(0ms)) << "the child sleeps for a minute";

  child->Terminate();

  EXPECT_TRUE(child->WaitFor(30s));
  ASSERT_EQ(WaitForSingleObject(grandchildProcess.get(), 30000), WAIT_OBJECT_0);
  DWORD exitCode = 0;
  ASSERT_TRUE(GetExitCodeProcess(grandchildProcess.get(), &exitCode));
  EXPECT_EQ(exitCode, 1u);
}

TEST_F(TerminateTest, WithoutChildrenLeavesTheGrandchildRunning) {
  const DWORD grandchild = StartFamily(false);
  ASSERT_NE(grandchild, 0u);
  UniqueHandle grandchildProcess(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, grandchild));
  ASSERT_TRUE(grandchildProcess);

  child->Terminate();

  EXPECT_TRUE(child->WaitFor(30s));
  EXPECT_EQ(WaitForSingleObject(grandchildProcess.get(), 500), WAIT_TIMEOUT);
  TerminateProcess(grandchildProcess.get(), 1);
}

TEST_F(TerminateTest, DestroyingTheProgramDoesNotEndIt) {
  const DWORD grandchild = StartFamily(true);
  ASSERT_NE(grandchild, 0u);
  UniqueHandle grandchildProcess(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, grandchild));
  ASSERT_TRUE(grandchildProcess);

  child.reset();

  EXPECT_EQ(WaitForSingleObject(grandchildProcess.get(), 500), WAIT_TIMEOUT);
  TerminateProcess(grandchildProcess.get(), 1);
}

// A batch file runs in the command interpreter; what it gets as %1, %2 and
// %3 it writes beside itself, each in brackets.
class BatchFileTest : public Win32LauncherTest {
 protected:
  std::string PlaceBatch() {
    const std::string folder = temp / "batch dir";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string batch = folder + "\\run me.bat";
    WriteFileText(batch, "@echo off\r\n>\"%~dp0bat.out\" echo [%1] [%2] [%3]\r\n");
    return batch;
  }
};

TEST_F(BatchFileTest, GetsItsArgumentsWithoutRunningTheirSpecialCharacters) {
  const std::string batch = PlaceBatch();
  Command command = CommandFor(batch, {"a b", "x&echo>pwned.txt", ""}, temp.path());
  RunToEnd(command);
  EXPECT_EQ(ReadFileText(temp / "batch dir\\bat.out"),
            "[\"a b\"] [\"x&echo>pwned.txt\"] [\"\"]\r\n");
  EXPECT_FALSE(PathExists(temp / "pwned.txt"));
  EXPECT_FALSE(PathExists(temp / "batch dir\\pwned.txt"));
}

TEST_F(BatchFileTest, ArgumentsTheInterpreterWouldChangeAreRefused) {
  const std::string batch = PlaceBatch();
  const std::string refused[] = {"50%", "%PATH%", "say \"hi\"", "two\r\nlines"};
  for (const std::string& argument : refused) {
    EXPECT_EQ(launcher->Start(CommandFor(batch, {argument})), nullptr) << argument;
  }
  EXPECT_THAT(NamesIn(temp / "batch dir"), ::testing::ElementsAre("run me.bat"));
}

TEST(IsBatchFile, GoesByTheExtensionAsTheSystemReadsIt) {
  EXPECT_TRUE(platform::IsBatchFile("C:\\x\\run.bat"));
  EXPECT_TRUE(platform::IsBatchFile("C:\\x\\RUN.CMD"));
  EXPECT_TRUE(platform::IsBatchFile("C:\\x\\run.bat. . "));
  EXPECT_FALSE(platform::IsBatchFile("C:\\x\\run.exe"));
  EXPECT_FALSE(platform::IsBatchFile("C:\\x.bat\\run.exe"));
  EXPECT_FALSE(platform::IsBatchFile("bat"));
}

}  // namespace
}  // namespace tallyo::testing
