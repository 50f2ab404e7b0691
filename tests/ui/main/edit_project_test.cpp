// Editing and duplicating the current project, and the keys of the main window.
#include <QApplication>
#include <QMenuBar>
#include <QSignalSpy>

#include <set>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "support/named_cases.h"
#include "ui/DlgNewBat/TDlgNewBat.h"
#include "ui/comma1/TDlgNewCsvToPdb.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"
#include "ui/form_dialog.h"

namespace tallyo::testing {
namespace {

// Seven cells in the table's column order: name, description, source, destination, Palm name,
// kind, convertor. No cell holds a space or a quote, so the program writes the line back unquoted
// and the tests can compare whole files byte for byte.
const std::string kCsvToPdb = "Stock,StockList,/in/stock.csv,/out/stock.pdb,StockDB,1,jconv5.exe";
// Kind 2 has its Palm name cell filled with X although its editor case lists no field for it. That
// shows whether an edit carries over a cell that the user is not shown.
const std::string kPdbToCsv = "Back,BackAgain,/in/back.pdb,/out/back.csv,X,2,jconv5.exe";
// Kind 3 uses the source and destination cells for the two arguments of the program in the last
// cell, and its Palm name is empty. The two commas in a row must survive a save.
const std::string kExternal = "Run,RunATool,/in/arg1.txt,/out/arg2.txt,,3,/bin/tool";

// Ends each line with CR LF, the last one too, and gives an empty string for no lines. It adds no
// quotes: a line with a space in a cell must be passed with its quotes in place, as the duplicate
// test does.
std::string FileOf(const std::vector<std::string>& lines) {
  std::string contents;
  for (const std::string& line : lines) {
    contents += line + "\r\n";
  }
  return contents;
}

// Whatever modal dialog opens next, as the user sees it.
struct SeenDialog {
  // Copied while the dialog is open, so it can be checked after the dialog has closed.
  QString caption;
  // The tests compare this address to tell which dialog opened. They do not use the object through
  // it once the dialog has closed.
  QDialog* dialog = nullptr;
  // In the order of the names given to WhenModal, so a test can pick a field by its index there.
  std::vector<std::pair<QString, QString>> fields;  // designer name, text
};

// Tests run in a fixed order: start the window, make a row current, arm WhenModal, then press or
// click what opens the dialog. The opening call returns after the armed function has closed the
// dialog, and what it recorded is then read from `seen`.
class EditProjectTest : public ProgramTest {
 protected:
  // Rows count from 1, because row 0 of the table is the header; row 1 therefore picks element 0
  // here. The split knows nothing of quotes, which is enough for the three lines above.
  TProjectRow ProjectBefore(int row) const {
    const std::string line = std::vector<std::string>{kCsvToPdb, kPdbToCsv, kExternal}[row - 1];
    TProjectRow project;
    size_t start = 0;
    for (std::string& cell : project) {
      const size_t comma = line.find(',', start);
      // In the first line the first comma is at 5, giving "Stock" and a next start of 6. For the
      // last cell find returns npos, so the count runs past the end and substr takes the rest. The
      // start then wraps to 0, so the row must not have more cells than the line.
      cell = line.substr(start, comma - start);
      start = comma + 1;
    }
    return project;
  }
  void StartActive(const std::vector<std::string>& lines) {
    Start(lines);
    // Keyboard shortcuts and focus work in an active window, and activation is a request that the
    // window system answers later. Without the wait below, the first key could come too early.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  }

  // Runs `act` on the next modal dialog from its own event loop, after
  // recording what it shows in `fieldNames`.
  void WhenModal(std::vector<const char*> fieldNames, std::function<void(QDialog*)> act) {
    // Must be called before the action that opens the dialog, because a modal dialog holds its
    // caller until it closes. It serves one dialog and then ends. Being a child of the form, the
    // timer goes with the form if no dialog ever comes.
    auto* timer = new QTimer(form);
    // The names and `act` are copied, since the timer fires after this method has returned. What
    // `act` itself captures by reference belongs to the test, so the dialog has to open while
    // those variables still exist.
    QObject::connect(timer, &QTimer::timeout, form, [=, this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // No dialog yet, or one still being set up: the timer keeps running and looks again at the
      // next tick.
      if (dialog == nullptr || !dialog->isVisible()) {
        return;
      }
      // Stopped before `act` runs, so that events handled inside `act` cannot bring a second tick
      // that records the same dialog again.
      timer->stop();
      // The timer is still emitting the signal that runs this function, so it may not be deleted
      // at once. Deleting it later also keeps the captured copies alive to the end of the
      // function.
      timer->deleteLater();
      // Recorded before `act`, so the texts are those the dialog opened with and not what the test
      // types afterwards.
      seen.push_back({dialog->windowTitle(), dialog, {}});
      for (const char* name : fieldNames) {
        seen.back().fields.emplace_back(QString::fromLatin1(name),
                                        ControlOf<QLineEdit>(*dialog, name)->text());
      }
      act(dialog);
    });
    timer->start(1);
  }
  // Opens the Projects menu on the menu bar and clicks the item, as the user does.
  void ChooseMenuItem(const char* item) {
    QMenuBar* bar = FormControl<QMenuBar>("MainMenu1");
    QMenu* menu = Menu("New1");
    // The click is aimed at the place the menu bar gives to this menu's title, so it also shows
    // that the title is there to be clicked.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(menu->isVisible());
    // An item that opens a modal dialog keeps this click from returning until the dialog is
    // closed. WhenModal must be armed by then.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(MenuItem(item)).center());
  }
  static void Ok(QDialog* dialog) {
    // Clicks the button instead of calling accept(), so the button's own connection is tested as
    // well.
    QTest::mouseClick(ControlOf<QPushButton>(*dialog, "OKBtn"), Qt::LeftButton);
  }
  static void Cancel(QDialog* dialog) {
    QTest::mouseClick(ControlOf<QPushButton>(*dialog, "CancelBtn"), Qt::LeftButton);
  }
  // Replaces a field's text by typing, as the user does.
  static void Retype(QDialog* dialog, const char* field, const QString& text) {
    QLineEdit* edit = ControlOf<QLineEdit>(*dialog, field);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  void PressKeys(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(target, key, modifiers);
  }
  void DoubleClickCell(int row, int column) {
    // The model has no header row, so table row 2 is model row 1. The rectangle is in the
    // viewport's coordinates, which is why the click goes to the viewport and not to the grid
    // itself.
    const QRect cell = SGStrat()->visualRect(SGStrat()->model()->index(row - 1, column));
    QTest::mouseDClick(SGStrat()->viewport(), Qt::LeftButton, {}, cell.center());
  }

  // Grows by one entry for each dialog that WhenModal caught, in the order they opened, and is not
  // cleared within a test.
  std::vector<SeenDialog> seen;
};

// ---- Edit of each kind -----------------------------------------------------------

struct EditCase : NamedCase {
  int row;                          // of the three projects above
  // `shown` is matched to this list by index and must be just as long.
  std::vector<const char*> fields;  // the editor's fields, in order
  std::vector<const char*> shown;   // what they show first
  // Typed after EditName, which every case renames, so it should be another field or it would
  // overwrite "Renamed".
  const char* retyped;              // the field the user changes
  std::string edited;               // the project's line afterwards
};

class EditKindTest : public EditProjectTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditKindTest, OkReplacesTheRowInPlaceKeepsItCurrentAndSaves) {
  const EditCase& c = GetParam();
  StartActive({kCsvToPdb, kPdbToCsv, kExternal});
  // Edit works on the current project, so the row is chosen first.
  ClickRow(c.row);
  WhenModal(c.fields, [&](QDialog* dialog) {
    Retype(dialog, "EditName", "Renamed");
    Retype(dialog, c.retyped, "Changed");
    Ok(dialog);
  });

