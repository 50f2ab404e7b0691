/*
 * Takes changes to a project list back and makes them again, working from whole projects copied
 * into each change. AddedAtEnd is called once the row is in the table; DeletingRow and EditingRow
 * must run before the table is altered, because they copy the project still in the row. Undo and
 * redo mirror each other: each checks the recorded row against the table before touching it, so a
 * refusal leaves the table as it was.
 */
#include "core/list_undo.h"

#include <utility>

namespace tallyo {

namespace {

// The range test comes first because it guards the Project call; row 0 is the header and never
// matches.
bool Holds(const ProjectTable& table, int row, const TProjectRow& project) {
  return row >= 1 && row < table.RowCount() && table.Project(row) == project;
}

}  // namespace

ListChange ListChange::AddedAtEnd(const ProjectTable& table, Kind kind) {
  const int row = table.RowCount() - 1;
  return {kind, row, {}, table.Project(row)};
}

ListChange ListChange::DeletingRow(const ProjectTable& table, int row) {
  return {Kind::Deleted, row, table.Project(row), {}};
}

ListChange ListChange::EditingRow(const ProjectTable& table, int row, TProjectRow edited) {
  return {Kind::Edited, row, table.Project(row), std::move(edited)};
}

bool UndoListChange(ProjectTable& table, const ListChange& change) {
  switch (change.kind) {
    case ListChange::Kind::Added:
    case ListChange::Kind::Duplicated:
      // The project came at the end; nothing after it has come since.
      if (change.row != table.RowCount() - 1 || !Holds(table, change.row, change.after)) {
        return false;
      }
      table.DeleteProject(change.row);
      return true;
    case ListChange::Kind::Deleted:
      // RowCount() itself is allowed, since a project deleted from the last row returns one past
      // the present end: of 4 rows, deleting row 3 leaves 3, and the undo inserts at 3.
      if (change.row < 1 || change.row > table.RowCount()) {
        return false;
      }
      table.InsertProject(change.row, change.before);
      table.SetRow(change.row);
      return true;
    case ListChange::Kind::Edited:
      if (!Holds(table, change.row, change.after)) {
        return false;
      }
      table.ReplaceProject(change.row, change.before);
      table.SetRow(change.row);
      return true;
  }
  return false;
}

bool RedoListChange(ProjectTable& table, const ListChange& change) {
  switch (change.kind) {
    case ListChange::Kind::Added:
    case ListChange::Kind::Duplicated:
      // The undo removed the last row, so the project can only return at the end.
      if (change.row != table.RowCount()) {
        return false;
      }
      table.InsertProject(change.row, change.after);
      table.SetRow(change.row);
      return true;
    case ListChange::Kind::Deleted:
      if (!Holds(table, change.row, change.before)) {
        return false;
      }
      table.DeleteProject(change.row);
      return true;
    case ListChange::Kind::Edited:
      if (!Holds(table, change.row, change.before)) {
        return false;
      }
      table.ReplaceProject(change.row, change.after);
      table.SetRow(change.row);
      return true;
  }
  return false;
}

}  // namespace tallyo
