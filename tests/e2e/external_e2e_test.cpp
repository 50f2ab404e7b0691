// The external program run of kind "3" projects with real scripts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

#include "e2e_fixture.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

using ::testing::ElementsAre;

// Records its argument count, arguments and current directory beside itself,
// and writes a log where log-at.txt beside it says, if it is there.
const std::string kRecorder =
    "here=$(dirname \"$0\")\n"
    "echo $# > \"$here/argc.txt\"\n"
    ": > \"$here/args.txt\"\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$here/args.txt\"; done\n"
    "pwd -P > \"$here/cwd.txt\"\n"
    "if [ -f \"$here/log-at.txt\" ]; then\n"
    "  echo 'log beside argument 2' > \"$(cat \"$here/log-at.txt\")\"\n"
    "fi\n";

class ExternalEndToEnd : public EndToEndTest {
 protected:
  const std::string toolDir = root.MakeDir("tool dir");
  const std::string outDir = root.MakeDir("out dir");

  // The log of an empty argument 2 is looked for in the current directory,
  // so each test runs in its own root.
  void SetUp() override {
    previousDirectory_ = std::filesystem::current_path();
    std::filesystem::current_path(root.Path());
  }
  void TearDown() override { std::filesystem::current_path(previousDirectory_); }

  void Run(const std::string& program, const std::string& argument1, const std::string& argument2) {
    conversion.ConvertProject(TProjectRow{"Tool", "", argument1, argument2, "", "3", program}, "");
  }

 private:
  std::filesystem::path previousDirectory_;
};

struct ArgumentCase : NamedCase {
  const char* argument1;
  const char* argument2;
  const char* logDirectory;  // where the run looks for jconv5.err, under the root
};

class ExternalCallArguments : public ExternalEndToEnd,
                              public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(ExternalCallArguments, ReceiveExactlyTwoWholeArguments) {
  const ArgumentCase& c = GetParam();
  const std::string program = WriteScript("tool dir/conv tool.sh", kRecorder);
  root.Write("tool dir/log-at.txt", root / (std::string(c.logDirectory) + "jconv5.err"));

  Run(program, c.argument1, c.argument2);

  EXPECT_EQ(ReadFileText(toolDir + "/argc.txt"), "2\n");
  EXPECT_THAT(Lines(ReadFileText(toolDir + "/args.txt")), ElementsAre(c.argument1, c.argument2));
  EXPECT_EQ(ReadFileText(toolDir + "/cwd.txt"), root.Path() + "\n");
  EXPECT_THAT(ui.events, ElementsAre("progress: WaitingForExternal", "progress hidden",
                                     "error report: log beside argument 2\n"));
}

INSTANTIATE_TEST_SUITE_P(Calls, ExternalCallArguments,
                         ::testing::Values(ArgumentCase{"Blanks", "in dir/a  b.csv",
                                                        "out dir/x y.csv", "out dir/"},
                                           ArgumentCase{"EmptySecond", "in dir/a  b.csv", "", ""},
                                           ArgumentCase{"QuotesAndDollars", "\"$HOME\" 'x'",
                                                        "out dir/$(date).csv", "out dir/"}),
                         CaseName());

// The log in argument 2's directory is shown only when this run wrote it,
// and stays where it is either way. A leftover log was written days ago.
struct LogCase : NamedCase {
  bool leftover;
  const char* script;  // run in the log's directory
  const char* shown;   // the Error Report's text, or nullptr
};

class ExternalLog : public ExternalEndToEnd, public ::testing::WithParamInterface<LogCase> {};

