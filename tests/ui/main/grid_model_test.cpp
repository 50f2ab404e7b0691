// What the grid's model tells the grid: the rows that come and go, not the
// whole table, and nothing when only the current row moves.
#include <QSignalSpy>

#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"

namespace tallyo::testing {
namespace {

// Starts the program with five projects, attaches QSignalSpy objects to the grid's model and then
// acts as a user would, by click, key or menu item. The spies are made after the start, so the
// signals of the first load are not counted. Table rows count from 1 and model rows from 0, so the
// numbers in the expectations differ by one between the two.
class GridModelTest : public ProgramTest {
 protected:
  void StartWithFive() {
    std::vector<std::string> lines;
    for (const char* name : {"P1", "P2", "P3", "P4", "P5"}) {
      lines.push_back(std::string(name) + ",,/s,/d,X,2,jconv5.exe");
    }
    Start(lines);
  }
  QAbstractItemModel* Model() const { return SGStrat()->model(); }
};

TEST_F(GridModelTest, ANewCurrentRowChangesNoCell) {
  StartWithFive();
  QSignalSpy changed(Model(), &QAbstractItemModel::dataChanged);
  QSignalSpy reset(Model(), &QAbstractItemModel::modelReset);
  ClickRow(3);
  QTest::keyClick(SGStrat(), Qt::Key_Down);
  EXPECT_EQ(form->CurrentRow, 4);
  EXPECT_EQ(HighlightedRow(), 4);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(reset.count(), 0);
}

TEST_F(GridModelTest, DeleteRemovesOneRowOfTheGridWhereItStands) {
  StartWithFive();
  ClickRow(2);
  QSignalSpy removed(Model(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy reset(Model(), &QAbstractItemModel::modelReset);
  MenuItem("DeleteCurrentProject1")->trigger();
  ASSERT_EQ(removed.count(), 1);
  // Arguments 1 and 2 of rowsRemoved are the first and last model row, so table row 2 arrives as 1
  // and 1.
  EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
  EXPECT_EQ(removed.at(0).at(2).toInt(), 1);
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"P1", "P3", "P4", "P5"}));
  EXPECT_EQ(Model()->data(Model()->index(1, 0)).toString(), QStringLiteral("P3"));
  EXPECT_EQ(HighlightedRow(), 2);
}

TEST_F(GridModelTest, AnAddInsertsOneRowAtTheEnd) {
  StartWithFive();
  ClickRow(2);
  QSignalSpy inserted(Model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy reset(Model(), &QAbstractItemModel::modelReset);
  TDlgNewPdbToCsv* dialog = windows.DlgNewPdbToCsv;
  // Has to be set up before the trigger, because the dialog runs its own event loop.
  WhenShown(dialog, [dialog] { dialog->accept(); });
  MenuItem("New2")->trigger();
  ASSERT_EQ(inserted.count(), 1);
  // The five projects fill model rows 0 to 4.
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 5);
  EXPECT_EQ(inserted.at(0).at(2).toInt(), 5);
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(Model()->rowCount(), 6);
  EXPECT_EQ(HighlightedRow(), 2);
}

}  // namespace
}  // namespace tallyo::testing
