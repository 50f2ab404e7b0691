// The three new-project dialogs driven as a user would: starting texts, limits,
// disabled file fields, Enter and Escape, the browse buttons and their choosers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/named_cases.h"
#include "support/qt_controls.h"
#include "ui/DlgNewBat/TDlgNewBat.h"
#include "ui/comma1/TDlgNewCsvToPdb.h"
#include "ui/dialogs/chooser_script.h"
#include "ui/dialogs/modal_runner.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"
#include "ui/file_chooser.h"
#include "ui/message_boxes.h"

namespace tallyo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The rows of each table below are named after their dialog: "CsvToPdb",
// "PdbToCsv" or "NewBat". A test's name starts with it: "CsvToPdb_EditName_30".
std::unique_ptr<QDialog> Make(std::string_view dialog) {
  // Callers get the dialog as a plain QDialog and reach its controls by object name, so one test
  // body can serve three unrelated form classes.
  if (dialog == "CsvToPdb") {
    return std::make_unique<TDlgNewCsvToPdb>();
  }
  if (dialog == "PdbToCsv") {
    return std::make_unique<TDlgNewPdbToCsv>();
  }
  if (dialog == "NewBat") {
    return std::make_unique<TDlgNewBat>();
  }
  // A mistyped name in a table row stops its test with a message here, rather than handing a null
  // dialog to the code that follows.
  throw std::invalid_argument("no dialog " + std::string(dialog));
}

// The field belongs to the dialog, so the pointer is good for as long as the dialog lives,
// including after it has been closed.
QLineEdit* Field(const QDialog& dialog, const char* name) {
  return ControlOf<QLineEdit>(dialog, name);
}

QPushButton* Button(const QDialog& dialog, const char* name) {
  return ControlOf<QPushButton>(dialog, name);
}

// ---- Captions, sizes and starting texts -------------------------------------

struct FormCase : NamedCase {
  const char* caption;
  // The size without the window frame, since QWidget::size leaves the frame out.
  QSize client;
  // Pairs of a field's object name and the text it must hold before anyone types.
  std::vector<std::pair<const char*, const char*>> texts;
};

class NewProjectFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(NewProjectFormTest, OpensWithItsCaptionFixedSizeAndStartingTexts) {
  const FormCase& c = GetParam();
  std::unique_ptr<QDialog> dialog = Make(c.name);
  EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(c.caption));
  EXPECT_EQ(dialog->size(), c.client);
  // Minimum and maximum both equal to the current size is what makes the window one that cannot be
  // resized.
  EXPECT_EQ(dialog->minimumSize(), c.client);
  EXPECT_EQ(dialog->maximumSize(), c.client);
  for (const auto& [name, text] : c.texts) {
    EXPECT_EQ(Field(*dialog, name)->text(), QString::fromLatin1(text)) << name;
  }
}

// Texts are compared exactly, so a field that starts with a single space differs from an empty
// one. The fields of NewBat mostly start with their own object names.
INSTANTIATE_TEST_SUITE_P(Dialogs, NewProjectFormTest,
                         ::testing::Values(FormCase{"CsvToPdb",
                                                    "New CSV to PDB Project",
                                                    {487, 186},
                                                    {{"EditName", ""},
                                                     {"EditDescription", ""},
                                                     {"EditCSV", " "},
                                                     {"EditPDB", ""},
                                                     {"EditPalmName", ""}}},
                                           FormCase{"PdbToCsv",
                                                    "New PDB to CSV Project",
                                                    {486, 157},
                                                    {{"EditName", ""},
                                                     {"EditDescription", " "},
                                                     {"EditPDB", " "},
                                                     {"EditCSV", " "}}},
                                           FormCase{"NewBat",
                                                    "New Batch Caller",
                                                    {534, 187},
                                                    {{"EditName", "EditName"},
                                                     {"EditDescription", "EditDescription"},
                                                     {"EditCONV", " "},
                                                     {"EditArg1", "EditArg1"},
                                                     {"EditArg2", "EditArg2"},
                                                     {"EditPalmName", "EditPalmName"}}}),
                         CaseName());

