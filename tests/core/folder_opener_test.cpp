// Show Output Folder's opener: its own verdict decides whether the folder
// opened, whatever the desktop service would have said.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/folder_opener.h"
#include "support/fake_program_launcher.h"
#include "support/fake_user_interface.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

using std::chrono::milliseconds;

struct OpenerCase : NamedCase {
  bool failToStart;
  // WaitFor calls before the opener ends by itself; negative: never.
  int waitsUntilEnd;
  ProgramEnd end;
  bool opened;
};

class FolderOpenerTest : public ::testing::TestWithParam<OpenerCase> {};

TEST_P(FolderOpenerTest, TheOpenersVerdictDecides) {
  const OpenerCase& c = GetParam();
  FakeProgramLauncher launcher;
  FakeUserInterface ui;
  launcher.failToStart = c.failToStart;
  launcher.waitsUntilEnd = c.waitsUntilEnd;
  launcher.endsAs = c.end;

  EXPECT_EQ(
      OpenFolderWith(launcher, ui, "/usr/bin/xdg-open", "/home/ann/palm files", milliseconds(500)),
      c.opened);

  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].program, "/usr/bin/xdg-open");
  EXPECT_EQ(launcher.started[0].arguments, (std::vector<std::string>{"/home/ann/palm files"}));
  if (launcher.last) {
    // An opener still running is left to show the folder.
    EXPECT_FALSE(launcher.last->terminated);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Openers, FolderOpenerTest,
    ::testing::Values(
        OpenerCase{{"HandedOn"}, false, 0, {ProgramEnd::Way::Exited, 0}, true},
        OpenerCase{{"HandedOnAfterAWhile"}, false, 3, {ProgramEnd::Way::Exited, 0}, true},
        // xdg-open's codes: 3 no tool to open it with, 4 the tool failed.
        OpenerCase{{"NoFileManager"}, false, 0, {ProgramEnd::Way::Exited, 3}, false},
        OpenerCase{{"FileManagerFailed"}, false, 2, {ProgramEnd::Way::Exited, 4}, false},
        OpenerCase{{"Crashed"}, false, 0, {ProgramEnd::Way::Killed, 11}, false},
        OpenerCase{{"CouldNotStart"}, true, 0, {ProgramEnd::Way::Exited, 0}, false},
        OpenerCase{{"WaitsForTheFileManager"}, false, -1, {ProgramEnd::Way::Exited, 0}, true}),
    CaseName());

TEST(FolderOpener, RepaintsWhileItWaitsAndGivesUpWaitingAtItsPatience) {
  FakeProgramLauncher launcher;
  FakeUserInterface ui;
  launcher.waitsUntilEnd = -1;
  ASSERT_TRUE(OpenFolderWith(launcher, ui, "xdg-open", "/out", milliseconds(500)));
  ASSERT_TRUE(launcher.last);
  milliseconds waited{0};
  for (const milliseconds limit : launcher.last->waitLimits) {
    EXPECT_LE(limit, milliseconds(50));
    waited += limit;
  }
  EXPECT_EQ(waited, milliseconds(500));
  EXPECT_EQ(ui.repaints, static_cast<int>(launcher.last->waitLimits.size()));
}

}  // namespace
}  // namespace tallyo::testing