  PressKeys(SGStrat(), Qt::Key_E, Qt::ControlModifier);

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, "Edit Project");
  // The loop compares the texts from before the retyping, as WhenModal took them on opening.
  for (size_t i = 0; i < c.fields.size(); ++i) {
    EXPECT_EQ(seen[0].fields[i].second, QString::fromLatin1(c.shown[i])) << c.fields[i];
  }
  std::vector<std::string> lines{kCsvToPdb, kPdbToCsv, kExternal};
  lines[c.row - 1] = c.edited;
  EXPECT_EQ(ListFile(), FileOf(lines));
  EXPECT_EQ(form->CurrentRow, c.row);
  EXPECT_EQ(HighlightedRow(), c.row);
  // The header and three projects: the edited project replaced its row and was not appended.
  EXPECT_EQ(form->Table().RowCount(), 4);
  // The detail area shows the project as it is now.
  EXPECT_EQ(Bytes(Edit("EditSrc")->text()), form->Table().Cells(colSource, c.row));
}

TEST_P(EditKindTest, CancelChangesNothingAndSavesNothing) {
  const EditCase& c = GetParam();
  StartActive({kCsvToPdb, kPdbToCsv, kExternal});
  ClickRow(c.row);
  // Counted after the start and the click. Comparing contents alone would miss a save that wrote
  // the same text again.
  const auto savesBefore = files.writes[kListFile];
  WhenModal(c.fields, [&](QDialog* dialog) {
    // Something is changed first, so that Cancel has an edit to throw away.
    Retype(dialog, "EditName", "Renamed");
    Cancel(dialog);
  });

  ChooseMenuItem("EditCurrentProject");

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(ListFile(), FileOf({kCsvToPdb, kPdbToCsv, kExternal}));
  EXPECT_EQ(files.writes[kListFile], savesBefore);
  EXPECT_EQ(form->Table().Project(c.row), ProjectBefore(c.row));
}

TEST_P(EditKindTest, TheNewDialogsKeepWhatTheUserLeftInThem) {
  const EditCase& c = GetParam();
  StartActive({kCsvToPdb, kPdbToCsv, kExternal});
  // These dialogs belong to the window set and outlive a single use, so text left in them can be
  // seen again. The editor has to be a different object, or filling it would overwrite that text.
  QDialog* newDialogs[] = {windows.DlgNewCsvToPdb, windows.DlgNewPdbToCsv, windows.DlgNewBat};
  for (QDialog* dialog : newDialogs) {
    ControlOf<QLineEdit>(*dialog, "EditName")->setText("Left here");
    ControlOf<QLineEdit>(*dialog, "EditDescription")->setText("Left too");
  }
  ClickRow(c.row);
  WhenModal(c.fields, [&](QDialog* dialog) { Ok(dialog); });

  ChooseMenuItem("EditCurrentProject");

  ASSERT_EQ(seen.size(), 1u);
  for (QDialog* dialog : newDialogs) {
    EXPECT_NE(seen[0].dialog, dialog);
    EXPECT_EQ(ControlOf<QLineEdit>(*dialog, "EditName")->text(), "Left here");
    EXPECT_EQ(ControlOf<QLineEdit>(*dialog, "EditDescription")->text(), "Left too");
    EXPECT_NE(dialog->windowTitle(), "Edit Project");
  }
  // OK at once gives the project back unchanged.
  EXPECT_EQ(ListFile(), FileOf({kCsvToPdb, kPdbToCsv, kExternal}));
}

// The editor's field order is not the column order. For the external kind the convertor is the
// third field but the seventh cell, so "/bin/tool" comes before the arguments in `shown` and after
// them in `edited`. In the second case the X, which has no field listed, must come through
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EditKindTest,
    ::testing::Values(
        EditCase{"CsvToPdb",
                 1,
                 {"EditName", "EditDescription", "EditCSV", "EditPDB", "EditPalmName"},
                 {"Stock", "StockList", "/in/stock.csv", "/out/stock.pdb", "StockDB"},
                 "EditPalmName",
                 "Renamed,StockList,/in/stock.csv,/out/stock.pdb,Changed,1,jconv5.exe"},
        EditCase{"PdbToCsv",
                 2,
                 {"EditName", "EditDescription", "EditPDB", "EditCSV"},
                 {"Back", "BackAgain", "/in/back.pdb", "/out/back.csv"},
                 "EditDescription",
                 "Renamed,Changed,/in/back.pdb,/out/back.csv,X,2,jconv5.exe"},
        EditCase{"External",
                 3,
                 {"EditName", "EditDescription", "EditCONV", "EditArg1", "EditArg2"},
                 {"Run", "RunATool", "/bin/tool", "/in/arg1.txt", "/out/arg2.txt"},
                 "EditDescription",
                 "Renamed,Changed,/in/arg1.txt,/out/arg2.txt,,3,/bin/tool"}),
    CaseName());

TEST_F(EditProjectTest, EditStartsWithWhatWasTypedIntoTheDetailFields) {
  StartActive({kCsvToPdb, kPdbToCsv, kExternal});
  ClickRow(3);
  Memo("MemoProjectDescription")->setFocus();
  Memo("MemoProjectDescription")->selectAll();
  QTest::keyClicks(Memo("MemoProjectDescription"), "Typed description");
  Edit("EditConvertor")->selectAll();
  QTest::keyClicks(Edit("EditConvertor"), "/bin/other");
  WhenModal({"EditDescription", "EditCONV"}, [&](QDialog* dialog) { Cancel(dialog); });

  // Sent to the text field and not to the grid, so the shortcut must also work while the user is
  // typing in the detail area.
  PressKeys(Edit("EditConvertor"), Qt::Key_E, Qt::ControlModifier);

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].fields[0].second, "Typed description");
  EXPECT_EQ(seen[0].fields[1].second, "/bin/other");
  // The row is unchanged until OK.
  EXPECT_EQ(form->Table().Cells(colDescription, 3), "RunATool");
  EXPECT_EQ(form->Table().Cells(colConvertor, 3), "/bin/tool");

  // No names are given, so no field texts are recorded. The typed texts are still in the detail
  // area after the Cancel, and this second editor picks them up from there.
  WhenModal({}, [&](QDialog* dialog) { Ok(dialog); });
  ChooseMenuItem("EditCurrentProject");
  EXPECT_EQ(form->Table().Cells(colDescription, 3), "Typed description");
  EXPECT_EQ(form->Table().Cells(colConvertor, 3), "/bin/other");
}

