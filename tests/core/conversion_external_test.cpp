// The external program run of kind "3" projects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "conversion_fixture.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Le;

class ExternalRun : public ConversionTest {
 protected:
  static constexpr const char* kProgram = "/opt/my tools/conv.sh";
  void SetUp() override {
    ConversionTest::SetUp();
    files.files[kProgram] = "#!/bin/sh";
  }
};

struct ArgumentCase : NamedCase {
  const char* argument1;
  const char* argument2;
  const char* logPath;
};

class ExternalArguments : public ExternalRun, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(ExternalArguments, PassesBothArgumentsWholeAndLooksForTheLogBesideTheSecond) {
  const ArgumentCase& c = GetParam();
  launcher.onStart = [&](const Command&) {
    files.files[c.logPath] = "log of " + std::string(c.name);
  };

  conversion.ConvertProject(Project("3", c.argument1, c.argument2, kProgram), "ignored");

  ASSERT_EQ(launcher.started.size(), 1u);
  const Command& command = launcher.started[0];
  EXPECT_EQ(command.program, kProgram);
  EXPECT_THAT(command.arguments, ElementsAre(c.argument1, c.argument2));
  EXPECT_EQ(command.currentDirectory, "");
  EXPECT_EQ(command.priority, Priority::Normal);
  EXPECT_TRUE(command.inheritHandles);
  EXPECT_TRUE(command.terminateWithChildren);
  EXPECT_THAT(ui.events, ElementsAre("progress: WaitingForExternal", "progress hidden",
                                     "error report: log of " + std::string(c.name)));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ExternalArguments,
    ::testing::Values(
        ArgumentCase{"Plain", "/in.csv", "/out/x.csv", "/out/jconv5.err"},
        ArgumentCase{"Blanks", "/in dir/a b.csv", "/out dir/x y.csv", "/out dir/jconv5.err"},
        ArgumentCase{"EmptySecond", "/in dir/a b.csv", "", "jconv5.err"},
        // On POSIX a backslash is part of a name: this argument has no directory.
        ArgumentCase{"BackslashesInNames", R"(C:\in.csv)", R"(C:\out\x.csv)", "jconv5.err"},
        ArgumentCase{"BackslashAfterASlash", "/in.csv", R"(/out/a\x.csv)", "/out/jconv5.err"}),
    CaseName());

class MissingProgram : public ExternalRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingProgram, SaysSoAndLooksForNoLog) {
  files.directories.insert("/opt/my tools");
  files.files[kLog] = "earlier log";

  conversion.CallExternal(GetParam(), kSource, kDestination);

  EXPECT_THAT(ui.events, ElementsAre("message: External Convertor not found!"));
  EXPECT_THAT(launcher.started, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Programs, MissingProgram,
                         ::testing::Values("/opt/my tools/none.sh", "/opt/my tools", "", " "),
                         [](const auto& info) { return TestNameFrom(info.param); });

TEST_F(ExternalRun, TerminatesAProgramThatOutlivesTheLimitAndWarnsOnce) {
  launcher.waitsUntilEnd = -1;
  const auto limit = std::chrono::milliseconds(30);
  conversion.SetExternalTimeLimit(limit);
  // The fake program answers at once; a repaint takes a little time instead.
  ui.onWait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };

  conversion.CallExternal(kProgram, kSource, kDestination);

  ASSERT_TRUE(launcher.last);
  EXPECT_TRUE(launcher.last->terminated);
  EXPECT_THAT(ui.events,
              ElementsAre("progress: WaitingForExternal",
                          "warning: Timed out wating for conversion", "progress hidden"));
  // The windows were repainted, but no input was taken.
  EXPECT_GT(ui.repaints, 0);
  EXPECT_EQ(ui.waits, 0);
  // Each slice blocks in the wait (none is longer than what is left of the
  // limit); only the last may merely ask, once the limit has passed.
  ASSERT_FALSE(launcher.last->waitLimits.empty());
  EXPECT_GT(launcher.last->waitLimits.front(), std::chrono::milliseconds(0));
  EXPECT_THAT(launcher.last->waitLimits, Each(Le(limit)));
}

