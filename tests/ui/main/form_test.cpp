// The main window's form: caption, client area, controls and tab order.
#include <QApplication>
#include <QGroupBox>
#include <QMenuBar>

#include <string>

#include "main_window_fixture.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

struct ControlCase : NamedCase {
  // The object name of the direct parent, which the position in `geometry` is relative to.
  const char* parent;
  QRect geometry;  // for labels only the position counts: they size to their text
  bool enabled;
  // The control's own flag, not whether it can be seen. BtnGridSave has false here although it
  // lies in the hidden Panel2, while Button1 in the same panel is hidden itself.
  bool hidden;
  const char* text;  // nullptr: the control has no text of its own
};

// clang-format off
const ControlCase kControls[] = {
    {"GroupBox1", "centralwidget", {4, 5, 593, 405}, true, false, ""},
    {"SGStrat", "centralwidget", {16, 32, 545, 133}, true, false, nullptr},
    {"Panel2", "centralwidget", {4, 428, 909, 269}, true, true, nullptr},
    {"Label1", "GroupBox1", {12, 180, 0, 0}, true, false, "This will "},
    {"LabelProjectType", "GroupBox1", {56, 180, 0, 0}, true, false, "LabelProjectType"},
    {"LabelP", "GroupBox1", {12, 204, 0, 0}, true, false, "Project Description"},
    {"MemoProjectDescription", "GroupBox1", {12, 224, 549, 49}, true, false, ""},
    {"LabelArg1", "GroupBox1", {12, 280, 0, 0}, true, false, "Source"},
    {"EditSrc", "GroupBox1", {132, 276, 429, 21}, false, false, " "},
    {"LabelArg2", "GroupBox1", {12, 304, 0, 0}, true, false, "Dest"},
    {"EditDest", "GroupBox1", {132, 300, 429, 21}, false, false, " "},
    {"Label5", "GroupBox1", {12, 328, 0, 0}, true, false, "Convertor"},
    {"EditConvertor", "GroupBox1", {132, 324, 429, 21}, true, false, "EditConvertor"},
    {"PanelPDBStuff", "GroupBox1", {12, 348, 293, 29}, true, false, nullptr},
    {"PalmDBName", "PanelPDBStuff", {0, 4, 0, 0}, true, false, "Palm Database Name"},
    {"EditPalmName", "PanelPDBStuff", {120, 0, 121, 21}, false, false, " "},
    {"Button4", "GroupBox1", {132, 376, 153, 25}, true, false, "Convert File"},
    {"Memo1", "Panel2", {8, 8, 465, 209}, true, false, "Memo1"},
    {"Memo2", "Panel2", {484, 8, 373, 217}, true, false, "Memo2"},
    {"Button2", "Panel2", {240, 220, 129, 13}, true, true, "<------------Convert to CSV"},
    {"Button1", "Panel2", {12, 220, 129, 13}, true, true, "Convert- FromCSV----------->"},
    {"BtnGridSave", "Panel2", {16, 240, 121, 13}, true, false, "BtnGridSave"},
    {"BtnGridLoad", "Panel2", {240, 240, 97, 13}, true, false, "BtnGridLoad"},
};
// clang-format on

QString TextOf(QWidget* widget) {
  // None of these classes derives from another, so the order of the checks does not matter.
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    return label->text();
  }
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    return edit->text();
  }
  if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
    return memo->toPlainText();
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    return button->text();
  }
  if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    return group->title();
  }
  // The grid and the two panels would end here, but their cases have no text and so never call
  // this function.
  return QString();
}

// Holds what the form needs but makes no form. Each test builds its own, so that it can look at
// the form before the program fills it.
class FormTest : public ::testing::TestWithParam<ControlCase> {
 protected:
  RecordedBoxes boxes;
  FakeFileSystem files;
  FakeProgramLauncher launcher;
  WindowSet windows;
  // Declared after `windows`, which it is built from. Members are destroyed in reverse order, so
  // the window set is still there when this one goes.
  QtUserInterface ui{windows};
};

