// An error that ends a command of the main window is shown in the error box by
// the command's own handler, also when its signal is sent straight from the
// control (a shortcut, a menu) and not from an event, and the program goes on.
#include <QAction>
#include <QPushButton>

#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "support/named_cases.h"
#include "ui/DlgNewBat/TDlgNewBat.h"

namespace tallyo::testing {
namespace {

// What is readied before each use of the control.
enum class Ready {
  Nothing,
  ListUnwritable,
  // The list cannot be written, and New Batch Caller is answered with OK.
  NewExternalWithListUnwritable,
  // The convertor and the project's source are there.
  ConvertorAndSource,
};

struct HandlerErrorCase : NamedCase {
  // The list file's lines at start-up.
  std::vector<std::string> list;
  // The menu item or button, by its designer name.
  const char* control;
  bool isMenuItem;
  Ready ready;
  // The texts of the boxes one use shows, the error box last.
  std::vector<std::string> boxes;
};

const std::string kProject = "P,,/in/a.csv,bare.pdb,Palm,1,jconv5.exe";
const std::string kCannotCreate = "Cannot create file " + kListFile + ".";

const HandlerErrorCase kHandlerErrorCases[] = {
    {{"NewExternalWhoseSaveFails"},
     {},
     "NewExternal1",
     true,
     Ready::NewExternalWithListUnwritable,
     {kCannotCreate}},
    {{"DeleteWhoseSaveFails"},
     {kProject, kProject},
     "DeleteCurrentProject1",
     true,
     Ready::ListUnwritable,
     {kCannotCreate}},
    {{"ConvertIntoABareFileName"},
     {kProject},
     "Button4",
     false,
     Ready::ConvertorAndSource,
     {"Destination directory Had to be created", "Unable to create directory."}},
    {{"ItemsThatDoNotFillLinesOfThree"},
     {kProject},
     "Button2",
     false,
     Ready::Nothing,
     {"WrongNumber of items."}},
    {{"GridSaveThatFails"},
     {kProject},
     "BtnGridSave",
     false,
     Ready::ListUnwritable,
     {kCannotCreate}},
};

class HandlerErrorTest : public ProgramTest,
                         public ::testing::WithParamInterface<HandlerErrorCase> {
 protected:
  void Prepare(Ready ready) {
    switch (ready) {
      case Ready::Nothing:
        break;
      case Ready::NewExternalWithListUnwritable:
        ClickWhenShown(windows.DlgNewBat, ControlOf<QPushButton>(*windows.DlgNewBat, "OKBtn"));
        [[fallthrough]];
      case Ready::ListUnwritable:
        files.failingWrites[kListFile] = FileSystem::WriteResult::CannotCreate;
        break;
      case Ready::ConvertorAndSource:
        files.files[kAppDir + "/jconv5.exe"] = "";
        files.files["/in/a.csv"] = "a";
        break;
    }
  }
};

TEST_P(HandlerErrorTest, IsShownInTheErrorBoxOverTheMainWindowEachTime) {
  const HandlerErrorCase& c = GetParam();
  Start(c.list);
  ASSERT_TRUE(boxes.boxes.empty());

  for (int use = 0; use < 2; ++use) {
    Prepare(c.ready);
    if (c.isMenuItem) {
      MenuItem(c.control)->trigger();
    } else {
      Button(c.control)->click();
    }
  }

  std::vector<std::string> expected = c.boxes;
  expected.insert(expected.end(), c.boxes.begin(), c.boxes.end());
  EXPECT_EQ(boxes.Texts(), expected);
  ASSERT_FALSE(boxes.boxes.empty());
  const MessageBoxContent& errorBox = boxes.boxes.back();
  EXPECT_EQ(errorBox.caption, "Tallyo");
  EXPECT_EQ(errorBox.icon, QMessageBox::Critical);
  EXPECT_EQ(errorBox.parent, form);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, HandlerErrorTest, ::testing::ValuesIn(kHandlerErrorCases),
                         CaseName());

}  // namespace
}  // namespace tallyo::testing