TEST_F(EditProjectTest, ADoubleClickOnANameEditsThatProjectAndOnADescriptionDoesNot) {
  StartActive({kCsvToPdb, kPdbToCsv, kExternal});
  // One timer covers both double clicks. It stays armed through the first, which should open
  // nothing, and closes the editor of the second.
  WhenModal({"EditName"}, [&](QDialog* dialog) { Cancel(dialog); });

  // An editor would hold the double click until the timer above closed it.
  DoubleClickCell(2, 1);
  EXPECT_TRUE(seen.empty());
  DoubleClickCell(2, 0);

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, "Edit Project");
  EXPECT_EQ(seen[0].fields[0].second, "Back");
  // No ClickRow came before, so the double click itself made row 2 current.
  EXPECT_EQ(form->CurrentRow, 2);
}

TEST_F(EditProjectTest, EditWithNoProjectCurrentOpensNothing) {
  StartActive({kCsvToPdb});
  ChooseMenuItem("DeleteCurrentProject1");
  // 0 is the header's row and stands for no current project.
  ASSERT_EQ(form->CurrentRow, 0);
  // Taken after the deletion, because deleting a project changes the list file too.
  const auto savesBefore = files.writes[kListFile];

  ChooseMenuItem("EditCurrentProject");

  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(files.writes[kListFile], savesBefore);
}