TEST_F(ExternalRun, AProgramThatEndsInTimeGetsNoMessage) {
  launcher.waitsUntilEnd = 3;

  conversion.CallExternal(kProgram, kSource, kDestination);

  EXPECT_FALSE(launcher.last->terminated);
  EXPECT_THAT(ui.events, ElementsAre("progress: WaitingForExternal", "progress hidden"));
  EXPECT_EQ(ui.repaints, 3);
  EXPECT_EQ(ui.waits, 0);
}

// A log is shown after the run that wrote it, made anew or written over,
// and never after a run that left it alone; it stays where it is.
struct LogCase : NamedCase {
  const char* before;  // the log before the run, or nullptr
  const char* during;  // what the run writes to it, or nullptr
  bool shown;
};

class ExternalLog : public ExternalRun, public ::testing::WithParamInterface<LogCase> {};

TEST_P(ExternalLog, IsShownOnlyWhenTheRunWroteIt) {
  const LogCase& c = GetParam();
  if (c.before != nullptr) {
    files.files[kLog] = c.before;
  }
  launcher.onStart = [&](const Command&) {
    if (c.during != nullptr) {
      files.files[kLog] = c.during;
    }
  };

  conversion.CallExternal(kProgram, kSource, kDestination);

  std::vector<std::string> expected = {"progress: WaitingForExternal", "progress hidden"};
  if (c.shown) {
    expected.push_back("error report: " + std::string(c.during));
  }
  EXPECT_THAT(ui.events, ::testing::ElementsAreArray(expected));
  EXPECT_EQ(files.IsFile(kLog), c.before != nullptr || c.during != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ExternalLog,
    ::testing::Values(LogCase{"LeftByAnEarlierRun", "left by the convertor", nullptr, false},
                      LogCase{"WrittenByThisRun", nullptr, "line 1: bad", true},
                      LogCase{"WrittenOverByThisRun", "left by the convertor", "line 1: bad", true},
                      LogCase{"NoLogAtAll", nullptr, nullptr, false}),
    CaseName());

TEST_F(ExternalRun, ALogIsShownAfterTheRunThatWroteItOnly) {
  int starts = 0;
  launcher.onStart = [&](const Command&) {
    if (++starts == 1) {
      files.files[kLog] = "line 1: bad";
    }
  };

  conversion.CallExternal(kProgram, kSource, kDestination);
  conversion.CallExternal(kProgram, kSource, kDestination);

  EXPECT_THAT(ui.events, ElementsAre("progress: WaitingForExternal", "progress hidden",
                                     "error report: line 1: bad", "progress: WaitingForExternal",
                                     "progress hidden"));
  EXPECT_EQ(files.files[kLog], "line 1: bad");
}

TEST_F(ExternalRun, AProgramThatCannotStartShowsNoLeftoverLog) {
  launcher.failToStart = true;
  files.files[kLog] = "left by the convertor";

  conversion.CallExternal(kProgram, kSource, kDestination);

  EXPECT_THAT(ui.events, ElementsAre("progress: WaitingForExternal", "progress hidden"));
  EXPECT_TRUE(files.IsFile(kLog));
}

// Argument 2 need not be a path: one too long for a path still reaches the
// program whole; only the log, which has no directory then, is not looked for.
TEST_F(ExternalRun, AnOverLongSecondArgumentRunsAndSkipsOnlyTheLogLookup) {
  const std::string argument2(kPosixPaths.maxPathBytes + 1, 'x');
  files.files["jconv5.err"] = "would be shown if looked for";

  conversion.ConvertProject(Project("3", kSource, argument2, kProgram), "");

  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_THAT(launcher.started[0].arguments, ElementsAre(kSource, argument2));
  EXPECT_THAT(ui.events, ElementsAre("progress: WaitingForExternal", "progress hidden"));
}

TEST_F(ExternalRun, RunsOnlyProjectsOfKindThree) {
  conversion.RunExternalProject(Project("1", kSource, kDestination, kProgram));
  EXPECT_THAT(launcher.started, IsEmpty());
  EXPECT_THAT(ui.events, IsEmpty());

  conversion.RunExternalProject(Project("3", kSource, kDestination, kProgram));
  EXPECT_EQ(launcher.started.size(), 1u);
}

}  // namespace
}  // namespace tallyo::testing
