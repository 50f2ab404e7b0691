// Cancel in the progress window: the running convertor or external program
// is ended with its children, nothing it left behind stays, and the run ends
// with "Conversion cancelled" alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "conversion_fixture.h"

namespace tallyo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CancelTest : public ConversionTest {
 protected:
  static constexpr const char* kProgram = "/tools/conv.sh";

  void SetUp() override {
    ConversionTest::SetUp();
    files.files[kProgram] = "#!/bin/sh";
    // A program that would run for ever; the user presses Cancel during the
    // second wait.
    launcher.waitsUntilEnd = -1;
    ui.onWait = [this] {
      if (++waitsSeen == 2) {
        ui.cancelRequested = true;
      }
    };
  }

  int waitsSeen = 0;
};

TEST_F(CancelTest, EndsTheConvertorAndLeavesNoNewOutputAndNoStagingFile) {
  files.files[kDestination] = "from an earlier run";
  launcher.onStart = [this](const Command&) {
    files.files[Own("out.tmp")] = "half written";
    files.files[Own("out.tmp.jconv5-part")] = "half written";
    files.files[kLog] = "half a log";
  };

  conversion.ConvertProject(Project("1", kSource, kDestination), "Stock");

  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_TRUE(launcher.started[0].terminateWithChildren);
  EXPECT_TRUE(launcher.last->terminated);
  EXPECT_TRUE(conversion.Cancelled());
  EXPECT_THAT(ui.events, ElementsAre("progress: Exporting", "progress hidden",
                                     "message: Conversion cancelled"));
  for (const char* gone : {"input.tmp", "out.tmp", "out.tmp.jconv5-part", "ifo.tmp"}) {
    EXPECT_FALSE(files.Exists(Own(gone))) << gone;
  }
  // The output of the earlier run was never replaced.
  EXPECT_EQ(files.files[kDestination], "from an earlier run");
  EXPECT_FALSE(files.Exists(kLog));
  // The source and its field description are the user's, and stay.
  EXPECT_TRUE(files.IsFile(kSource));
  EXPECT_TRUE(files.IsFile(kSourceIfo));
}

TEST_F(CancelTest, EndsTheExternalProgramAndDeletesOnlyWhatItWrote) {
  files.files["/out/jconv5.err"] = "log of an earlier run";
  launcher.onStart = [this](const Command&) { files.files["/out/x.csv"] = "half written"; };

  conversion.ConvertProject(Project("3", "/in.csv", "/out/x.csv", kProgram), "");

  EXPECT_TRUE(launcher.last->terminated);
  EXPECT_TRUE(conversion.Cancelled());
  // No time-out warning and no log: the cancel is all the user hears.
  EXPECT_THAT(ui.events, ElementsAre("progress: WaitingForExternal", "progress hidden",
                                     "message: Conversion cancelled"));
  EXPECT_FALSE(files.Exists("/out/x.csv"));
  EXPECT_EQ(files.files["/out/jconv5.err"], "log of an earlier run");
}

TEST_F(CancelTest, KeepsAnOutputTheStoppedProgramDidNotTouch) {
  files.files["/out/x.csv"] = "the user's file";
  launcher.onStart = [this](const Command&) { files.files["/out/jconv5.err"] = "half a log"; };

  conversion.ConvertProject(Project("3", "/in.csv", "/out/x.csv", kProgram), "");

  EXPECT_EQ(files.files["/out/x.csv"], "the user's file");
  EXPECT_FALSE(files.Exists("/out/jconv5.err"));
}

TEST_F(CancelTest, KeepsAnOutputThatWasThereAndSaysItMayBeIncomplete) {
  files.files["/out/x.csv"] = "the user's file";
  files.files["/out/jconv5.err"] = "log of an earlier run";
  launcher.onStart = [this](const Command&) {
    files.files["/out/x.csv"] += " and half a line";
    files.files["/out/jconv5.err"] += " and half a log";
  };

  conversion.ConvertProject(Project("3", "/in.csv", "/out/x.csv", kProgram), "");

  EXPECT_THAT(ui.events,
              ElementsAre("progress: WaitingForExternal", "progress hidden",
                          "message: Conversion cancelled; /out/x.csv was there before the run and "
                          "is kept, but the stopped program may have left it incomplete"));
  EXPECT_EQ(files.files["/out/x.csv"], "the user's file and half a line");
  EXPECT_EQ(files.files["/out/jconv5.err"], "log of an earlier run and half a log");
}

TEST_F(CancelTest, ARunWithoutAPressIsNoCancel) {
  launcher.waitsUntilEnd = 3;
  ui.onWait = {};
  ConvertorDelivers();

  conversion.ConvertProject(Project("1", kSource, kDestination), "Stock");

  EXPECT_FALSE(launcher.last->terminated);
  EXPECT_FALSE(conversion.Cancelled());
  EXPECT_THAT(ui.events, ElementsAre("progress: Exporting", "progress hidden",
                                     "information: Transfer completed to PDB"));
  // The next run starts afresh after a cancelled one.
  ui.cancelRequested = true;
  launcher.waitsUntilEnd = 0;
  conversion.ConvertProject(Project("1", kSource, kDestination), "Stock");
  EXPECT_FALSE(conversion.Cancelled());
}

}  // namespace
}  // namespace tallyo::testing
