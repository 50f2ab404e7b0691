// Show Output Folder opens the folder of the current project's destination,
// and is greyed when there is none to open.
#include <QMenu>
#include <QMenuBar>

#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "support/named_cases.h"
#include "ui/form_dialog.h"

namespace tallyo::testing {
namespace {

// Works the Projects menu with mouse clicks and replaces the desktop by a function given to
// SetFolderOpener, which records the folder it is asked to open and answers with a preset result.
// Which folders exist is decided by the fake file system's set of directories, filled by each
// test. Tests expect the item's enabled state to be right after the start, after a change of row
// and once the menu has been opened.
class OutputFolderTest : public ProgramTest {
 protected:
  void StartOpening(const std::vector<std::string>& lines) {
    Start(lines);
    // The opener can be set only after Start, since `form` is null until the windows are created.
    form->SetFolderOpener([this](const QString& folder) {
      opened.push_back(folder);
      // Read at each call through `this`, so a test may change `opens` after the start.
      return opens;
    });
  }
  QAction* ShowOutputFolder() const { return MenuItem("ShowOutputFolder"); }
  // Opens the Projects menu on the menu bar, as the user does.
  void OpenProjectsMenu() {
    QMenuBar* bar = FormControl<QMenuBar>("MainMenu1");
    // The click needs the menu's title in the bar's own coordinates, which actionGeometry gives.
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(Menu("New1")->menuAction()).center());
    ASSERT_TRUE(Menu("New1")->isVisible());
  }
  void ChooseShowOutputFolder() {
    OpenProjectsMenu();
    QTest::mouseClick(Menu("New1"), Qt::LeftButton, {},
                      Menu("New1")->actionGeometry(ShowOutputFolder()).center());
  }

  std::vector<QString> opened;
  // Whether the desktop has a program that shows the folder.
  bool opens = true;
};

TEST_F(OutputFolderTest, OpensTheFolderOfTheCurrentProjectsDestination) {
  files.directories.insert("/out/lists");
  StartOpening({"A,d,/in/a.csv,/out/lists/a.pdb,P,1,c"});

  EXPECT_EQ(FormDialog::WithoutMnemonic(ShowOutputFolder()->text()), "Show Output Folder");
  ASSERT_TRUE(ShowOutputFolder()->isEnabled());
  ChooseShowOutputFolder();

  EXPECT_EQ(opened, (std::vector<QString>{"/out/lists"}));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(OutputFolderTest, SaysSoWhenNothingCanShowTheFolder) {
  files.directories.insert("/out/lists");
  StartOpening({"A,d,/in/a.csv,/out/lists/a.pdb,P,1,c"});
  // The folder exists and the item stays enabled; just the opener's answer makes this case fail.
  opens = false;

  ChooseShowOutputFolder();

  EXPECT_EQ(opened, (std::vector<QString>{"/out/lists"}));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(Bytes(boxes.boxes[0].text), "Cannot open folder /out/lists.");
  EXPECT_EQ(boxes.boxes[0].caption, "Tallyo");
  EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
}

struct GreyedCase : NamedCase {
  std::vector<std::string> lines;
};

class GreyedTest : public OutputFolderTest, public ::testing::WithParamInterface<GreyedCase> {};

TEST_P(GreyedTest, IsGreyedAndOpensNothing) {
  // No case has its destination in /out: one has no project, one names /gone and one has a bare
  // file name.
  files.directories.insert("/out");
  StartOpening(GetParam().lines);

  OpenProjectsMenu();
  EXPECT_FALSE(ShowOutputFolder()->isEnabled());
  QTest::mouseClick(Menu("New1"), Qt::LeftButton, {},
                    Menu("New1")->actionGeometry(ShowOutputFolder()).center());
  EXPECT_TRUE(opened.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Projects, GreyedTest, ::testing::Values(
    GreyedCase{{"NoProject"}, {}},
    GreyedCase{{"MissingFolder"}, {"A,d,/in/a.csv,/gone/a.pdb,P,1,c"}},
    GreyedCase{{"NoFolderInDestination"}, {"A,d,/in/a.csv,a.pdb,P,1,c"}}),
    CaseName());
// clang-format on

TEST_F(OutputFolderTest, FollowsTheSelection) {
  // Only the second project's folder exists, so the item must change with each click on the other
  // row.
  files.directories.insert("/out");
  StartOpening({"A,d,/in/a.csv,/gone/a.pdb,P,1,c", "B,d,/in/b.csv,/out/b.pdb,P,1,c"});
  EXPECT_FALSE(ShowOutputFolder()->isEnabled());

  ClickRow(2);
  EXPECT_TRUE(ShowOutputFolder()->isEnabled());
  ClickRow(1);
  EXPECT_FALSE(ShowOutputFolder()->isEnabled());
}

TEST_F(OutputFolderTest, IsCheckedAgainWhenTheMenuOpens) {
  StartOpening({"A,d,/in/a.csv,/later/a.pdb,P,1,c"});
  EXPECT_FALSE(ShowOutputFolder()->isEnabled());

  // The folder appears while the same row stays current, so opening the menu is what has to bring
  // the new check.
  files.directories.insert("/later");
  ChooseShowOutputFolder();

  EXPECT_EQ(opened, (std::vector<QString>{"/later"}));
}

}  // namespace
}  // namespace tallyo::testing
