// The Projects menu: adding projects of each kind and deleting the current one.
#include <QMenu>
#include <QMenuBar>

#include <string>

#include "main_window_fixture.h"
#include "support/named_cases.h"
#include "ui/DlgNewBat/TDlgNewBat.h"
#include "ui/comma1/TDlgNewCsvToPdb.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"
#include "ui/form_dialog.h"

namespace tallyo::testing {
namespace {

// Drives the main window's menus with simulated mouse clicks and compares the table, the grid, the
// edit fields and the list file afterwards. Named builds one list line per name, so "A" gives
// "A,dA,/sA,/dA,X,2,jconv5.exe", and FileOf turns such lines into the contents expected in the
// list file. Where a command opens a dialog, the test arranges the answer first and chooses the
// menu item after that, so the answer is waiting when the dialog appears. Table row 0 holds no
// project: projects count from 1, and a current row of 0 means that none is current.
std::vector<std::string> Named(const std::vector<std::string>& names) {
  std::vector<std::string> lines;
  for (const std::string& name : names) {
    lines.push_back(name + ",d" + name + ",/s" + name + ",/d" + name + ",X,2,jconv5.exe");
  }
  return lines;
}

// Every line ends in CRLF, the last one too, and no lines give an empty string, which is what the
// list file must hold once its only project is deleted.
std::string FileOf(const std::vector<std::string>& lines) {
  std::string contents;
  for (const std::string& line : lines) {
    contents += line + "\r\n";
  }
  return contents;
}

class CommandsTest : public ProgramTest {
 protected:
  // Chooses a menu item the way the user does: opens the menu on the menu
  // bar, then clicks the item.
  void ChooseMenuItem(QMenu* menu, QAction* item) {
    // A menu title and a menu item are not widgets of their own, so each click goes to the centre
    // of the action's rectangle inside the bar or the menu.
    QMenuBar* bar = FormControl<QMenuBar>("MainMenu1");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    // A failed assertion here leaves this helper but not the calling test, which then goes on to
    // its own checks.
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  }
};

TEST_F(CommandsTest, TheMenusHoldTheirItemsInOrder) {
  Start({});
  // The texts as the user sees them; the mnemonics only underline a letter.
  auto texts = [](QMenu* menu) {
    QStringList items;
    for (QAction* action : menu->actions()) {
      items << FormDialog::WithoutMnemonic(action->text());
    }
    return items;
  };
  EXPECT_EQ(FormDialog::WithoutMnemonic(Menu("New1")->title()), "Projects");
  // The four project commands first, then editing and copying one and taking changes back, then
  // the commands that act on many projects or look into their files.
  EXPECT_EQ(texts(Menu("New1")),
            (QStringList{"New PDB to CSV Project", "New CSV to PDB Project",
                         "Delete Current Project", "New External", "Edit Current Project",
                         "Duplicate Current Project", "Undo", "Redo", "Convert All Projects",
                         "View Source", "View Output", "Show Output Folder"}));
  EXPECT_EQ(MenuItem("ConvertAllProjects")->shortcut(),
            QKeySequence(QStringLiteral("Ctrl+Shift+A")));
  EXPECT_EQ(FormDialog::WithoutMnemonic(Menu("About1")->title()), "Help");
  EXPECT_EQ(texts(Menu("About1")), QStringList{"About"});
  // Comparing the whole list fixes the order of the two menus and also fails if a third one is
  // added.
  EXPECT_EQ(FormControl<QMenuBar>("MainMenu1")->actions(),
            (QList<QAction*>{Menu("New1")->menuAction(), Menu("About1")->menuAction()}));
}

TEST_F(CommandsTest, AddingWhileTheSecondOfFiveIsCurrentAppendsRowSixAndKeepsTheSecond) {
  Start(Named({"A", "B", "C", "D", "E"}));
  ClickRow(2);
  TDlgNewCsvToPdb* dialog = windows.DlgNewCsvToPdb;
  // Fills the fields before the dialog is opened, which relies on opening it leaving their texts
  // alone.
  const auto type = [dialog](const char* field, const char* text) {
    ControlOf<QLineEdit>(*dialog, field)->setText(text);
  };
  type("EditName", "New");
  type("EditDescription", " spaced ");
  type("EditCSV", "/in/new.csv");
  type("EditPDB", "/out/new.pdb");
  type("EditPalmName", "NewDB");
  ClickWhenShown(dialog, ControlOf<QPushButton>(*dialog, "OKBtn"));

  ChooseMenuItem(Menu("New1"), MenuItem("NewCSVtoPDB1"));

  // Row 0 and six projects make seven table rows, while the grid's model below counts the projects
  // alone and has six.
  ASSERT_EQ(form->Table().RowCount(), 7);
  EXPECT_EQ(form->Table().Project(6), (TProjectRow{"New", " spaced ", "/in/new.csv", "/out/new.pdb",
                                                   "NewDB", "1", "jconv5.exe"}));
  EXPECT_EQ(form->CurrentRow, 2);
  EXPECT_EQ(HighlightedRow(), 2);
  // The edit fields must still show project B, as adding a project does not select it.
  EXPECT_EQ(Bytes(Edit("EditSrc")->text()), "/sB");
  EXPECT_EQ(SGStrat()->model()->rowCount(), 6);
  EXPECT_EQ(SGStrat()->columnWidth(1), 422);
  // The description is quoted in the file because of its outer spaces, which would otherwise not
  // be kept as part of the value.
  EXPECT_EQ(ListFile(), FileOf(Named({"A", "B", "C", "D", "E"})) +
                            "New,\" spaced \",/in/new.csv,/out/new.pdb,NewDB,1,jconv5.exe\r\n");
}

TEST_F(CommandsTest, OkAtOnceInAFreshNewBatchCallerAddsItsStartingTexts) {
  Start({});
  ClickWhenShown(windows.DlgNewBat, ControlOf<QPushButton>(*windows.DlgNewBat, "OKBtn"));

  ChooseMenuItem(Menu("New1"), MenuItem("NewExternal1"));

  // The four typed fields start out holding their own control names. Kind 3 has no Palm name, so
  // that value is empty, and the convertor is a single space, written in quotes.
  EXPECT_EQ(ListFile(), "EditName,EditDescription,EditArg1,EditArg2,,3,\" \"\r\n");
  // With no project current before, the new one is not current either.
  EXPECT_EQ(form->CurrentRow, 0);
}

TEST_F(CommandsTest, ADialogOpenedAgainShowsWhatWasTypedBefore) {
  Start({});
  TDlgNewPdbToCsv* dialog = windows.DlgNewPdbToCsv;
  QLineEdit* name = ControlOf<QLineEdit>(*dialog, "EditName");
  QPushButton* ok = ControlOf<QPushButton>(*dialog, "OKBtn");
  // Types with key clicks after clearing the field, so the text checked on the second opening is
  // one entered while the dialog was up.
  WhenShown(dialog, [name, ok] {
    name->clear();
    QTest::keyClicks(name, "Typed");
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  ChooseMenuItem(Menu("New1"), MenuItem("New2"));
  QString shownSecondTime;
  // The text is read before OK is clicked and checked only after the command is over, so the
  // variable has to outlive this callback.
  WhenShown(dialog, [&] {
    shownSecondTime = name->text();
    QTest::mouseClick(ok, Qt::LeftButton);
  });

  ChooseMenuItem(Menu("New1"), MenuItem("New2"));

  EXPECT_EQ(shownSecondTime, "Typed");
  ASSERT_EQ(form->Table().RowCount(), 3);
  // The second OK changes nothing in the dialog, so it adds an equal project: duplicates are
  // accepted and get a row of their own.
  EXPECT_EQ(form->Table().Project(1), form->Table().Project(2));
  EXPECT_EQ(form->Table().Cells(colKind, 2), "2");
  EXPECT_EQ(form->Table().Cells(colPalmName, 2), "X");
}

class CancelTest : public CommandsTest, public ::testing::WithParamInterface<int> {};

TEST_P(CancelTest, CancelOnTheFirstRunAddsNothingAndCreatesAnEmptyFile) {
  StartWithoutList();
  ASSERT_EQ(files.files.count(kListFile), 0u);
  // The two arrays run in parallel: the same index must give a menu item and the dialog it opens,
  // or the Escape would wait on the wrong dialog.
  QDialog* dialogs[] = {windows.DlgNewPdbToCsv, windows.DlgNewCsvToPdb, windows.DlgNewBat};
  QAction* items[] = {MenuItem("New2"), MenuItem("NewCSVtoPDB1"), MenuItem("NewExternal1")};
  QDialog* dialog = dialogs[GetParam()];
  WhenShown(dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Escape); });

  ChooseMenuItem(Menu("New1"), items[GetParam()]);

  EXPECT_EQ(form->Table().RowCount(), 1);
  EXPECT_EQ(ListFile(), "");
}

// The parameter is the dialog's place in the test's lists of dialogs and menu items.
std::string DialogName(const ::testing::TestParamInfo<int>& info) {
  // Has to keep the order of the arrays in CancelTest, since the same number picks the entry in
  // all three.
  static const char* const kDialogs[] = {"PdbToCsv", "CsvToPdb", "NewBat"};
  return kDialogs[info.param];
}

INSTANTIATE_TEST_SUITE_P(EachAddDialog, CancelTest, ::testing::Values(0, 1, 2), DialogName);

// A current of 0 means that no row is clicked before deleting. The last two fields are the source
// and description shown afterwards.
struct DeleteCase : NamedCase {
  std::vector<std::string> projects;
  int current;
  std::vector<std::string> left;
  int currentAfter;
  std::string sourceShown;
  std::string descriptionShown;
};

class DeleteTest : public CommandsTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, RemovesTheCurrentProjectAndSaves) {
  const DeleteCase& c = GetParam();
  Start(Named(c.projects));
  if (c.current > 0) {
    ClickRow(c.current);
  }