TEST(NewBatchCallerTest, HidesThePalmNameFieldItsLabelAndTheFrame) {
  TDlgNewBat dialog;
  // A child of a hidden window reports itself as not visible, so without this call the three
  // checks for hidden controls would pass whatever the dialog did. The last check, on EditArg2,
  // confirms that the window really is shown.
  dialog.show();
  EXPECT_FALSE(Field(dialog, "EditPalmName")->isVisible());
  EXPECT_FALSE(ControlOf<QWidget>(dialog, "Label5")->isVisible());
  EXPECT_FALSE(ControlOf<QWidget>(dialog, "Bevel1")->isVisible());
  EXPECT_TRUE(Field(dialog, "EditArg2")->isVisible());
}

// ---- Length limits and disabled file fields -----------------------------------

struct LimitCase : NamedCase {
  const char* field;
  // The number of characters the field takes before it refuses the next one.
  int limit;
};

class TypedLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(TypedLimitTest, RefusesTheCharacterAfterTheLimit) {
  const LimitCase& c = GetParam();
  std::unique_ptr<QDialog> dialog = Make(c.name);
  dialog->show();
  QLineEdit* field = Field(*dialog, c.field);
  // Starting text would use up part of the limit: NewBat's name field opens with the 8 characters
  // of "EditName", leaving room for 22 of the 30.
  field->clear();
  // The last character differs from the rest. With a limit of 30, the test types 30 times 'a' and
  // then 'Z', and 30 times 'a' must remain, so it is the extra character that was refused and not
  // an earlier one pushed out.
  const QString typed = QString(c.limit, QLatin1Char('a')) + QLatin1Char('Z');
  QTest::keyClicks(field, typed);
  EXPECT_EQ(field->text(), QString(c.limit, QLatin1Char('a')));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TypedLimitTest,
                         ::testing::Values(LimitCase{"CsvToPdb", "EditName", 30},
                                           LimitCase{"CsvToPdb", "EditPalmName", 20},
                                           LimitCase{"CsvToPdb", "EditDescription", 4096},
                                           LimitCase{"PdbToCsv", "EditName", 30},
                                           LimitCase{"PdbToCsv", "EditDescription", 4096},
                                           LimitCase{"NewBat", "EditName", 30},
                                           LimitCase{"NewBat", "EditPalmName", 20},
                                           LimitCase{"NewBat", "EditDescription", 4096}),
                         [](const auto& info) {
                           // A dialog has several rows here and test names must be unique within a
                           // suite, so the field and the limit are added to the dialog's name.
                           return std::string(info.param.name) + "_" + info.param.field + "_" +
                                  std::to_string(info.param.limit);
                         });

struct FileFieldCase : NamedCase {
  const char* field;
};

class FileFieldTest : public ::testing::TestWithParam<FileFieldCase> {};

