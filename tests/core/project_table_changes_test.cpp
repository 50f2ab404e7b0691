/*
 * Runs changes on a ProjectTable and checks what its change listener is told, in which order, and
 * what the table holds at that moment. The listener reads the project count and the row 1 name
 * back from the table itself, so a Before sent too late or an After sent too early shows up as a
 * wrong count or name. One parameterised test covers the kinds of change one by one, and a
 * separate test covers the count that goes with a rebuild.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/project_table.h"
#include "support/named_cases.h"

namespace tallyo {
namespace {

using testing::CaseName;
using testing::NamedCase;
using Kind = TableChange::Kind;
using Stage = TableChange::Stage;

// One change as a view is told of it, with the number of projects and the
// name in row 1 that the view finds in the table at that moment.
struct Told {
  Kind kind;
  Stage stage;
  // Projects count from 1; an append gives the row the project will get, and a rebuild gives 0.
  int row;
  int projects;
  std::string firstName;
  bool operator==(const Told&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Told& t) {
  return out << "{kind " << static_cast<int>(t.kind) << ", "
             << (t.stage == Stage::Before ? "before" : "after") << ", row " << t.row << ", "
             << t.projects << " projects, \"" << t.firstName << "\"}";
}

TProjectRow Named(const std::string& name) {
  return {name, "", "", "", "", "1", "jconv5.exe"};
}

struct ChangeCase : NamedCase {
  std::function<void(ProjectTable&)> change;
  std::vector<Told> told;
};

class ProjectTableChanges : public ::testing::TestWithParam<ChangeCase> {};

// A view sees the rows as they were before a change of the rows and as they
// are after it, and hears nothing of the rows when only the current row moves.
TEST_P(ProjectTableChanges, TellTheViewWhatChangesAndWhen) {
  ProjectTable table;
  // The projects go in before the listener is set, so this rebuild is not recorded.
  table.ReplaceProjects({Named("P1"), Named("P2"), Named("P3")});
  std::vector<Told> told;
  table.SetChangeListener([&](const TableChange& change) {
    // The name is copied into a string because the cell can change again before the comparison.
    told.push_back({change.kind, change.stage, change.row, table.ProjectCount(),
                    std::string(table.Cells(colName, 1))});
  });
  GetParam().change(table);
  EXPECT_EQ(told, GetParam().told);
}

// Each case starts from P1, P2 and P3. Deleting row 1 is told before, with 3 projects and P1 on
// top, and after, with 2 projects and P2 moved up. A click and a cell change are told only
// afterwards. An empty list means the call was ignored: row 0 is the header, and row 5 would leave
// a gap after row 3.
INSTANTIATE_TEST_SUITE_P(
    Changes, ProjectTableChanges,
    ::testing::Values(
        ChangeCase{{"Click"},
                   [](ProjectTable& t) { t.ClickRow(2); },
                   {{Kind::CurrentRow, Stage::After, 2, 3, "P1"}}},
        ChangeCase{{"Append"},
                   [](ProjectTable& t) { t.AppendProject(Named("P4")); },
                   {{Kind::RowsAppended, Stage::Before, 4, 3, "P1"},
                    {Kind::RowsAppended, Stage::After, 4, 4, "P1"}}},
        ChangeCase{{"DeleteFirst"},
                   [](ProjectTable& t) { t.DeleteProject(1); },
                   {{Kind::RowRemoved, Stage::Before, 1, 3, "P1"},
                    {Kind::RowRemoved, Stage::After, 1, 2, "P2"}}},
        ChangeCase{{"DeleteNothing"}, [](ProjectTable& t) { t.DeleteProject(0); }, {}},
        ChangeCase{{"InsertFirst"},
                   [](ProjectTable& t) { t.InsertProject(1, Named("P0")); },
                   {{Kind::RowInserted, Stage::Before, 1, 3, "P1"},
                    {Kind::RowInserted, Stage::After, 1, 4, "P0"}}},
        ChangeCase{{"InsertOutside"}, [](ProjectTable& t) { t.InsertProject(5, Named("P5")); }, {}},
        ChangeCase{{"Cell"},
                   [](ProjectTable& t) { t.SetCell(colName, 1, "Q1"); },
                   {{Kind::Cell, Stage::After, 1, 3, "Q1"}}},
        ChangeCase{{"Rebuild"},
                   [](ProjectTable& t) { t.ReplaceProjects({Named("R1")}); },
                   {{Kind::AllRows, Stage::Before, 0, 3, "P1"},
                    {Kind::AllRows, Stage::After, 0, 1, "R1"}}}),
    CaseName());

// The count is that of the new list at both stages. A fresh table holds one empty project, so the
// 2 told before the change cannot come from the table's own count at that time.
TEST(ProjectTableChanges, ARebuildSaysHowManyProjectsFollow) {
  ProjectTable table;
  std::vector<int> counts;
  table.SetChangeListener([&](const TableChange& change) {
    if (change.kind == Kind::AllRows) {
      counts.push_back(change.count);
    }
  });
  table.ReplaceProjects({Named("A"), Named("B")});
  EXPECT_EQ(counts, (std::vector<int>{2, 2}));
}

}  // namespace
}  // namespace tallyo