  ChooseMenuItem(Menu("New1"), MenuItem("DeleteCurrentProject1"));

  EXPECT_EQ(ProjectNames(), c.left);
  EXPECT_EQ(form->CurrentRow, c.currentAfter);
  // The form's current row, the table's own row and the grid's highlight are separate states that
  // must agree after a delete.
  EXPECT_EQ(form->Table().Row(), c.currentAfter);
  EXPECT_EQ(HighlightedRow(), c.currentAfter);
  EXPECT_EQ(Bytes(Edit("EditSrc")->text()), c.sourceShown);
  EXPECT_EQ(Description(), c.descriptionShown);
  EXPECT_EQ(ListFile(), FileOf(Named(c.left)));
  EXPECT_EQ(SGStrat()->columnWidth(0), 119);
}

// The row number stays and the next project moves into it: deleting row 2 of A, B, C leaves row 2
// current, now C. Deleting the last row, 3, steps back to 2. Deleting the only project brings up
// the default description, while the command on an empty list leaves the description empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteTest,
    ::testing::Values(DeleteCase{"First", {"A", "B", "C"}, 1, {"B", "C"}, 1, "/sB", "dB"},
                      DeleteCase{"Middle", {"A", "B", "C"}, 2, {"A", "C"}, 2, "/sC", "dC"},
                      DeleteCase{"Last", {"A", "B", "C"}, 3, {"A", "B"}, 2, "/sB", "dB"},
                      DeleteCase{"Only", {"A"}, 1, {}, 0, "", "Description of Project"},
                      DeleteCase{"EmptyList", {}, 0, {}, 0, "", ""}),
    CaseName());