TEST_P(FileFieldTest, TakesNeitherTypingNorFocus) {
  std::unique_ptr<QDialog> dialog = Make(GetParam().name);
  // Shown first, because a hidden field would have no focus in any case and the focus check would
  // prove nothing.
  dialog->show();
  QLineEdit* field = Field(*dialog, GetParam().field);
  // Starting texts differ from dialog to dialog, so the field is compared with its own earlier
  // text and not with a fixed one.
  const QString before = field->text();
  EXPECT_FALSE(field->isEnabled());
  // Qt gives no focus to a disabled widget. The keys are then sent straight to the field, so the
  // text check does not rest on the focus check.
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("typed"));
  EXPECT_FALSE(field->hasFocus());
  EXPECT_EQ(field->text(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, FileFieldTest,
    ::testing::Values(FileFieldCase{"CsvToPdb", "EditCSV"}, FileFieldCase{"CsvToPdb", "EditPDB"},
                      FileFieldCase{"PdbToCsv", "EditPDB"}, FileFieldCase{"PdbToCsv", "EditCSV"},
                      FileFieldCase{"NewBat", "EditCONV"}, FileFieldCase{"NewBat", "EditArg1"},
                      FileFieldCase{"NewBat", "EditArg2"}),
    [](const auto& info) { return std::string(info.param.name) + "_" + info.param.field; });

// ---- Keyboard: focus, tab order, Enter and Escape ------------------------------

struct TabCase : NamedCase {
  std::vector<const char*> order;  // the controls Tab visits, from OK on
};

// The tab order in the parameter serves the Tab test; the other tests of this suite read just the
// dialog's name from it.
class KeyboardTest : public ::testing::TestWithParam<TabCase> {};

TEST_P(KeyboardTest, FirstOpeningFocusesOkAndEnterAnswersOk) {
  std::unique_ptr<QDialog> dialog = Make(GetParam().name);
  QWidget* focused = nullptr;
  const int result = RunModal(*dialog, [&](QWidget*) {
    // Read while the dialog is open, since the focus has moved elsewhere by the time RunModal
    // returns.
    focused = QApplication::focusWidget();
    // With nothing focused no key is sent. RunModal then closes the dialog with kLeftOpen, and
    // both checks below fail without a crash.
    if (focused != nullptr) {
      QTest::keyClick(focused, Qt::Key_Return);
    }
  });
  EXPECT_EQ(focused, Button(*dialog, "OKBtn"));
  EXPECT_EQ(result, QDialog::Accepted);
}

TEST_P(KeyboardTest, EnterInANameFieldAnswersOk) {
  std::unique_ptr<QDialog> dialog = Make(GetParam().name);
  const int result = RunModal(*dialog, [&](QWidget*) {
    QLineEdit* name = Field(*dialog, "EditName");
    name->setFocus();
    // Key_Enter is the key on the numeric pad, while the test above presses Key_Return, so between
    // them both keys are covered.
    QTest::keyClick(name, Qt::Key_Enter);
  });
  EXPECT_EQ(result, QDialog::Accepted);
}

TEST_P(KeyboardTest, EscapeAndTheCloseBoxAnswerCancel) {
  std::unique_ptr<QDialog> dialog = Make(GetParam().name);
  EXPECT_EQ(
      RunModal(*dialog,
               [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }),
      QDialog::Rejected);
  // The second of three showings of the same dialog. Closing a QDialog from its title bar rejects
  // it, which close() reproduces here.
  EXPECT_EQ(RunModal(*dialog, [](QWidget* modal) { modal->close(); }), QDialog::Rejected);
  EXPECT_EQ(RunModal(*dialog, [&](QWidget*) { Button(*dialog, "CancelBtn")->click(); }),
            QDialog::Rejected);
}

TEST_P(KeyboardTest, TabVisitsTheControlsInTheirOrder) {
  std::unique_ptr<QDialog> dialog = Make(GetParam().name);
  std::vector<QString> visited;
  // The result is not used: Tab closes nothing, so RunModal ends the dialog itself with kLeftOpen.
  RunModal(*dialog, [&](QWidget*) {
    // One turn more than there are controls, to see the focus wrap round. The seven stops of
    // CsvToPdb give eight recorded names, the eighth being OKBtn again.
    for (size_t i = 0; i <= GetParam().order.size(); ++i) {
      QWidget* focused = QApplication::focusWidget();
      // The name is recorded before Tab is pressed, so the first entry is the control that has the
      // focus on opening.
      visited.push_back(focused ? focused->objectName() : QString());
      QTest::keyClick(focused, Qt::Key_Tab);
    }
  });
  std::vector<QString> expected;
  for (const char* name : GetParam().order) {
    expected.push_back(QString::fromLatin1(name));
  }
  expected.push_back(expected.front());  // and round again to OK
  EXPECT_THAT(visited, ElementsAreArray(expected));
}

// Disabled file fields and hidden controls take no part in the tab order.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, KeyboardTest,
    ::testing::Values(TabCase{"CsvToPdb",
                              {"OKBtn", "CancelBtn", "BtnChooseCSV", "BtnChoosePDB", "EditName",
                               "EditDescription", "EditPalmName"}},
                      TabCase{"PdbToCsv",
                              {"OKBtn", "CancelBtn", "EditName", "EditDescription", "BtnChoosePDB",
                               "BtnChooseCSV"}},
                      TabCase{"NewBat",
                              {"OKBtn", "CancelBtn", "EditDescription", "EditName", "BtnChooseArg1",
                               "BtnChooseCONV", "BtnChooseArg2"}}),
    CaseName());

