/*
 * Pins down which row of a ProjectTable is current after each change, when the selection handler
 * runs, and what the row builders and copies put in the cells. The fixture records each handler
 * call together with what the handler could read from the table just then. Tests that need a known
 * list call Start first, which ends with an empty record, then make their changes and compare both
 * table and record. Row 0 is the header and projects begin at row 1. The row builders and CopyName
 * need no table and are called on the class.
 */
#include "core/project_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "support/named_cases.h"

namespace tallyo {
namespace {

using testing::CaseName;
using testing::NamedCase;

TProjectRow Named(const std::string& name) {
  return {name, "", "", "", "", "1", "jconv5.exe"};
}

// An empty list gives no rows, which leaves a table with only its header.
std::vector<TProjectRow> NamedRows(std::vector<const char*> names) {
  std::vector<TProjectRow> rows;
  for (const char* name : names) {
    rows.push_back(Named(name));
  }
  return rows;
}

// One call of the selection handler: the row, the name cell it found there,
// and the row that was current while it ran.
struct Selection {
  int row;
  std::string name;
  // Equal to row when the handler runs for a row that is current already, and different when it
  // runs ahead of a move.
  int currentBefore;
  bool operator==(const Selection&) const = default;
};

// Lets GoogleTest print a readable record when two lists of selections differ.
std::ostream& operator<<(std::ostream& out, const Selection& s) {
  return out << "{row " << s.row << ", \"" << s.name << "\", current " << s.currentBefore << "}";
}

class ProjectTableRules : public ::testing::Test {
 protected:
  ProjectTableRules() {
    // Gives the header a text of its own, so that a handler call for row 0 can be told from one
    // that found an empty cell. Rebuilding the projects leaves this cell alone.
    table.SetCell(colName, 0, "Project");
    table.SetSelectCellHandler([this](int row) {
      // Name and current row are read from the table during the call, so a handler run before the
      // new cells are in place would record the old name.
      selections.push_back({row, std::string(table.Cells(colName, row)), table.Row()});
    });
  }

  // Projects P1..Pn with row `current` current and nothing recorded yet.
  void Start(std::vector<const char*> names, int current) {
    table.ReplaceProjects(NamedRows(names));
    table.ClickRow(current);
    // A click on the header is ignored, so row 0 has to be selected from the program. With an
    // empty list it is current already and this call changes nothing.
    if (current == 0) {
      table.SetRow(0);
    }
    // Checks the starting point, so that a wrong start is not taken for a broken rule in the test
    // that follows.
    ASSERT_EQ(table.Row(), current);
    // The rebuild and the click can run the handler themselves, and those calls are not part of
    // the test.
    selections.clear();
  }