// ---- Duplicate -------------------------------------------------------------------

TEST_F(EditProjectTest, DuplicateAppendsANamedCopyMakesItCurrentAndSaves) {
  StartActive({kCsvToPdb, kPdbToCsv, kExternal});
  ClickRow(1);

  PressKeys(SGStrat(), Qt::Key_D, Qt::ControlModifier);

  // The copy writes beside the original's output, not over it.
  EXPECT_EQ(ListFile(), FileOf({kCsvToPdb, kPdbToCsv, kExternal,
                                "\"Stock (copy)\",StockList,/in/stock.csv,\"/out/stock "
                                "(2).pdb\",StockDB,1,jconv5.exe"}));
  // The copy goes to the end, after rows 1 to 3, and not next to its original in row 1.
  EXPECT_EQ(form->CurrentRow, 4);
  EXPECT_EQ(HighlightedRow(), 4);
  EXPECT_EQ(Bytes(Edit("EditPalmName")->text()), "StockDB");

  // The menu item does the same, the copy of the copy cut to the name's limit.
  form->Table().SetCell(colName, 4, std::string(28, 'n'));
  // Row 4 is current after the first duplicate, so the menu item copies the copy. With 28 letters,
  // " (copy)" would make 35 characters; the name is cut at 30, which leaves the letters, a space
  // and the opening bracket.
  ChooseMenuItem("DuplicateCurrentProject");
  EXPECT_EQ(form->Table().Cells(colName, 5), std::string(28, 'n') + " (");
  EXPECT_EQ(form->CurrentRow, 5);
}

// ---- Keys ------------------------------------------------------------------------

TEST_F(EditProjectTest, DeleteInTheGridDeletesTheCurrentProjectAsTheMenuItemDoes) {
  StartActive({kCsvToPdb, kPdbToCsv, kExternal});
  ClickRow(2);

  PressKeys(SGStrat(), Qt::Key_Delete);

  EXPECT_EQ(ListFile(), FileOf({kCsvToPdb, kExternal}));
  // The third project moves up into the freed row, so the number stays 2 while the detail area
  // shows another project.
  EXPECT_EQ(form->CurrentRow, 2);
  EXPECT_EQ(Bytes(Edit("EditSrc")->text()), "/in/arg1.txt");
  // Elsewhere the key is the field's own.
  Edit("EditConvertor")->setFocus();
  // At the start of the text the key has a character to remove.
  Edit("EditConvertor")->setCursorPosition(0);
  PressKeys(Edit("EditConvertor"), Qt::Key_Delete);
  // The header and two projects, so this second Delete removed no project.
  EXPECT_EQ(form->Table().RowCount(), 3);
}