TEST(NewProjectDialogTest, ASecondShowingKeepsWhatWasTypedAndChosen) {
  ChooserScript script;
  // One answer is enough, because the file is browsed for just once, during the first showing.
  script.answers = {FileChooser::Choice{QStringLiteral("/data/in.csv"), "csv (*.csv)"}};
  TDlgNewCsvToPdb dialog;
  const int first = RunModal(dialog, [&](QWidget*) {
    QTest::keyClicks(Field(dialog, "EditName"), QStringLiteral("Stock"));
    QTest::keyClicks(Field(dialog, "EditPalmName"), QStringLiteral("StockDB"));
    QTest::mouseClick(Button(dialog, "BtnChooseCSV"), Qt::LeftButton);
    // The key is sent to a button but handled by the dialog, which answers Rejected. Leaving by
    // Cancel must not undo what was entered.
    QTest::keyClick(Button(dialog, "CancelBtn"), Qt::Key_Escape);
  });
  EXPECT_EQ(first, QDialog::Rejected);
  QString nameOnSecondShowing;
  QString csvOnSecondShowing;
  RunModal(dialog, [&](QWidget*) {
    // Copied while the second showing is open, so that the checks below see what the user would
    // find on the screen then.
    nameOnSecondShowing = Field(dialog, "EditName")->text();
    csvOnSecondShowing = Field(dialog, "EditCSV")->text();
    Button(dialog, "OKBtn")->click();
  });
  EXPECT_EQ(nameOnSecondShowing, "Stock");
  EXPECT_EQ(csvOnSecondShowing, "/data/in.csv");
  // Read after OK has closed the second showing, so accepting the dialog must not clear the field
  // either.
  EXPECT_EQ(Field(dialog, "EditPalmName")->text(), "StockDB");
}

// ---- Browse buttons ----------------------------------------------------------

struct BrowseCase : NamedCase {
  const char* button;
  const char* target;
  FileChooser::Kind kind;
  // In the order the chooser lists them; the first is the one selected on first use.
  QStringList filters;
  // Written without a dot. The rows that open a file have none, and the rows that save one do.
  const char* defaultSuffix;
};

QStringList ProgramEntries() {
  QStringList entries{"exe (*.exe)", "bat (*.bat)"};
#ifndef Q_OS_WIN
  // Outside Windows the list has four entries instead of two, since programs there are often shell
  // scripts or files with no extension at all.
  entries << "sh (*.sh)"
          << "All files (*)";
#endif
  return entries;
}

class BrowseTest : public ::testing::TestWithParam<BrowseCase> {};

TEST_P(BrowseTest, AConfirmedChoiceReplacesTheWholeField) {
  const BrowseCase& c = GetParam();
  ChooserScript script;
  // The path has spaces in the folder and in the file name, so quoting or cutting it at a space
  // would show in the field.
  script.answers = {FileChooser::Choice{QStringLiteral("/home/u/My Files/a b.dat"), c.filters[0]}};
  std::unique_ptr<QDialog> dialog = Make(c.name);
  // Old text is put in first, to tell a replaced field from one that was added to. The browse
  // fields are disabled for the user, but setText still works on them.
  Field(*dialog, c.target)->setText(QStringLiteral("old text"));
  QTest::mouseClick(Button(*dialog, c.button), Qt::LeftButton);
  EXPECT_EQ(Field(*dialog, c.target)->text(), QStringLiteral("/home/u/My Files/a b.dat"));
  ASSERT_EQ(script.requests.size(), 1u);
  const FileChooser::Request& shown = script.requests[0];
  EXPECT_EQ(shown.kind, c.kind);
  EXPECT_EQ(shown.filters, c.filters);
  EXPECT_EQ(shown.selectedFilter, c.filters[0]);
  EXPECT_EQ(shown.defaultSuffix, QString::fromLatin1(c.defaultSuffix));
  // The field held "old text" at this moment, yet the request has no name: the chooser opens with
  // its own last choice and not with the field's content.
  EXPECT_TRUE(shown.fileName.isEmpty());
}