  ProjectTable table;
  std::vector<Selection> selections;
};

TEST_F(ProjectTableRules, BeforeTheFirstLoadHoldsTheHeaderAndOneEmptyRowWithRow1Current) {
  // A separate table is used because the fixture has already written to the header of its own.
  ProjectTable fresh;
  EXPECT_EQ(fresh.RowCount(), 2);
  // The empty row counts as a project, so the count is one less than the number of rows here too.
  EXPECT_EQ(fresh.ProjectCount(), 1);
  EXPECT_EQ(fresh.Row(), 1);
  EXPECT_EQ(fresh.Project(1), TProjectRow{});
}

TEST_F(ProjectTableRules, AddingAProjectKeepsTheCurrentRowAndRunsTheHandlerForIt) {
  Start({"P1", "P2", "P3"}, 2);
  table.AppendProject(Named("P4"));
  EXPECT_EQ(table.RowCount(), 5);
  EXPECT_EQ(table.Row(), 2);
  // The current row stays 2, yet the handler runs because the number of rows changed. It runs
  // once, for the row that was current before.
  EXPECT_EQ(selections, (std::vector<Selection>{{2, "P2", 2}}));
}

TEST_F(ProjectTableRules, AddingToAnEmptyListLeavesTheHeaderRowCurrent) {
  Start({}, 0);
  table.AppendProject(Named("P1"));
  // The new project is not selected by itself; row 0 stays current until something selects another
  // row.
  EXPECT_EQ(table.Row(), 0);
  EXPECT_EQ(selections, (std::vector<Selection>{{0, "Project", 0}}));
}

// A list before and after its current project goes, with the one handler call expected. The row in
// that call is also the row that must be current at the end.
struct DeleteCase : NamedCase {
  std::vector<const char*> before;
  int current;
  std::vector<const char*> after;
  Selection selection;
};

// Joins the fixture's table and record with a parameter, so that TEST_P can use Start and the
// members directly.
class ProjectTableDelete : public ProjectTableRules,
                           public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(ProjectTableDelete, MakesTheRightRowCurrentOnceTheCellsHoldTheirNewValues) {
  const DeleteCase& c = GetParam();
  Start(c.before, c.current);
  // The table is only given the shorter list, not told which project went, so it has to choose the
  // row from the number of rows alone.
  table.ReplaceProjects(NamedRows(c.after));
  EXPECT_EQ(table.Row(), c.selection.row);
  EXPECT_EQ(selections, std::vector<Selection>{c.selection});
}

TEST_P(ProjectTableDelete, DeletingTheCurrentProjectFollowsTheSameRules) {
  const DeleteCase& c = GetParam();
  Start(c.before, c.current);
  // Removes the same project directly; names, current row and handler call must match those of the
  // rebuild.
  table.DeleteProject(c.current);
  std::vector<std::string> names;
  for (int row = 1; row < table.RowCount(); ++row) {
    names.emplace_back(table.Cells(colName, row));
  }
  // The expected names are turned into strings so that texts are compared and not pointers.
  EXPECT_EQ(names, std::vector<std::string>(c.after.begin(), c.after.end()));
  EXPECT_EQ(table.Row(), c.selection.row);
  EXPECT_EQ(selections, std::vector<Selection>{c.selection});
}

// A current row that still exists keeps its number: of three projects, deleting row 2 leaves row 2
// current, now with P3. Deleting row 3 leaves rows 0 to 2, so 2 becomes current, and deleting the
// only project falls back to the header. In these cases the handler already finds the new row
// current, unlike a selection made with SetRow.
INSTANTIATE_TEST_SUITE_P(Rebuilds, ProjectTableDelete,
                         ::testing::Values(
                             // The project below moves up into the current row.
                             DeleteCase{
                                 "Middle", {"P1", "P2", "P3"}, 2, {"P1", "P3"}, {2, "P3", 2}},
                             // The row is gone: the new last row becomes current.
                             DeleteCase{"Last", {"P1", "P2", "P3"}, 3, {"P1", "P2"}, {2, "P2", 2}},
                             DeleteCase{"Only", {"P1"}, 1, {}, {0, "Project", 0}}),
                         CaseName());

TEST_F(ProjectTableRules, DeletingTheHeaderRowOrARowOutsideTheTableRemovesAndRunsNothing) {
  Start({"P1", "P2"}, 2);
  // With two projects the rows are 0 to 2, so 3 is the first one past the end.
  for (int row : {0, -1, 3}) {
    table.DeleteProject(row);
  }
  EXPECT_EQ(table.RowCount(), 3);
  EXPECT_EQ(table.Cells(colName, 2), "P2");
  EXPECT_EQ(table.Row(), 2);
  EXPECT_TRUE(selections.empty());
}

TEST(NewProjectRows, EachKindPutsItsFieldsAndFixedValuesInTheirColumns) {
  struct Case {
    const char* kind;
    TProjectRow row;
    TProjectRow expected;
  };
  // The spaces in " list " and the program " " must come through untrimmed. The sixth cell is 1, 2
  // or 3 by kind. The fifth has no field in the last two kinds: it becomes "X" for PDB to CSV and
  // stays empty for External.
  const Case cases[] = {
      {"CSV to PDB",
       ProjectTable::CsvToPdbRow("Stock", " list ", "a.csv", "b.pdb", "Stock DB"),
       {"Stock", " list ", "a.csv", "b.pdb", "Stock DB", "1", "jconv5.exe"}},
      {"PDB to CSV",
       ProjectTable::PdbToCsvRow("Addr", "", "c.pdb", "d.csv"),
       {"Addr", "", "c.pdb", "d.csv", "X", "2", "jconv5.exe"}},
      {"External",
       ProjectTable::ExternalRow("EditName", "EditDescription", "EditArg1", "EditArg2", " "),
       {"EditName", "EditDescription", "EditArg1", "EditArg2", "", "3", " "}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.row, c.expected) << c.kind;
  }
}

// An edited project goes through the same builders: its dialog's fields
// land where a new project's do, and the cells no field shows keep what the
// stored row held, odd values included.
TEST(EditedProjectRows, EachKindPutsItsFieldsInTheirColumnsAndKeepsTheRest) {
  // Each cell has a text that no builder sets by itself, so a kept cell is easy to tell. "PALM"
  // survives where a new PDB to CSV row would get "X", and "prog" survives except for External,
  // whose dialog has a program field. The "K" is always replaced by the number of the kind.
  const TProjectRow stored = {"old", "old d", "old s", "old t", "PALM", "K", "prog"};
  struct Case {
    const char* kind;
    TProjectRow row;
    TProjectRow expected;
  };
  const Case cases[] = {
      {"CSV to PDB",
       ProjectTable::CsvToPdbRow(stored, "Stock", " list ", "a.csv", "b.pdb", "Stock DB"),
       {"Stock", " list ", "a.csv", "b.pdb", "Stock DB", "1", "prog"}},
      {"PDB to CSV",
       ProjectTable::PdbToCsvRow(stored, "Addr", "", "c.pdb", "d.csv"),
       {"Addr", "", "c.pdb", "d.csv", "PALM", "2", "prog"}},
      {"External",
       ProjectTable::ExternalRow(stored, "EditName", "EditDescription", "EditArg1", "EditArg2",
                                 " "),
       {"EditName", "EditDescription", "EditArg1", "EditArg2", "PALM", "3", " "}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.row, c.expected) << c.kind;
  }
}

// The table starts with its one empty row current, so dropping that row moves the selection to the
// header and runs the handler once.
TEST_F(ProjectTableRules, AnEmptyListMakesTheHeaderRowCurrent) {
  table.ReplaceProjects({});
  EXPECT_EQ(table.RowCount(), 1);
  EXPECT_EQ(table.Row(), 0);
  EXPECT_EQ(selections, (std::vector<Selection>{{0, "Project", 0}}));
}

// Two rows replace two, so the handler stays silent although the current project's name changes
// from P1 to Q1. A single cell written into the current row does not run it either.
TEST_F(ProjectTableRules, RewritingAsManyRowsRunsNothing) {
  Start({"P1", "P2"}, 1);
  table.ReplaceProjects(NamedRows({"Q1", "Q2"}));
  table.SetCell(colName, 1, "R1");
  EXPECT_TRUE(selections.empty());
  EXPECT_EQ(table.Cells(colName, 1), "R1");
  EXPECT_EQ(table.Cells(colName, 2), "Q2");
}

TEST_F(ProjectTableRules, AnEmptiedTableKeepsRow0CurrentAfterProjectsAreAddedAgain) {
  Start({"P1"}, 1);
  table.ReplaceProjects({});
  table.ReplaceProjects(NamedRows({"Q1", "Q2"}));
  EXPECT_EQ(table.Row(), 0);
  // One call comes from going from one project to none and one from going from none to two. Both
  // find the header, as the second rebuild does not move the selection back to a project.
  EXPECT_EQ(selections, (std::vector<Selection>{{0, "Project", 0}, {0, "Project", 0}}));
}

TEST_F(ProjectTableRules, SelectingFromTheProgramRunsTheHandlerOnlyForAnotherRow) {
  Start({"P1", "P2", "P3"}, 1);
  // Row 1 is current already, and so is row 3 at the second call for it below, so only the move
  // from 1 to 3 is recorded.
  table.SetRow(1);
  table.SetRow(3);
  table.SetRow(3);
  EXPECT_EQ(table.Row(), 3);
  // The handler runs before the row becomes current.
  EXPECT_EQ(selections, (std::vector<Selection>{{3, "P3", 1}}));
}

TEST_F(ProjectTableRules, SelectingARowOutsideTheGridIsRefused) {
  Start({"P1", "P2"}, 2);
  for (int row : {-1, 3, 100}) {
    // The exception is caught by hand so that its message can be checked as well as its type. A
    // refused row must leave the current row and the record as they were.
    try {
      table.SetRow(row);
      ADD_FAILURE() << "row " << row << " was accepted";
    } catch (const GridIndexError& error) {
      EXPECT_STREQ(error.what(), "Grid index out of range");
    }
  }
  EXPECT_EQ(table.Row(), 2);
  EXPECT_TRUE(selections.empty());
}

TEST_F(ProjectTableRules, AClickRunsTheHandlerForAProjectRowEvenWhenItIsCurrent) {
  Start({"P1", "P2"}, 1);
  table.ClickRow(1);
  table.ClickRow(2);
  EXPECT_EQ(table.Row(), 2);
  // The first click repeats the current row and still runs the handler, where SetRow would not.
  // The second call still sees row 1 as current, because the move to row 2 follows the handler.
  EXPECT_EQ(selections, (std::vector<Selection>{{1, "P1", 1}, {2, "P2", 1}}));
}

// Unlike SetRow, which throws for a row outside the grid, a click there is ignored.
TEST_F(ProjectTableRules, AClickOnTheHeaderOrOutsideTheRowsDoesNothing) {
  Start({"P1", "P2"}, 2);
  table.ClickRow(0);
  table.ClickRow(3);
  table.ClickRow(-1);
  EXPECT_EQ(table.Row(), 2);
  EXPECT_TRUE(selections.empty());
}

TEST_F(ProjectTableRules, CellsOutsideTheTableReadAsEmptyAndCannotBeWritten) {
  Start({"P1"}, 1);
  EXPECT_EQ(table.Cells(colName, 2), "");
  // A row has seven cells, in columns 0 to 6, so 7 is the first column past the end.
  EXPECT_EQ(table.Cells(7, 1), "");
  EXPECT_EQ(table.Cells(-1, 1), "");
  EXPECT_THROW(table.SetCell(colName, 2, "x"), GridIndexError);
  EXPECT_THROW(table.SetCell(7, 1, "x"), GridIndexError);
}

// ---- Edit and duplicate --------------------------------------------------------

std::vector<std::string> Names(const ProjectTable& table) {
  std::vector<std::string> names;
  for (int row = 1; row < table.RowCount(); ++row) {
    names.emplace_back(table.Cells(colName, row));
  }
  return names;
}

TEST_F(ProjectTableRules, ReplacingTheCurrentProjectKeepsItsPlaceAndShowsTheNewCells) {
  Start({"P1", "P2", "P3"}, 2);
  table.ReplaceProject(2, Named("Edited"));
  EXPECT_EQ(Names(table), (std::vector<std::string>{"P1", "Edited", "P3"}));
  EXPECT_EQ(table.Row(), 2);
  // Replacing the whole current project runs the handler even though neither the row nor the
  // number of rows changes, which a rebuild of equal length or SetCell does not do.
  EXPECT_EQ(selections, (std::vector<Selection>{{2, "Edited", 2}}));
}

TEST_F(ProjectTableRules, ReplacingAnotherProjectRunsNothingAndRow0ChangesNothing) {
  Start({"P1", "P2"}, 1);
  table.ReplaceProject(2, Named("Edited"));
  // The header row and a row past the end are passed over without an exception, where SetCell
  // throws for a row past the end.
  table.ReplaceProject(0, Named("Header"));
  table.ReplaceProject(3, Named("Outside"));
  EXPECT_EQ(Names(table), (std::vector<std::string>{"P1", "Edited"}));
  EXPECT_EQ(table.Cells(colName, 0), "Project");
  EXPECT_TRUE(selections.empty());
}

TEST_F(ProjectTableRules, DuplicatingAppendsANamedCopyAndMakesItCurrent) {
  Start({"P1", "P2", "P3"}, 2);
  TProjectRow original{"P2", "desc", "/in.csv", "/out.pdb", "Palm", "1", "jconv5.exe"};
  table.ReplaceProject(2, original);
  // Replacing the current project has just run the handler, and that call is not part of the
  // duplication.
  selections.clear();
  table.DuplicateProject(2);
  TProjectRow copy = original;
  copy[colName] = "P2 (copy)";
  EXPECT_EQ(table.RowCount(), 5);
  EXPECT_EQ(table.Project(2), original);
  // The copy goes to the end of the list, row 4, and not next to its original in row 2. It differs
  // from the original only in its name.
  EXPECT_EQ(table.Project(4), copy);
  EXPECT_EQ(table.Row(), 4);
  // The add runs the handler for the row current then; the new row follows.
  EXPECT_EQ(selections, (std::vector<Selection>{{2, "P2", 2}, {4, "P2 (copy)", 2}}));
}

TEST_F(ProjectTableRules, DuplicatingRow0AddsNothing) {
  Start({"P1"}, 0);
  table.DuplicateProject(0);
  EXPECT_EQ(Names(table), (std::vector<std::string>{"P1"}));
  EXPECT_TRUE(selections.empty());
}

// Repeats a text of several bytes, which the string constructor that repeats one char cannot do.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) {
    repeated += text;
  }
  return repeated;
}

