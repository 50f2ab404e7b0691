// The new-project dialogs from the keyboard: mnemonics on their labels and
// buttons, names for assistive technology, and the Tab order of an editor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/named_cases.h"
#include "support/qt_controls.h"
#include "ui/About1/TAboutBox.h"
#include "ui/DlgNewBat/TDlgNewBat.h"
#include "ui/ErrDlg/TConvErrorDialog.h"
#include "ui/comma1/TDlgNewCsvToPdb.h"
#include "ui/dialogs/modal_runner.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"

namespace tallyo::testing {
namespace {

using ::testing::ElementsAreArray;

// What a label says and does: its text as the user sees it, the control its
// mnemonic focuses and the control it names.
struct LabelRow {
  const char* label;
  const char* shown;
  // The buddy and the named field differ where a file is chosen: the mnemonic of "CSV FileName"
  // focuses BtnChooseCSV, while the accessible name goes to EditCSV.
  const char* buddy;
  const char* field;
};

struct DialogCase : NamedCase {
  // Each test makes a dialog of its own, so no focus, title or text carries over from one test to
  // the next.
  std::function<std::unique_ptr<FormDialog>()> make;
  // Casts the dialog to its concrete class to call EditProject, so it may only be given a dialog
  // that `make` of the same case returned.
  std::function<void(FormDialog&)> makeEditor;
  std::vector<LabelRow> labels;
  std::vector<const char*> editorOrder;  // Tab from the first field on
};

class DialogKeysTest : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogKeysTest, EveryLabelHasAMnemonicForItsBuddyAndNamesItsField) {
  std::unique_ptr<FormDialog> dialog = GetParam().make();
  for (const LabelRow& row : GetParam().labels) {
    auto* label = ControlOf<QLabel>(*dialog, row.label);
    SCOPED_TRACE(row.label);
    EXPECT_EQ(FormDialog::WithoutMnemonic(label->text()), row.shown);
    // QKeySequence::mnemonic gives an empty sequence for a text without a marked letter, so this
    // fails for a label that has lost its ampersand.
    EXPECT_FALSE(QKeySequence::mnemonic(label->text()).isEmpty());
    ASSERT_NE(label->buddy(), nullptr);
    EXPECT_EQ(label->buddy()->objectName(), row.buddy);
    EXPECT_EQ(ControlOf<QWidget>(*dialog, row.field)->accessibleName(), row.shown);
  }
}

TEST_P(DialogKeysTest, MnemonicsDifferWithinTheDialogAndButtonsAreNamed) {
  std::unique_ptr<FormDialog> dialog = GetParam().make();
  // Maps each mnemonic to the control that claimed it first. A second claim makes emplace return
  // false, and the failure message then names both controls.
  std::map<QKeySequence, QString> owners;
  auto claim = [&](const QWidget& owner, const QString& text) {
    const QKeySequence key = QKeySequence::mnemonic(text);
    // Leaves before the map is touched; otherwise two controls without a mnemonic would also be
    // reported as clashing with each other.
    if (key.isEmpty()) {
      ADD_FAILURE() << owner.objectName().toStdString() << " has no mnemonic";
      return;
    }
    EXPECT_TRUE(owners.emplace(key, owner.objectName()).second)
        << owner.objectName().toStdString() << " and " << owners[key].toStdString();
  };
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    // The dialog has not been shown, so isVisible() would be false for every label. isVisibleTo()
    // tells whether the label would appear along with the dialog, and labels hidden on their own
    // are passed over.
    if (label->isVisibleTo(dialog.get())) {
      claim(*label, label->text());
    }
  }
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    claim(*button, button->text());
    EXPECT_EQ(button->accessibleName(), FormDialog::WithoutMnemonic(button->text()));
  }
  EXPECT_EQ(ControlOf<QPushButton>(*dialog, "OKBtn")->accessibleName(), "OK");
  EXPECT_EQ(ControlOf<QPushButton>(*dialog, "CancelBtn")->accessibleName(), "Cancel");
}

TEST_P(DialogKeysTest, AltAndALabelsLetterFocusesItsBuddy) {
  std::unique_ptr<FormDialog> dialog = GetParam().make();
  std::vector<QString> focused;
  RunModal(*dialog, [&](QWidget*) {
    // When the letter of Label2 is pressed, the focus is on EditName from the step before, so the
    // second entry can only be right if the key really moves the focus.
    for (const char* name : {"Label1", "Label2"}) {
      const QKeySequence key = QKeySequence::mnemonic(ControlOf<QLabel>(*dialog, name)->text());
      // The mnemonic is a whole shortcut, Alt included. For "Project &Name" it is Alt+N; key()
      // leaves the N, and keyClick gets Alt back as its modifier.
      const auto letter = static_cast<Qt::Key>(key[0].key());
      QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
      focused.push_back(QApplication::focusWidget()->objectName());
    }
  });
  EXPECT_THAT(focused, ElementsAreArray({QString("EditName"), QString("EditDescription")}));
}