// A bare form, before FormCreate fills the detail area, shows the initial texts.
TEST_P(FormTest, EachControlHasItsPlaceParentStateAndInitialText) {
  const ControlCase& c = GetParam();
  TForm1 bare(windows, files, launcher, ui, {kAppDir, kPosixPaths, kAppDir});
  // Searches all levels below the form, so a control in the wrong parent is still found and is
  // then reported by the parent check.
  auto* widget = bare.findChild<QWidget*>(c.name);
  ASSERT_NE(widget, nullptr);

  EXPECT_EQ(widget->parentWidget()->objectName(), c.parent);
  EXPECT_EQ(widget->pos(), c.geometry.topLeft());
  // Labels have a width of 0 in the table, and their size depends on the font, so it is not
  // compared.
  if (c.geometry.width() > 0) {
    EXPECT_EQ(widget->size(), c.geometry.size());
  }
  // In Qt a disabled parent makes its children disabled too, so a case that expects true also
  // needs every parent enabled.
  EXPECT_EQ(widget->isEnabled(), c.enabled);
  // The form is never shown here, so isVisible() would be false for every control. isHidden()
  // tells which ones were hidden on purpose.
  EXPECT_EQ(widget->isHidden(), c.hidden);
  if (c.text != nullptr) {
    EXPECT_EQ(TextOf(widget), c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(Controls, FormTest, ::testing::ValuesIn(kControls), CaseName());

class MainWindowFormTest : public ProgramTest {};

TEST_F(MainWindowFormTest, TheWindowHasItsCaptionAndStartsWithItsClientArea) {
  Start({});

  EXPECT_EQ(form->windowTitle(), "Tallyo  JFile Dovozov Manager");
  // The client area starts right below the menu bar, whose height depends on the style and is
  // therefore asked for. At 414 pixels high it ends above Panel2, which starts at 428.
  EXPECT_EQ(form->centralWidget()->geometry(),
            QRect(0, FormControl<QMenuBar>("MainMenu1")->height(), 602, 414));
  // The window may grow beyond its first size, never shrink below it.
  EXPECT_EQ(form->minimumSize(), form->size());
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
  // The grid lies on top of the group box.
  EXPECT_GT(form->centralWidget()->children().indexOf(SGStrat()),
            form->centralWidget()->children().indexOf(FormControl<QGroupBox>("GroupBox1")));
}

TEST_F(MainWindowFormTest, TheGridShowsTwoColumnsOfSevenAtTheirWidths) {
  Start({"A,B,C,D,E,1,G"});
  ProjectGridView* grid = SGStrat();
  // The first two widths add up to 541 of the grid's 545 pixels, so the third column begins where
  // the visible part has ended. Changing either of them could bring column 2 into view.
  const int widths[] = {119, 422, 110, 111, 95, 64, 64};
  ASSERT_EQ(grid->model()->columnCount(), 7);
  for (int column = 0; column < 7; ++column) {
    EXPECT_EQ(grid->columnWidth(column), widths[column]);
  }
  EXPECT_EQ(grid->rowHeight(0), 20);
  // With no scroll bar the user has no handle to bring the other five columns into view.
  EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  EXPECT_TRUE(grid->verticalHeader()->isHidden());
  // Columns 2 to 6 lie outside the view.
  EXPECT_GE(grid->columnViewportPosition(2), grid->viewport()->width());
}

TEST_F(MainWindowFormTest, TabMovesAmongTheFourControlsThatTakeTheFocus) {
  Start({"A,B,C,D,E,1,G"});
  // Qt gives the keyboard focus to widgets of the active window, so setFocus alone would not be
  // enough.
  QApplication::setActiveWindow(form);
  Button("Button4")->setFocus();
  ASSERT_TRUE(Button("Button4")->hasFocus());
  std::vector<QString> order;
  // Four steps from Button4 lead back to Button4, which shows that the round is closed and has no
  // fifth stop.
  for (int i = 0; i < 4; ++i) {
    // The key goes to whatever has the focus at that moment. A QPlainTextEdit normally types a tab
    // character, so the step out of the description works only if the form has told it to let Tab
    // change the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.push_back(QApplication::focusWidget()->objectName());
  }
  EXPECT_EQ(order, (std::vector<QString>{"MemoProjectDescription", "EditConvertor", "SGStrat",
                                         "Button4"}));
}

TEST_F(MainWindowFormTest, TypingIsLimitedButTheProgramsTextsAreShownWhole) {
  // The Palm name has 25 letters, A to Y, for the last check below.
  Start({"A,B,C,D,ABCDEFGHIJKLMNOPQRSTUVWXY,1,G"});
  // One short of the limit of 4096, so of the two letters typed next the first fits and the second
  // does not.
  Edit("EditConvertor")->setText(QString(4095, 'x'));
  Edit("EditConvertor")->setCursorPosition(4095);

  QTest::keyClicks(Edit("EditConvertor"), "yz");

  Memo("MemoProjectDescription")->setPlainText(QString(4095, 'x'));
  // setPlainText leaves the cursor at the start, and the letters are to be typed at the end.
  Memo("MemoProjectDescription")->moveCursor(QTextCursor::End);
  QTest::keyClicks(Memo("MemoProjectDescription"), "yz");

  EXPECT_EQ(Edit("EditConvertor")->text().size(), 4096);
  // Comparing the whole text shows that "y" was added, "z" was refused and nothing before them was
  // lost.
  EXPECT_EQ(Memo("MemoProjectDescription")->toPlainText(), QString(4095, 'x') + "y");
  // A QLineEdit also cuts text set by the program to its maximum length, so that maximum must not
  // be below what a project file can bring, here 25.
  EXPECT_EQ(Edit("EditPalmName")->text().size(), 25);
}

}  // namespace
}  // namespace tallyo::testing
