#pragma once

#include "core/project_table.h"

namespace tallyo {

// One change of the project list that Undo can take back and Redo make
// again: a project added at the end (a new one, or a copy of another), one
// deleted from its row, or one replaced in its row by an edit. It holds the
// projects themselves, so that taking back a delete puts the very project
// back where it was.
struct ListChange {
  enum class Kind { Added, Duplicated, Deleted, Edited };
  Kind kind = Kind::Added;
  // The row the change concerns: where the project came, went or changed.
  int row = 0;
  // The project in `row` before the change (Deleted, Edited).
  TProjectRow before;
  // The project in `row` after it (Added, Duplicated, Edited).
  TProjectRow after;

  // The change just made by adding (or duplicating into) the table's last
  // row.
  static ListChange AddedAtEnd(const ProjectTable& table, Kind kind = Kind::Added);
  // The change that deleting `row` of `table` is about to make.
  static ListChange DeletingRow(const ProjectTable& table, int row);
  // The change that replacing the project in `row` by `edited` is about to
  // make.
  static ListChange EditingRow(const ProjectTable& table, int row, TProjectRow edited);
};

// Takes the change back in `table` and makes the project it puts back
// current: an added project goes again, a deleted one comes back in its row,
// an edited one gets its cells from before the edit. Answers false, and
// changes nothing, when the table does not hold what the change left there
// (the history no longer fits the list).
bool UndoListChange(ProjectTable& table, const ListChange& change);
// Makes the change again after UndoListChange, and makes the project it
// concerns current when it stays; false, changing nothing, when the table
// does not hold what the undo left.
bool RedoListChange(ProjectTable& table, const ListChange& change);

}  // namespace tallyo
