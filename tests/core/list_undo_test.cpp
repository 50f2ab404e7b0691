// Undo and Redo of the list's changes: what each takes back and makes again,
// where, which row becomes current, and that the rows the scratch lists were
// marked with survive them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/list_undo.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

TProjectRow Named(const std::string& name) {
  return {name, "about " + name, name + ".csv", name + ".pdb", name, "1", "jconv5.exe"};
}

std::vector<std::string> Names(const ProjectTable& table) {
  std::vector<std::string> names;
  for (int row = 1; row < table.RowCount(); ++row) {
    names.emplace_back(table.Cells(colName, row));
  }
  return names;
}

std::vector<TProjectRow> Projects(const ProjectTable& table) {
  std::vector<TProjectRow> projects;
  for (int row = 1; row < table.RowCount(); ++row) {
    projects.push_back(table.Project(row));
  }
  return projects;
}

// A command as the main window runs it on a list of A, B, C with B current,
// answering the change it records.
struct UndoCase : NamedCase {
  std::function<ListChange(ProjectTable&)> command;
  std::vector<std::string> afterCommand;
  // The current row once Undo has put back what the command changed.
  int currentAfterUndo;
  int currentAfterRedo;
};

class ListUndoTest : public ::testing::TestWithParam<UndoCase> {};

TEST_P(ListUndoTest, UndoPutsTheListBackAndRedoMakesTheChangeAgain) {
  const UndoCase& c = GetParam();
  ProjectTable table;
  table.ReplaceProjects({Named("A"), Named("B"), Named("C")});
  table.SetRow(2);
  std::vector<int> selected;
  table.SetSelectCellHandler([&](int row) { selected.push_back(row); });
  const std::vector<TProjectRow> before = Projects(table);

  const ListChange change = c.command(table);
  ASSERT_EQ(Names(table), c.afterCommand);
  const std::vector<TProjectRow> after = Projects(table);

  ASSERT_TRUE(UndoListChange(table, change));
  EXPECT_EQ(Projects(table), before);
  EXPECT_EQ(table.Row(), c.currentAfterUndo);
  // What shows the current project was told of it.
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.back(), c.currentAfterUndo);

  ASSERT_TRUE(RedoListChange(table, change));
  EXPECT_EQ(Projects(table), after);
  EXPECT_EQ(table.Row(), c.currentAfterRedo);
  EXPECT_EQ(selected.back(), c.currentAfterRedo);

  // Back and forth again, as often as the user likes.
  ASSERT_TRUE(UndoListChange(table, change));
  EXPECT_EQ(Projects(table), before);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ListUndoTest,
    ::testing::Values(UndoCase{{"Add"},
                               [](ProjectTable& t) {
                                 t.AppendProject(Named("D"));
                                 return ListChange::AddedAtEnd(t);
                               },
                               {"A", "B", "C", "D"},
                               2,
                               4},
                      UndoCase{{"Duplicate"},
                               [](ProjectTable& t) {
                                 t.DuplicateProject(2);
                                 return ListChange::AddedAtEnd(t, ListChange::Kind::Duplicated);
                               },
                               {"A", "B", "C", "B (copy)"},
                               3,
                               4},
                      // The deleted project comes back in its own row, not at the end.
                      UndoCase{{"DeleteTheCurrent"},
                               [](ProjectTable& t) {
                                 ListChange change = ListChange::DeletingRow(t, 2);
                                 t.DeleteProject(2);
                                 return change;
                               },
                               {"A", "C"},
                               2,
                               2},
                      UndoCase{{"DeleteTheFirst"},
                               [](ProjectTable& t) {
                                 ListChange change = ListChange::DeletingRow(t, 1);
                                 t.DeleteProject(1);
                                 return change;
                               },
                               {"B", "C"},
                               1,
                               1},
                      UndoCase{{"DeleteTheLast"},
                               [](ProjectTable& t) {
                                 ListChange change = ListChange::DeletingRow(t, 3);
                                 t.DeleteProject(3);
                                 return change;
                               },
                               {"A", "B"},
                               3,
                               2},
                      UndoCase{{"Edit"},
                               [](ProjectTable& t) {
                                 TProjectRow edited = Named("B2");
                                 ListChange change = ListChange::EditingRow(t, 3, edited);
                                 t.ReplaceProject(3, edited);
                                 return change;
                               },
                               {"A", "B", "B2"},
                               3,
                               3}),
    CaseName());

// The scratch lists are made from the rows as they were at the last save;
// an undo between two saves must not disturb that record.
TEST(ListUndo, TheRowsAtTheMarkStayThoseOfTheLastSave) {
  ProjectTable table;
  table.ReplaceProjects({Named("A"), Named("B"), Named("C")});
  table.MarkRows();
  ListChange change = ListChange::DeletingRow(table, 2);
  table.DeleteProject(2);
  ASSERT_TRUE(UndoListChange(table, change));
  ASSERT_TRUE(RedoListChange(table, change));
  ASSERT_TRUE(UndoListChange(table, change));
  std::vector<std::string> atMark;
  table.ForEachRowAtMark([&](const CellViews& cells) { atMark.emplace_back(cells[colName]); });
  EXPECT_EQ(atMark, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Names(table), (std::vector<std::string>{"A", "B", "C"}));
}

// A list that changed otherwise (loaded again, say) no longer fits the
// history: nothing is taken back, so nothing of the present list is lost.
TEST(ListUndo, AChangeTheListNoLongerFitsChangesNothing) {
  ProjectTable table;
  table.ReplaceProjects({Named("A"), Named("B")});
  table.AppendProject(Named("C"));
  const ListChange added = ListChange::AddedAtEnd(table);
  TProjectRow edited = Named("A2");
  const ListChange edit = ListChange::EditingRow(table, 1, edited);
  table.ReplaceProject(1, edited);
  table.ReplaceProjects({Named("X"), Named("Y"), Named("Z")});

  EXPECT_FALSE(UndoListChange(table, added));
  EXPECT_FALSE(UndoListChange(table, edit));
  EXPECT_FALSE(RedoListChange(table, edit));
  EXPECT_FALSE(RedoListChange(table, added));
  EXPECT_EQ(Names(table), (std::vector<std::string>{"X", "Y", "Z"}));
}

}  // namespace
}  // namespace tallyo::testing