TEST_P(BrowseTest, ACancelledChooserLeavesTheField) {
  const BrowseCase& c = GetParam();
  ChooserScript script;
  script.answers = {std::nullopt};
  std::unique_ptr<QDialog> dialog = Make(c.name);
  const QString before = Field(*dialog, c.target)->text();
  QTest::mouseClick(Button(*dialog, c.button), Qt::LeftButton);
  // Proves that the chooser was really asked. A button that did nothing would leave the field
  // unchanged too.
  EXPECT_EQ(script.requests.size(), 1u);
  EXPECT_EQ(Field(*dialog, c.target)->text(), before);
}

TEST_P(BrowseTest, ANameHoldingALineBreakOrNulIsRefusedAndTheFieldKeepsItsText) {
  const BrowseCase& c = GetParam();
  const QString kept = QStringLiteral("/data/kept.dat");
  // Each row pairs a name that must be refused with the exact message for the character it holds.
  const struct {
    QString name;
    std::string message;
  } refused[] = {
      {QStringLiteral("/data/two\nlines.dat"),
       "The chosen file name holds a line feed, which a project cannot keep"},
      {QStringLiteral("/data/two\rlines.dat"),
       "The chosen file name holds a carriage return, which a project cannot keep"},
      {QStringLiteral("/data/cut") + QChar(0) + QStringLiteral("short.dat"),
       "The chosen file name holds a NUL character, which a project cannot keep"},
  };
  ChooserScript script;
  // An acceptable name comes first, so that the three refusals after it have something to leave in
  // place.
  script.answers.push_back(FileChooser::Choice{kept, c.filters[0]});
  for (const auto& r : refused) {
    script.answers.push_back(FileChooser::Choice{r.name, c.filters[0]});
  }
  std::vector<MessageBoxContent> boxes;
  SetMessageBoxRecorder([&](const MessageBoxContent& box) { boxes.push_back(box); });
  std::unique_ptr<QDialog> dialog = Make(c.name);

  // Four clicks for four answers: the first is kept and the other three are refused with a message
  // each.
  for (std::size_t use = 0; use < 4; ++use) {
    QTest::mouseClick(Button(*dialog, c.button), Qt::LeftButton);
  }
  // The recorder refers to the local list of boxes, so it is removed before the test can end.
  SetMessageBoxRecorder({});

  EXPECT_EQ(Field(*dialog, c.target)->text(), kept);
  // Three boxes for four clicks, so the accepted name brought up none.
  ASSERT_EQ(boxes.size(), std::size(refused));
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i].text.toStdString(), refused[i].message);
    EXPECT_EQ(boxes[i].caption, QStringLiteral("Tallyo"));
    EXPECT_EQ(boxes[i].icon, QMessageBox::NoIcon);
  }
  // The chooser opens again with the last name it could keep.
  ASSERT_EQ(script.requests.size(), 4u);
  // Starts at 1 because the first request was made before any choice. The later three must show
  // the accepted name, so a refused one does not enter the chooser's memory.
  for (std::size_t use = 1; use < 4; ++use) {
    EXPECT_EQ(script.requests[use].fileName, kept) << use;
  }
}