struct CopyNameCase : NamedCase {
  std::string original;
  std::string copy;
};

class CopyNameTest : public ::testing::TestWithParam<CopyNameCase> {};

TEST_P(CopyNameTest, AddsCopyWithinTheNameLimit) {
  EXPECT_EQ(ProjectTable::CopyName(GetParam().original), GetParam().copy);
}

// A name holds at most 30 characters and " (copy)" takes 7, so 23 letters just fit. With 25
// letters only 5 characters are left and the ending is cut to " (cop"; with 30 nothing is added.
// It is the ending that gives way, not the original name. The last case has 28 characters in 56
// bytes, which leaves room for " (".
INSTANTIATE_TEST_SUITE_P(
    Names, CopyNameTest,
    ::testing::Values(CopyNameCase{"Short", "Stock", "Stock (copy)"},
                      CopyNameCase{"Empty", "", " (copy)"},
                      CopyNameCase{"Fits", std::string(23, 'a'), std::string(23, 'a') + " (copy)"},
                      CopyNameCase{"Cut", std::string(25, 'a'), std::string(25, 'a') + " (cop"},
                      CopyNameCase{"Full", std::string(30, 'a'), std::string(30, 'a')},
                      // Characters, not bytes, count; none is split.
                      CopyNameCase{"TwoByteCharacters", Repeated("\xc3\xa9", 28),
                                   Repeated("\xc3\xa9", 28) + " ("}),
    CaseName());

}  // namespace
}  // namespace tallyo
