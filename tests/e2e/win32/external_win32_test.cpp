// The external program run of kind "3" projects on the Win32 layer, with the
// stand-in program as the external program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/win32/unique_handle.h"
#include "support/named_cases.h"
#include "win32_e2e_fixture.h"

namespace tallyo::testing {
namespace {

using platform::UniqueHandle;
using ::testing::ElementsAre;

class ExternalEndToEnd : public EndToEndTest {
 protected:
  const std::string toolDir = root.MakeDir("tool dir");
  const std::string outDir = root.MakeDir("out dir");

  // The log of an empty argument 2 is looked for in the current directory,
  // so each test runs in its own root. The folder can only be removed once
  // it is no longer current.
  void SetUp() override {
    previousDirectory_ = std::filesystem::current_path();
    ASSERT_TRUE(SetCurrentDirectoryA(root.Path().c_str()));
  }
  void TearDown() override { SetCurrentDirectoryA(previousDirectory_.string().c_str()); }

  void Run(const std::string& program, const std::string& argument1, const std::string& argument2) {
    conversion.ConvertProject(TProjectRow{"Tool", "", argument1, argument2, "", "3", program}, "");
  }

 private:
  std::filesystem::path previousDirectory_;
};

struct ArgumentCase : NamedCase {
  const char* argument1;     // under the root, or empty
  const char* argument2;     // under the root, or empty
  const char* logDirectory;  // where the run looks for jconv5.err, under the root
};

class ExternalCallArguments : public ExternalEndToEnd,
                              public ::testing::WithParamInterface<ArgumentCase> {};

// Every argument reaches the program whole: blanks, an empty argument and
// a trailing backslash, which the quoting must not turn into an escaped quote.
TEST_P(ExternalCallArguments, ReceiveExactlyTwoWholeArguments) {
  const ArgumentCase& c = GetParam();
  const std::string program = PlaceStandIn("tool dir\\conv tool.exe", "record");
  const auto underRoot = [&](const char* path) { return *path ? root / path : std::string(); };
  const std::string argument1 = underRoot(c.argument1);
  const std::string argument2 = underRoot(c.argument2);
  // The program writes its log there itself: a log it did not write is an
  // earlier run's and is not shown.
  WriteFileAt(toolDir + "\\log-at.txt", root / (std::string(c.logDirectory) + "jconv5.err"));

  Run(program, argument1, argument2);

  EXPECT_THAT(Lines(ReadFileText(toolDir + "\\args.txt")), ElementsAre(argument1, argument2));
  EXPECT_EQ(ReadFileText(toolDir + "\\cwd.txt"), root.Path() + "\n");
  EXPECT_THAT(ui.events, ElementsAre("progress: WaitingForExternal", "progress hidden",
                                     "error report: log beside argument 2\n"));
}

INSTANTIATE_TEST_SUITE_P(Calls, ExternalCallArguments,
                         ::testing::Values(ArgumentCase{"Blanks", "in dir\\a  b.csv",
                                                        "out dir\\x y.csv", "out dir\\"},
                                           ArgumentCase{"EmptySecond", "in dir\\a  b.csv", "", ""},
                                           ArgumentCase{"TrailingBackslash", "in dir\\",
                                                        "out dir\\x y.csv", "out dir\\"}),
                         CaseName());

TEST_F(ExternalEndToEnd, ALeftoverLogIsNotShownAndStays) {
  const std::string program = PlaceStandIn("tool dir\\quiet.exe", "record");
  root.Write("out dir\\jconv5.err", "left by the convertor\n");

  Run(program, "in.csv", outDir + "\\x.csv");

  EXPECT_THAT(ui.events, ElementsAre("progress: WaitingForExternal", "progress hidden"));
  EXPECT_EQ(ReadFileText(outDir + "\\jconv5.err"), "left by the convertor\n");
}

class MissingExternalProgram : public ExternalEndToEnd,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingExternalProgram, SaysSoAndStartsNothing) {
  root.Write("out dir\\jconv5.err", "not looked at");

  Run(root / GetParam(), "in.csv", outDir + "\\x.csv");

  EXPECT_THAT(ui.events, ElementsAre("message: External Convertor not found!"));
}

INSTANTIATE_TEST_SUITE_P(Programs, MissingExternalProgram,
                         ::testing::Values("tool dir\\none.exe", "tool dir"));

// A stand-in that starts a grandchild and then sleeps; both would run for a
// minute unless the time limit ends them.
class ExternalTimeLimit : public ExternalEndToEnd {
 protected:
  static UniqueHandle Open(DWORD id) {
    return UniqueHandle(OpenProcess(
        SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  }

  // Waits, within a generous bound, for the stand-in to report its family,
  // and opens both processes while they still run.
  void AwaitFamily() {
    for (int i = 0; i < 600 && !PathExists(toolDir + "\\family.txt"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string ids = ReadFileText(toolDir + "\\family.txt");
    const std::size_t blank = ids.find(' ');
    if (blank == std::string::npos) {
      return;
    }
    child = Open(static_cast<DWORD>(std::stoul(ids.substr(0, blank))));
    grandchild = Open(static_cast<DWORD>(std::stoul(ids.substr(blank + 1))));
  }

  static DWORD ExitCodeAtEnd(const UniqueHandle& process) {
    DWORD exitCode = STILL_ACTIVE;
    if (WaitForSingleObject(process.get(), 30000) == WAIT_OBJECT_0) {
      GetExitCodeProcess(process.get(), &exitCode);
    }
    return exitCode;
  }

  // Whatever the run left behind ends with the test, before its folder goes.
  void TearDown() override {
    for (const UniqueHandle* process : {&child, &grandchild}) {
      if (*process) {
        TerminateProcess(process->get(), 1);
        WaitForSingleObject(process->get(), 30000);
      }
    }
    ExternalEndToEnd::TearDown();
  }

  UniqueHandle child;
  UniqueHandle grandchild;
};

TEST_F(ExternalTimeLimit, EndsTheProgramAndItsGrandchild) {
  const std::string program = PlaceStandIn("tool dir\\stuck.exe", "spawn");
  conversion.SetExternalTimeLimit(std::chrono::milliseconds(300));
  // The first repaint holds the wait until the family is known, so that the
  // limit always strikes a program that has started its grandchild.
  ui.onWait = [this] {
    if (!child) {
      AwaitFamily();
    }
  };

  Run(program, "in.csv", outDir + "\\x.csv");

  EXPECT_THAT(ui.events,
              ElementsAre("progress: WaitingForExternal",
                          "warning: Timed out wating for conversion", "progress hidden"));
  EXPECT_GT(ui.repaints, 0);
  EXPECT_EQ(ui.waits, 0);
  ASSERT_TRUE(child && grandchild) << "the stand-in did not report its grandchild";
  EXPECT_EQ(ExitCodeAtEnd(child), 1u);
  EXPECT_EQ(ExitCodeAtEnd(grandchild), 1u);
}

}  // namespace
}  // namespace tallyo::testing