TEST_P(ExternalLog, IsShownOnlyWhenThisRunWroteIt) {
  const LogCase& c = GetParam();
  const std::string log = outDir + "/jconv5.err";
  if (c.leftover) {
    root.Write("out dir/jconv5.err", "left by the convertor\n");
    const timespec daysAgo[2] = {{::time(nullptr) - 3 * 86400, 0},
                                 {::time(nullptr) - 3 * 86400, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, log.c_str(), daysAgo, 0), 0);
  }
  const std::string program = WriteScript(
      "tool dir/tool.sh", "cd \"$(dirname \"$2\")\" || exit 9\n" + std::string(c.script));

  Run(program, "in.csv", outDir + "/x.csv");

  std::vector<std::string> expected = {"progress: WaitingForExternal", "progress hidden"};
  if (c.shown != nullptr) {
    expected.push_back("error report: " + std::string(c.shown));
  }
  EXPECT_THAT(ui.events, ::testing::ElementsAreArray(expected));
  EXPECT_EQ(std::filesystem::exists(log), c.leftover || c.shown != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ExternalLog,
    ::testing::Values(
        LogCase{"LeftoverLeftAlone", true, "exit 0\n", nullptr},
        LogCase{"LeftoverOnlyRead", true, "cat jconv5.err > /dev/null\n", nullptr},
        LogCase{"WrittenAnew", false, "echo 'line 2: bad' > jconv5.err\n", "line 2: bad\n"},
        LogCase{"LeftoverWrittenOverWithTheSameText", true,
                "echo 'left by the convertor' > jconv5.err\n", "left by the convertor\n"},
        LogCase{"LeftoverAppendedTo", true, "echo 'line 2: bad' >> jconv5.err\n",
                "left by the convertor\nline 2: bad\n"},
        LogCase{"LeftoverReplaced", true,
                "echo 'line 2: bad' > log.part && mv log.part jconv5.err\n", "line 2: bad\n"}),
    CaseName());

// The run that wrote a log has it shown; the next run, which leaves it
// alone, is not blamed for it.
TEST_F(ExternalEndToEnd, ALogIsShownAfterTheRunThatWroteItOnly) {
  const std::string program =
      WriteScript("tool dir/once.sh",
                  "log=\"$(dirname \"$2\")/jconv5.err\"\n"
                  "if [ ! -e \"$log\" ]; then echo 'line 2: bad' > \"$log\"; fi\n");

  Run(program, "in.csv", outDir + "/x.csv");
  Run(program, "in.csv", outDir + "/x.csv");

  EXPECT_THAT(ui.events, ElementsAre("progress: WaitingForExternal", "progress hidden",
                                     "error report: line 2: bad\n", "progress: WaitingForExternal",
                                     "progress hidden"));
  EXPECT_EQ(ReadFileText(outDir + "/jconv5.err"), "line 2: bad\n");
}

// Argument 2 need not be a path: however long, the program gets it whole.
TEST_F(ExternalEndToEnd, AnOverLongSecondArgumentStillRuns) {
  const std::string program = WriteScript("tool dir/conv tool.sh", kRecorder);
  const std::string argument2 = "key=" + std::string(5000, 'v');
  root.Write("jconv5.err", "not looked at");

  Run(program, "in.csv", argument2);

  EXPECT_THAT(Lines(ReadFileText(toolDir + "/args.txt")), ElementsAre("in.csv", argument2));
  EXPECT_THAT(ui.events, ElementsAre("progress: WaitingForExternal", "progress hidden"));
}

TEST_F(ExternalEndToEnd, AProgramThatEndsInTimeGetsNoMessage) {
  const std::string program = WriteScript("tool dir/quick.sh", "exit 3\n");

  Run(program, "in.csv", outDir + "/x.csv");

  EXPECT_THAT(ui.events, ElementsAre("progress: WaitingForExternal", "progress hidden"));
}

class MissingExternalProgram : public ExternalEndToEnd,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingExternalProgram, SaysSoAndStartsNothing) {
  root.Write("out dir/jconv5.err", "not looked at");

  Run(root / GetParam(), "in.csv", outDir + "/x.csv");

  EXPECT_THAT(ui.events, ElementsAre("message: External Convertor not found!"));
}

INSTANTIATE_TEST_SUITE_P(Programs, MissingExternalProgram,
                         ::testing::Values("tool dir/none.sh", "tool dir"));

TEST_F(ExternalEndToEnd, TheTimeLimitEndsTheProgramAndItsChildren) {
  // Orphans of the script come to this process, which can then see them end
  // whatever reaps orphans on this machine.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::string program = WriteScript("tool dir/stuck.sh",
                                          "here=$(dirname \"$0\")\n"
                                          "sleep 60 &\n"
                                          "echo $! > \"$here/child.pid\"\n"
                                          "wait\n");
  conversion.SetExternalTimeLimit(std::chrono::milliseconds(500));

  Run(program, "in.csv", outDir + "/x.csv");

  EXPECT_THAT(ui.events,
              ElementsAre("progress: WaitingForExternal",
                          "warning: Timed out wating for conversion", "progress hidden"));
  EXPECT_GT(ui.repaints, 0);
  EXPECT_EQ(ui.waits, 0);
  const std::string pidText = ReadFileText(toolDir + "/child.pid");
  ASSERT_FALSE(pidText.empty()) << "the script did not start its child in time";
  const pid_t child = static_cast<pid_t>(std::stol(pidText));
  const bool gone = Disappears(child);
  if (!gone) {
    ::kill(child, SIGKILL);
  }
  EXPECT_TRUE(gone) << "the script's child " << child << " outlived the time limit";
}

}  // namespace
}  // namespace tallyo::testing