using Kind = FileChooser::Kind;
// Several rows share a dialog, so the button's name is added to keep the test names unique, as in
// CsvToPdb_BtnChooseCSV.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, BrowseTest,
    ::testing::Values(
        BrowseCase{"CsvToPdb", "BtnChooseCSV", "EditCSV", Kind::Open, {"csv (*.csv)"}, ""},
        BrowseCase{"CsvToPdb", "BtnChoosePDB", "EditPDB", Kind::Save, {"PDB (*.pdb)"}, "PDB"},
        BrowseCase{"PdbToCsv", "BtnChoosePDB", "EditPDB", Kind::Open, {"PDB (*.pdb)"}, ""},
        BrowseCase{"PdbToCsv", "BtnChooseCSV", "EditCSV", Kind::Save, {"csv (*.csv)"}, "csv"},
        BrowseCase{"NewBat", "BtnChooseCONV", "EditCONV", Kind::Open, ProgramEntries(), ""},
        BrowseCase{"NewBat", "BtnChooseArg1", "EditArg1", Kind::Open, ProgramEntries(), ""},
        BrowseCase{"NewBat", "BtnChooseArg2", "EditArg2", Kind::Open, ProgramEntries(), ""}),
    [](const auto& info) { return std::string(info.param.name) + "_" + info.param.button; });

TEST(NewBatchCallerTest, ItsThreeButtonsShareOneChooser) {
  ChooserScript script;
  const FileChooser::Choice runBat{QStringLiteral("C:\\tools\\run.bat"),
                                   QStringLiteral("bat (*.bat)")};
  // One answer per button in the order clicked: confirmed, cancelled, confirmed.
  script.answers = {runBat, std::nullopt, FileChooser::Choice{"/srv/out.txt", "exe (*.exe)"}};
  TDlgNewBat dialog;
  QTest::mouseClick(Button(dialog, "BtnChooseCONV"), Qt::LeftButton);
  QTest::mouseClick(Button(dialog, "BtnChooseArg1"),
                    Qt::LeftButton);  // opens with run.bat; cancelled
  QTest::mouseClick(Button(dialog, "BtnChooseArg2"), Qt::LeftButton);  // opens with run.bat again

  ASSERT_EQ(script.requests.size(), 3u);
  // Request 1 shows the choice made through the first button. Its cancellation changes nothing, so
  // request 2 shows the same name and filter.
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(script.requests[i].fileName, runBat.fileName) << i;
    EXPECT_EQ(script.requests[i].selectedFilter, runBat.selectedFilter) << i;
  }
  EXPECT_EQ(Field(dialog, "EditCONV")->text(), runBat.fileName);
  // The second button's chooser was cancelled, so this field still has its starting text, although
  // the shared chooser held run.bat.
  EXPECT_EQ(Field(dialog, "EditArg1")->text(), "EditArg1");
  EXPECT_EQ(Field(dialog, "EditArg2")->text(), "/srv/out.txt");
  // The last confirmed choice has replaced run.bat and its filter in the one chooser behind the
  // three buttons.
  EXPECT_THAT(std::vector<QString>(
                  {dialog.OpenDialog1().FileName(), dialog.OpenDialog1().SelectedFilter()}),
              ElementsAre("/srv/out.txt", "exe (*.exe)"));
}

TEST(NewProjectDialogTest, EachChooserRemembersOnlyItsOwnChoice) {
  ChooserScript script;
  script.answers = {FileChooser::Choice{"/a/in.csv", "csv (*.csv)"}, std::nullopt};
  TDlgNewCsvToPdb dialog;
  // click() fires the handler without the window being shown, which is enough here because the
  // chooser is answered by the script.
  Button(dialog, "BtnChooseCSV")->click();
  Button(dialog, "BtnChoosePDB")->click();
  ASSERT_EQ(script.requests.size(), 2u);
  // The second request comes after in.csv was confirmed and still has no name, so the save chooser
  // did not pick up the open chooser's choice.
  EXPECT_TRUE(script.requests[1].fileName.isEmpty());
  EXPECT_EQ(dialog.OpenDialog1().FileName(), "/a/in.csv");
  EXPECT_TRUE(dialog.SaveDialog1().FileName().isEmpty());
}

}  // namespace
}  // namespace tallyo::testing
