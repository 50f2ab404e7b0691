// The grid's selection triggers and what SGStratSelectCell puts in the detail area.
#include <QWheelEvent>

#include "main_window_fixture.h"

namespace tallyo::testing {
namespace {

// Project i has the name Pi, the source /si, the destination /di, the Palm
// name mi and the convertor ci; the kinds differ.
std::vector<std::string> Projects(const std::vector<std::string>& kinds) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    // For kinds {"2"} the line is P1,"description 1",/s1,/d1,m1,"2",c1. The quotes keep the
    // leading space of a kind such as " 1" inside its field and make an empty kind a visible empty
    // field.
    lines.push_back("P" + n + ",\"description " + n + "\",/s" + n + ",/d" + n + ",m" + n + ",\"" +
                    kinds[i] + "\",c" + n);
  }
  return lines;
}

class SelectionTest : public ProgramTest {
 protected:
  // isVisibleTo asks whether the panel would show if the form did, so the answer does not depend
  // on the form being on the screen.
  bool PanelShown() const { return FormControl<QFrame>("PanelPDBStuff")->isVisibleTo(form); }
  QString KindText() const { return FormControl<QLabel>("LabelProjectType")->text(); }
};

TEST_F(SelectionTest, ClickingRowsFillsTheDetailsAndTheKindDrivesTheTypeLineAndPanel) {
  // Rows: 1 "2", 2 "1", 3 "4", 4 "3", 5 " 1", 6 "2", 7 "".
  Start(Projects({"2", "1", "4", "3", " 1", "2", ""}));
  struct Step {
    int row;
    const char* typeText;
    bool panelShown;
  };
  // The order matters, because a row whose kind is not known keeps what the row before it left.
  // Rows 3 and 5 each follow row 2, so they must still show its text and panel. Row 4 hides the
  // panel in between, which makes the second visit to row 2 prove that it comes back.
  const Step steps[] = {
      {2, "Convert CSV file To a PDB File", true},
      {3, "Convert CSV file To a PDB File", true},  // "4": both left as they were
      {4, "Call an external Program", false},
      {2, "Convert CSV file To a PDB File", true},
      {5, "Convert CSV file To a PDB File", true},  // " 1" is no kind either
      {6, "Convert PDB file To a CSV File", false},
      {7, "Convert PDB file To a CSV File", false},  // empty kind
  };
  for (const Step& step : steps) {
    ClickRow(step.row);
    const std::string n = std::to_string(step.row);
    EXPECT_EQ(form->CurrentRow, step.row);
    EXPECT_EQ(HighlightedRow(), step.row);
    EXPECT_EQ(Bytes(Edit("EditSrc")->text()), "/s" + n);
    EXPECT_EQ(Bytes(Edit("EditDest")->text()), "/d" + n);
    EXPECT_EQ(Bytes(Edit("EditPalmName")->text()), "m" + n);
    EXPECT_EQ(Description(), "description " + n);
    EXPECT_EQ(Bytes(Edit("EditConvertor")->text()), "c" + n);
    EXPECT_EQ(KindText(), step.typeText) << "row " << step.row;
    EXPECT_EQ(PanelShown(), step.panelShown) << "row " << step.row;
  }
}

TEST_F(SelectionTest, AnInertFirstProjectLeavesTheFormsInitialTypeLineAndPanel) {
  // Kind "4" sets neither the type line nor the panel, so the form's own label text is still
  // there, while the source field is filled as usual.
  Start(Projects({"4", "2"}));

  EXPECT_EQ(FormControl<QLabel>("Label1")->text(), "This will ");
  EXPECT_EQ(KindText(), "LabelProjectType");
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(Bytes(Edit("EditSrc")->text()), "/s1");
}

TEST_F(SelectionTest, ClickingTheCurrentRowAgainDiscardsTypedText) {
  Start(Projects({"1", "2"}));
  QTest::keyClicks(Memo("MemoProjectDescription"), " typed");
  QTest::keyClicks(Edit("EditConvertor"), "X");
  // The typed text lands in front, as the cursor stands at the start of the memo after a row is
  // loaded.
  ASSERT_EQ(Description(), " typeddescription 1");

  // A click runs the handler even when the row stays the same, unlike a key pressed at the edge of
  // the table.
  ClickRow(1);

  EXPECT_EQ(Description(), "description 1");
  EXPECT_EQ(Bytes(Edit("EditConvertor")->text()), "c1");
  EXPECT_EQ(form->CurrentRow, 1);
}

