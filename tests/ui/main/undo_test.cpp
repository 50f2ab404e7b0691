// Undo and Redo in the Projects menu: each change of the list taken back and
// made again from the keyboard or the menu, saved each time.
#include <QMenu>
#include <QMenuBar>

#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "ui/comma1/TDlgNewCsvToPdb.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"
#include "ui/form_dialog.h"

namespace tallyo::testing {
namespace {

// Line("B") is "B,dB,/sB,/dB,X,2,jconv5.exe": seven fields that differ by name, so a row restored
// with another row's data is noticed. Kind 2 decides which dialog edits it.
std::string Line(const std::string& name) {
  return name + ",d" + name + ",/s" + name + ",/d" + name + ",X,2,jconv5.exe";
}

// The exact bytes expected in the saved list: each line ends in CR LF, the last one too, and no
// names give an empty file.
std::string FileOf(const std::vector<std::string>& names) {
  std::string contents;
  for (const std::string& name : names) {
    contents += Line(name) + "\r\n";
  }
  return contents;
}

class UndoTest : public ProgramTest {
 protected:
  void StartWith(const std::vector<std::string>& names) {
    std::vector<std::string> lines;
    for (const std::string& name : names) {
      lines.push_back(Line(name));
    }
    Start(lines);
  }
  // The keys pressed over the grid, where the window's shortcuts reach.
  void PressInGrid(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Shortcuts reach only the active window, so the key must wait for the activation. A failed
    // ASSERT leaves just this helper, not the test that called it; the test then fails but runs
    // on.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    SGStrat()->setFocus();
    QTest::keyClick(SGStrat(), static_cast<Qt::Key>(key), modifiers);
  }
  void Undo() { PressInGrid(Qt::Key_Z, Qt::ControlModifier); }
  void Redo() { PressInGrid(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
  // Takes out the mnemonic mark, so that the tests compare the words of the item and not its
  // access key.
  QString ItemText(const char* name) const {
    return FormDialog::WithoutMnemonic(MenuItem(name)->text());
  }
};

TEST_F(UndoTest, ADeletedProjectComesBackInItsRowAndGoesAgain) {
  StartWith({"A", "B", "C"});
  // Row 2 is B, as row 0 is the heading. Taking the middle project shows that undo puts it back in
  // its own row and not at the end.
  ClickRow(2);
  PressInGrid(Qt::Key_Delete);
  ASSERT_EQ(ProjectNames(), (std::vector<std::string>{"A", "C"}));
  ASSERT_EQ(ListFile(), FileOf({"A", "C"}));

  Undo();

  EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"A", "B", "C"}));
  // All seven fields must return, not just the name.
  EXPECT_EQ(form->Table().Project(2),
            (TProjectRow{"B", "dB", "/sB", "/dB", "X", "2", "jconv5.exe"}));
  EXPECT_EQ(ListFile(), FileOf({"A", "B", "C"}));
  // The project that came back is the one shown.
  EXPECT_EQ(form->CurrentRow, 2);
  EXPECT_EQ(HighlightedRow(), 2);
  EXPECT_EQ(Description(), "dB");

  // Undo made the restored project current, yet redo must remove that same project and save again.
  Redo();

  EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(ListFile(), FileOf({"A", "C"}));
}

TEST_F(UndoTest, TheMenuSaysWhatCanBeTakenBackOrMadeAgain) {
  StartWith({"A", "B"});
  EXPECT_EQ(MenuItem("UndoListChange")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
  EXPECT_EQ(MenuItem("RedoListChange")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
  // Reading the list at start-up is not a change, so there is nothing to take back.
  EXPECT_FALSE(MenuItem("UndoListChange")->isEnabled());
  EXPECT_FALSE(MenuItem("RedoListChange")->isEnabled());
  EXPECT_EQ(ItemText("UndoListChange"), "Undo");

  ClickRow(1);
  // Two changes of different kinds, so that each item's text tells which change is next in line.
  MenuItem("DuplicateCurrentProject")->trigger();
  PressInGrid(Qt::Key_Delete);
  EXPECT_TRUE(MenuItem("UndoListChange")->isEnabled());
  EXPECT_EQ(ItemText("UndoListChange"), "Undo Delete");
  EXPECT_FALSE(MenuItem("RedoListChange")->isEnabled());

  // Moves Delete from the undo side to the redo side. Undo now names the older change, Duplicate,
  // and Redo names the one just taken back.
  MenuItem("UndoListChange")->trigger();
  EXPECT_EQ(ItemText("UndoListChange"), "Undo Duplicate");
  EXPECT_EQ(ItemText("RedoListChange"), "Redo Delete");
  MenuItem("UndoListChange")->trigger();
  EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(ListFile(), FileOf({"A", "B"}));
  EXPECT_FALSE(MenuItem("UndoListChange")->isEnabled());
  // With both taken back, redo begins with the oldest change again: Duplicate first, Delete after
  // it.
  EXPECT_EQ(ItemText("RedoListChange"), "Redo Duplicate");

  // A new change after an undo: what was taken back cannot come again.
  ClickRow(2);
  PressInGrid(Qt::Key_Delete);
  // Deleting B drops the Duplicate and Delete that waited to be redone, and the item's text falls
  // back to the bare "Redo".
  EXPECT_FALSE(MenuItem("RedoListChange")->isEnabled());
  EXPECT_EQ(ItemText("RedoListChange"), "Redo");
}

TEST_F(UndoTest, AnAddAndAnEditAreTakenBackAndMadeAgain) {
  StartWith({"A", "B"});
  ClickRow(1);
  TDlgNewCsvToPdb* dialog = windows.DlgNewCsvToPdb;
  // The dialog is filled in while still hidden. The click on OK has to be arranged before the menu
  // item is triggered, because trigger() returns only after the dialog has been answered.
  ControlOf<QLineEdit>(*dialog, "EditName")->setText("New");
  ControlOf<QLineEdit>(*dialog, "EditCSV")->setText("/in/new.csv");
  ControlOf<QLineEdit>(*dialog, "EditPDB")->setText("/out/new.pdb");
  ClickWhenShown(dialog, ControlOf<QPushButton>(*dialog, "OKBtn"));
  MenuItem("NewCSVtoPDB1")->trigger();
  ASSERT_EQ(ProjectNames(), (std::vector<std::string>{"A", "B", "New"}));
  // Kept as saved, because the new project's line does not follow the pattern of Line().
  const std::string withNew = ListFile();

  // Edit the first project's name.
  ClickRow(1);
  bool edited = false;
  // Queued for the same reason: the editor is open only while trigger() below is running.
  QTimer::singleShot(0, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* editor = qobject_cast<TDlgNewPdbToCsv*>(window);
      // Project A is of kind 2 and is edited in a TDlgNewPdbToCsv of its own. The window set's
      // dialog has the same class and must be passed over.
      if (editor != nullptr && editor->isVisible() && editor != windows.DlgNewPdbToCsv) {
        ControlOf<QLineEdit>(*editor, "EditName")->setText("A2");
        QTest::mouseClick(ControlOf<QPushButton>(*editor, "OKBtn"), Qt::LeftButton);
        edited = true;
      }
    }
  });
  MenuItem("EditCurrentProject")->trigger();
  // Without this, an editor that never appeared would show up only as a puzzling wrong name.
  ASSERT_TRUE(edited);
  ASSERT_EQ(ProjectNames(), (std::vector<std::string>{"A2", "B", "New"}));

  // The latest change goes first: this takes back the edit, the next one the add.
  Undo();
  EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"A", "B", "New"}));
  EXPECT_EQ(ListFile(), withNew);
  Undo();
  EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(ListFile(), FileOf({"A", "B"}));
  Redo();
  Redo();
  EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"A2", "B", "New"}));
  EXPECT_EQ(form->Table().Project(3)[colSource], "/in/new.csv");
  // The edit was made again last, so its row is the current one, not that of the added project.
  EXPECT_EQ(form->CurrentRow, 1);
}

// In a text field Ctrl+Z takes back typing, as it does in any field; the list
// is left alone.
TEST_F(UndoTest, CtrlZInADetailFieldUndoesTheTypingOnly) {
  StartWith({"A", "B"});
  ClickRow(2);
  // Gives the list a change that could be undone. If Ctrl+Z reached the list from the text field,
  // B would come back.
  PressInGrid(Qt::Key_Delete);
  QLineEdit* convertor = Edit("EditConvertor");
  convertor->setFocus();
  convertor->selectAll();
  QTest::keyClicks(convertor, "typed");
  QTest::keyClick(convertor, Qt::Key_Z, Qt::ControlModifier);
  // Checks only that the typing is gone, not which earlier text the field returns to.
  EXPECT_NE(convertor->text(), "typed");
  EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"A"}));
}

TEST_F(UndoTest, ALoadedListStartsAHistoryOfItsOwn) {
  StartWith({"A", "B"});
  ClickRow(2);
  PressInGrid(Qt::Key_Delete);
  // The file is replaced behind the program's back, and the button then loads it in place of A.
  files.files[kListFile] = FileOf({"X", "Y"});
  Button("BtnGridLoad")->click();
  EXPECT_FALSE(MenuItem("UndoListChange")->isEnabled());
  // The key is pressed although the item is disabled: the deletion of B belongs to the list before
  // the load and must not be applied to X and Y.
  Undo();
  EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"X", "Y"}));
}

}  // namespace
}  // namespace tallyo::testing