TEST_F(CommandsTest, DeleteFollowsTheGridWhenTheFileSplitsAProjectOverTwoLines) {
  // Three values on the first line, four on the second: one project.
  files.files[kListFile] = "A,dA,/sA\r\n/dA,X,2,jconv5.exe\r\n" + FileOf(Named({"B"}));
  // The list is already stored with its own line breaks, so the form is started on it as it
  // stands.
  StartWithoutList();
  // B is row 2 but stands on the third line of the file. Deleting by line number would remove the
  // second half of A instead; saving then writes A back on one line.
  ClickRow(2);

  ChooseMenuItem(Menu("New1"), MenuItem("DeleteCurrentProject1"));

  EXPECT_EQ(ProjectNames(), std::vector<std::string>{"A"});
  EXPECT_EQ(ListFile(), FileOf(Named({"A"})));
}

TEST_F(CommandsTest, ASaveFailureShowsTheErrorBoxAndTheTableKeepsTheChange) {
  Start(Named({"A"}));
  // Set after Start, so the list has been loaded and only the save that follows the new project
  // fails.
  files.failingWrites[kListFile] = FileSystem::WriteResult::CannotCreate;
  ClickWhenShown(windows.DlgNewBat, ControlOf<QPushButton>(*windows.DlgNewBat, "OKBtn"));

  ChooseMenuItem(Menu("New1"), MenuItem("NewExternal1"));

  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(Bytes(boxes.boxes[0].text), "Cannot create file " + kListFile + ".");
  EXPECT_EQ(boxes.boxes[0].caption, "Tallyo");
  EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"A", "EditName"}));
  // The failed save leaves the old contents of the file in place, so table and file differ until
  // the next successful save.
  EXPECT_EQ(ListFile(), FileOf(Named({"A"})));
  // The scratch list holds what was being saved.
  FormControl<QFrame>("Panel2")->show();
  EXPECT_EQ(Bytes(Memo("Memo1")->toPlainText()),
            Named({"A"})[0] + "\nEditName,EditDescription,EditArg1,EditArg2,,3,\" \"");

  // The program goes on: the next command works once the file can be written.
  files.failingWrites.clear();
  // A is still the current project, so it is the one deleted. This save writes the whole table,
  // and with it the project that the failed save could not store.
  ChooseMenuItem(Menu("New1"), MenuItem("DeleteCurrentProject1"));
  EXPECT_EQ(ListFile(), "EditName,EditDescription,EditArg1,EditArg2,,3,\" \"\r\n");
  EXPECT_EQ(Bytes(Memo("Memo1")->toPlainText()),
            "EditName,EditDescription,EditArg1,EditArg2,,3,\" \"");
}

}  // namespace
}  // namespace tallyo::testing