TEST_F(EditProjectTest, EnterInTheGridPressesConvertFile) {
  files.files["/bin/tool"] = "";
  StartActive({kExternal});
  // Counts clicks of the button itself, so the keys must go through it and not straight to the
  // conversion.
  QSignalSpy pressed(Button("Button4"), &QPushButton::clicked);

  // Return is the main key and Enter the one on the number pad. Qt gives them different codes, so
  // both need handling.
  PressKeys(SGStrat(), Qt::Key_Return);
  PressKeys(SGStrat(), Qt::Key_Enter);

  EXPECT_EQ(pressed.count(), 2);
  // Each press ran the current project's program.
  EXPECT_EQ(launcher.started.size(), 2u);
}

TEST_F(EditProjectTest, EveryMenuAndMenuItemHasItsOwnMnemonic) {
  StartActive({kCsvToPdb});
  // The mnemonic is the Alt key made from the letter after the ampersand, and is empty without
  // one. An action with no text would therefore fail as well. The set starts anew with each call,
  // so two menus may use the same letter.
  auto mnemonicsDiffer = [](const QList<QAction*>& actions) {
    std::set<QKeySequence> keys;
    for (QAction* action : actions) {
      const QKeySequence key = QKeySequence::mnemonic(action->text());
      EXPECT_FALSE(key.isEmpty()) << action->text().toStdString();
      EXPECT_TRUE(keys.insert(key).second) << action->text().toStdString();
    }
  };
  mnemonicsDiffer(FormControl<QMenuBar>("MainMenu1")->actions());
  mnemonicsDiffer(Menu("New1")->actions());
  mnemonicsDiffer(Menu("About1")->actions());
  EXPECT_EQ(QKeySequence::mnemonic(Menu("New1")->title()), QKeySequence("Alt+P"));
  EXPECT_EQ(QKeySequence::mnemonic(Menu("About1")->title()), QKeySequence("Alt+H"));
}

TEST_F(EditProjectTest, AltPThenEOpensTheEditorFromTheKeyboard) {
  StartActive({kCsvToPdb});
  WhenModal({"EditName"}, [&](QDialog* dialog) { Cancel(dialog); });

  PressKeys(SGStrat(), Qt::Key_P, Qt::AltModifier);
  // The next key is sent to the menu itself, so the menu must be open by now.
  ASSERT_TRUE(Menu("New1")->isVisible());
  PressKeys(Menu("New1"), Qt::Key_E);

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, "Edit Project");
  EXPECT_EQ(seen[0].fields[0].second, "Stock");
}

struct NewKeyCase : NamedCase {
  Qt::Key key;
  // An index into the array of dialogs in the test below, so the two must keep the same order.
  int dialog;  // 0 CSV to PDB, 1 PDB to CSV, 2 Batch Caller
};

class NewKeyTest : public EditProjectTest, public ::testing::WithParamInterface<NewKeyCase> {};

TEST_P(NewKeyTest, CtrlAndADigitOpensTheNewDialogAndCancelThereStillSaves) {
  StartActive({kCsvToPdb});
  QDialog* newDialogs[] = {windows.DlgNewCsvToPdb, windows.DlgNewPdbToCsv, windows.DlgNewBat};
  const auto savesBefore = files.writes[kListFile];
  WhenModal({}, [&](QDialog* dialog) { Cancel(dialog); });

  PressKeys(SGStrat(), GetParam().key, Qt::ControlModifier);

  ASSERT_EQ(seen.size(), 1u);
  // Ctrl and a digit opens the window set's own dialog, unlike Edit, which must use another
  // object.
  EXPECT_EQ(seen[0].dialog, newDialogs[GetParam().dialog]);
  // Exactly one write more: closing this dialog saves the list even when it was cancelled.
  EXPECT_EQ(files.writes[kListFile], savesBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, NewKeyTest,
                         ::testing::Values(NewKeyCase{"Ctrl1", Qt::Key_1, 0},
                                           NewKeyCase{"Ctrl2", Qt::Key_2, 1},
                                           NewKeyCase{"Ctrl3", Qt::Key_3, 2}),
                         CaseName());

}  // namespace
}  // namespace tallyo::testing