TEST_P(DialogKeysTest, AnEditorTabsFromTheFirstFieldToOkAndEnterStillAnswersOk) {
  std::unique_ptr<FormDialog> dialog = GetParam().make();
  GetParam().makeEditor(*dialog);
  std::vector<QString> visited;
  const int result = RunModal(*dialog, [&](QWidget*) {
    // One pass more than there are names, to see the ring close: PdbToCsv lists 6 controls, so 7
    // visits are recorded and the last must be the first field again.
    for (size_t i = 0; i <= GetParam().editorOrder.size(); ++i) {
      QWidget* focused = QApplication::focusWidget();
      // Without a focused widget an empty name is recorded, which matches no expected entry.
      visited.push_back(focused ? focused->objectName() : QString());
      QTest::keyClick(focused, Qt::Key_Tab);
    }
    // Back on the first field: Enter gives OK, the default button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  std::vector<QString> expected;
  for (const char* name : GetParam().editorOrder) {
    expected.push_back(QString::fromLatin1(name));
  }
  // The extra visit of the loop above: the Tab order has to wrap from OK to the first field.
  expected.push_back(expected.front());
  EXPECT_THAT(visited, ElementsAreArray(expected));
  EXPECT_EQ(dialog->windowTitle(), "Edit Project");
  EXPECT_EQ(result, QDialog::Accepted);
}

// To cover another dialog, add a case here. The label rows may come in any order, but editorOrder
// must follow the Tab key exactly. It holds the choose buttons and not the file name edits beside
// them, so Tab has to pass those edits by, and it puts Cancel before OK. An empty project is
// enough for EditProject, as the tests look at focus and title and not at the fields' contents.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogKeysTest,
    ::testing::Values(
        DialogCase{"CsvToPdb",
                   [] { return std::make_unique<TDlgNewCsvToPdb>(); },
                   [](FormDialog& d) { static_cast<TDlgNewCsvToPdb&>(d).EditProject({}); },
                   {{"Label1", "Project Name", "EditName", "EditName"},
                    {"Label2", "Description", "EditDescription", "EditDescription"},
                    {"Label4", "CSV FileName", "BtnChooseCSV", "EditCSV"},
                    {"Label3", "PDB FileName", "BtnChoosePDB", "EditPDB"},
                    {"Label5", "Palm Database Name", "EditPalmName", "EditPalmName"}},
                   {"EditName", "EditDescription", "BtnChooseCSV", "BtnChoosePDB", "EditPalmName",
                    "CancelBtn", "OKBtn"}},
        DialogCase{
            "PdbToCsv",
            [] { return std::make_unique<TDlgNewPdbToCsv>(); },
            [](FormDialog& d) { static_cast<TDlgNewPdbToCsv&>(d).EditProject({}); },
            {{"Label1", "Project Name", "EditName", "EditName"},
             {"Label2", "Description", "EditDescription", "EditDescription"},
             {"Label3", "PDB FileName", "BtnChoosePDB", "EditPDB"},
             {"Label4", "CSV FileName", "BtnChooseCSV", "EditCSV"}},
            {"EditName", "EditDescription", "BtnChoosePDB", "BtnChooseCSV", "CancelBtn", "OKBtn"}},
        DialogCase{"NewBat",
                   [] { return std::make_unique<TDlgNewBat>(); },
                   [](FormDialog& d) { static_cast<TDlgNewBat&>(d).EditProject({}); },
                   {{"Label1", "Project Name", "EditName", "EditName"},
                    {"Label2", "Description", "EditDescription", "EditDescription"},
                    {"Label4", "Convertor", "BtnChooseCONV", "EditCONV"},
                    {"Label3", "Argument 1 %1", "BtnChooseArg1", "EditArg1"},
                    {"Label6", "Argument 2 %2", "BtnChooseArg2", "EditArg2"}},
                   {"EditName", "EditDescription", "BtnChooseCONV", "BtnChooseArg1",
                    "BtnChooseArg2", "CancelBtn", "OKBtn"}}),
    CaseName());

// The other dialogs answer with their buttons alone.
TEST(DialogButtonsTest, TheAboutBoxAndTheErrorReportHaveButtonMnemonicsAndNames) {
  TAboutBox about;
  TConvErrorDialog report;
  // The two dialogs lie in one list so that the same checks run over both; the comparison below
  // the loop relies on the order, with the report's buttons at 1 and 2.
  const std::vector<std::pair<QPushButton*, QString>> buttons{
      {ControlOf<QPushButton>(about, "OKButton"), "OK"},
      {ControlOf<QPushButton>(report, "OKBtn"), "OK"},
      {ControlOf<QPushButton>(report, "CancelBtn"), "Cancel"}};
  for (const auto& [button, shown] : buttons) {
    EXPECT_FALSE(QKeySequence::mnemonic(button->text()).isEmpty()) << shown.toStdString();
    EXPECT_EQ(FormDialog::WithoutMnemonic(button->text()), shown);
    EXPECT_EQ(button->accessibleName(), shown);
  }
  // Only the report's two buttons share a window, so only they must differ. The OK of the About
  // box may use the same letter as the OK of the report.
  EXPECT_NE(QKeySequence::mnemonic(buttons[1].first->text()),
            QKeySequence::mnemonic(buttons[2].first->text()));
}

TEST(MnemonicTextTest, TakesOutTheMarksAndKeepsADoubledOne) {
  EXPECT_EQ(FormDialog::WithoutMnemonic("Project &Name"), "Project Name");
  EXPECT_EQ(FormDialog::WithoutMnemonic("&OK"), "OK");
  // A doubled ampersand is how Qt writes a literal one, so it shrinks to a single mark and does
  // not vanish.
  EXPECT_EQ(FormDialog::WithoutMnemonic("A && B"), "A & B");
  // A percent sign is no mnemonic mark, so a text without an ampersand comes back unchanged.
  EXPECT_EQ(FormDialog::WithoutMnemonic("Argument 1 %1"), "Argument 1 %1");
}

}  // namespace
}  // namespace tallyo::testing