TEST_F(SelectionTest, ClicksOnTheHeaderOrBelowTheLastRowDoNothing) {
  Start(Projects({"1", "2"}));
  ClickRow(2);
  QTest::keyClicks(Memo("MemoProjectDescription"), " typed");

  QHeaderView* header = SGStrat()->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(20, header->height() / 2));
  // Model row 1 is the second and last project; the click goes 15 pixels below its bottom edge.
  const QRect last = SGStrat()->visualRect(SGStrat()->model()->index(1, 0));
  QTest::mouseClick(SGStrat()->viewport(), Qt::LeftButton, {}, QPoint(20, last.bottom() + 15));

  EXPECT_EQ(form->CurrentRow, 2);
  EXPECT_EQ(HighlightedRow(), 2);
  // The typed text would be gone if either click had run the handler.
  EXPECT_EQ(Description(), " typeddescription 2");
}

TEST_F(SelectionTest, KeysMoveTheRowAndRunTheHandlerOnlyWhenTheRowChanges) {
  Start(Projects({"1", "2", "3"}));
  SGStrat()->setFocus();
  struct Move {
    Qt::Key key;
    int row;
  };
  // Each move starts where the one before ended: 1, 2, 3, 3, 2, 1, 1, 3, 1. Left and Right step
  // through rows as Up and Down do, and the third and sixth moves push against an edge.
  const Move moves[] = {
      {Qt::Key_Down, 2}, {Qt::Key_Right, 3}, {Qt::Key_Down, 3}, {Qt::Key_Up, 2},
      {Qt::Key_Left, 1}, {Qt::Key_Up, 1},    {Qt::Key_End, 3},  {Qt::Key_Home, 1},
  };
  for (const Move& move : moves) {
    // The "#" is a marker: loading a row overwrites the memo, so it survives only if the handler
    // did not run.
    QTest::keyClicks(Memo("MemoProjectDescription"), "#");
    const std::string before = Description();
    const int rowBefore = form->CurrentRow;

    QTest::keyClick(SGStrat(), move.key);

    EXPECT_EQ(form->CurrentRow, move.row);
    EXPECT_EQ(HighlightedRow(), move.row);
    if (move.row == rowBefore) {
      EXPECT_EQ(Description(), before) << "no handler run at the edge";
    } else {
      EXPECT_EQ(Description(), "description " + std::to_string(move.row));
    }
  }
}

TEST_F(SelectionTest, TheWheelMovesOneRowPerNotch) {
  Start(Projects({"1", "2", "3"}));
  // Qt counts wheel turns in eighths of a degree, and 120 is one notch of a usual mouse. A
  // negative angle moves down the list.
  auto turn = [&](int angle) {
    const QPoint inside(20, 30);
    QWheelEvent wheel(inside, SGStrat()->viewport()->mapToGlobal(inside), QPoint(),
                      QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(SGStrat()->viewport(), &wheel);
  };

  turn(-120);
  EXPECT_EQ(form->CurrentRow, 2);
  // Two notches from row 2 would lead to row 4, but the table ends at row 3.
  turn(-240);
  EXPECT_EQ(form->CurrentRow, 3);
  turn(120);
  EXPECT_EQ(form->CurrentRow, 2);
}

TEST_F(SelectionTest, WithNoProjectsKeysAndClicksLeaveTheHeaderRowCurrent) {
  // The list file exists here but is empty, which differs from StartWithoutList.
  Start({});
  SGStrat()->setFocus();

  QTest::keyClick(SGStrat(), Qt::Key_Down);
  QTest::mouseClick(SGStrat()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));

  // Row 0 is the table's header row, so it stands for no current project. HighlightedRow also
  // gives 0 when no row is selected.
  EXPECT_EQ(form->CurrentRow, 0);
  EXPECT_EQ(form->Table().Row(), 0);
  EXPECT_EQ(HighlightedRow(), 0);
}

TEST_F(SelectionTest, ALongPalmNameCellIsShownAndConvertedWhole) {
  Start({"P,,/s.csv,/d.pdb,ABCDEFGHIJKLMNOPQRSTUVWXYZ,1,jconv5.exe"});

  EXPECT_EQ(Bytes(Edit("EditPalmName")->text()), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST_F(SelectionTest, CellsAreShownInTheLocalesCodePage) {
  // The bytes are UTF-8 and the expected texts are decoded as UTF-8, so this test relies on a
  // locale with that encoding.
  Start({"Z\xC3\xA1soby,\"Popis \xC4\x8D\",/s,/d,m,1,c"});

  EXPECT_EQ(SGStrat()->model()->data(SGStrat()->model()->index(0, 0)).toString(),
            QString::fromUtf8("Z\xC3\xA1soby"));
  EXPECT_EQ(Memo("MemoProjectDescription")->toPlainText(), QString::fromUtf8("Popis \xC4\x8D"));
}

}  // namespace
}  // namespace tallyo::testing
