/*
 * Keeps the header row apart from a compact store of project rows, and reports changes to one
 * listener and one selection handler. Grid row r is store row r - 1, so row numbers are checked
 * against RowCount() before one is taken off. Adding, inserting and deleting announce the change
 * from inside the store's operation, then finish in RowCountChanged, which repairs the current row
 * and runs the handler. A mark lets a save read the rows as they stood, even after a rebuild has
 * swapped the whole store. The static builders turn dialog texts into rows and touch no table.
 */
#include "core/project_table.h"

#include <utility>

#include "core/errors.h"
#include "core/fixed_names.h"
#include "core/list_file_format.h"

namespace tallyo {

namespace {

// The views point into the strings of `project`, so the result must not be used after that row is
// changed or destroyed.
CellViews ViewsOf(const TProjectRow& project) {
  CellViews cells;
  for (int column = 0; column < kColumnCount; ++column) {
    cells[column] = project[column];
  }
  return cells;
}

}  // namespace

// The one empty project makes row 1 exist, which row_ starts at.
ProjectTable::ProjectTable() {
  projects_.Append(CellViews{});
}

std::string_view ProjectTable::Cells(int column, int row) const {
  if (column < 0 || column >= kColumnCount || row < 0 || row >= RowCount()) {
    return {};
  }
  if (row == 0) {
    return header_[column];
  }
  return projects_.Cell(static_cast<std::size_t>(row - 1), column);
}

void ProjectTable::SetCell(int column, int row, std::string_view text) {
  if (column < 0 || column >= kColumnCount || row < 0 || row >= RowCount()) {
    // Reading the same position through Cells gives empty text, but a write there has nowhere to
    // go and throws.
    throw GridIndexError();
  }
  if (row == 0) {
    header_[column] = text;
  } else {
    projects_.SetCell(static_cast<std::size_t>(row - 1), column, text);
  }
  Changed({TableChange::Kind::Cell, {}, row, column});
}

TProjectRow ProjectTable::Project(int row) const {
  TProjectRow project;
  if (row >= 0 && row < RowCount()) {
    for (int column = 0; column < kColumnCount; ++column) {
      project[column] = Cells(column, row);
    }
  }
  return project;
}

void ProjectTable::SetRow(int row) {
  if (row < 0 || row >= RowCount()) {
    throw GridIndexError();
  }
  if (row != row_) {
    Select(row);
  }
}

void ProjectTable::ClickRow(int row) {
  if (row < 1 || row >= RowCount()) {
    return;
  }
  Select(row);
}

void ProjectTable::AppendProject(const TProjectRow& project) {
  // Taken before the append, RowCount() is the number the new row will get: with three projects it
  // is 4, and the new project becomes row 4.
  const TableChange change{TableChange::Kind::RowsAppended, {}, RowCount(), 0, 1};
  projects_.Append(ViewsOf(project), [&] { Changed(change, TableChange::Stage::Before); });
  RowCountChanged(change);
}

void ProjectTable::InsertProject(int row, const TProjectRow& project) {
  // RowCount() itself is accepted here, unlike in the delete and replace checks, because it is the
  // position just after the last project.
  if (row < 1 || row > RowCount()) {
    return;
  }
  const TableChange change{TableChange::Kind::RowInserted, {}, row};
  projects_.Insert(static_cast<std::size_t>(row - 1), ViewsOf(project),
                   [&] { Changed(change, TableChange::Stage::Before); });
  // The current row keeps its number, not its project: with row 3 current, an insert at row 2
  // makes the project that was in row 2 the current one.
  RowCountChanged(change);
}

void ProjectTable::DeleteProject(int row) {
  if (row < 1 || row >= RowCount()) {
    return;
  }
  const TableChange change{TableChange::Kind::RowRemoved, {}, row};
  projects_.Erase(static_cast<std::size_t>(row - 1),
                  [&] { Changed(change, TableChange::Stage::Before); });
  // Deleting the only project leaves just the header, so the current row becomes 0.
  RowCountChanged(change);
}

void ProjectTable::ReplaceProject(int row, const TProjectRow& project) {
  if (row < 1 || row >= RowCount()) {
    return;
  }
  for (int column = 0; column < kColumnCount; ++column) {
    projects_.SetCell(static_cast<std::size_t>(row - 1), column, project[column]);
    // The listener is told cell by cell and can see a row that is partly old and partly new; the
    // selection handler waits until the whole row is in place.
    Changed({TableChange::Kind::Cell, {}, row, column});
  }
  if (row == row_ && onSelectCell_) {
    onSelectCell_(row_);
  }
}

void ProjectTable::DuplicateProject(int row, std::optional<std::string> destination) {
  if (row < 1 || row >= RowCount()) {
    return;
  }
  TProjectRow copy = Project(row);
  copy[colName] = CopyName(copy[colName]);
  if (destination) {
    copy[colDest] = std::move(*destination);
  }
  AppendProject(copy);
  // The append has already run the handler for the row that was current before; this runs it again
  // for the copy.
  SetRow(RowCount() - 1);
}

std::string ProjectTable::CopyName(std::string_view name) {
  std::string copy(name);
  copy += " (copy)";
  return CutToCharacters(copy, kMaxProjectNameCharacters);
}

namespace {

// The cells every kind's dialog fills the same way, over the cells of `kept`.
TProjectRow WithCommonCells(TProjectRow kept, std::string name, std::string description,
                            std::string source, std::string destination, std::string_view kind) {
  // The Palm name and convertor cells are not written here, so they keep what `kept` holds unless
  // the caller sets them afterwards.
  TProjectRow row = std::move(kept);
  row[colName] = std::move(name);
  row[colDescription] = std::move(description);
  row[colSource] = std::move(source);
  row[colDest] = std::move(destination);
  row[colKind] = kind;
  return row;
}

}  // namespace

TProjectRow ProjectTable::NewProjectRow(std::string_view kind) {
  TProjectRow row;
  // The kind cell stays empty here and is filled by WithCommonCells. An external project gets no
  // convertor name, since ExternalRow puts the user's program in that cell.
  if (kind == pkCsvToPdb || kind == pkPdbToCsv) {
    // The Palm name cell of a PDB to CSV project only ever shows "X".
    row[colPalmName] = kind == pkPdbToCsv ? "X" : "";
    row[colConvertor] = kConvertorName;
  }
  return row;
}

TProjectRow ProjectTable::CsvToPdbRow(std::string name, std::string description, std::string csv,
                                      std::string pdb, std::string palmName) {
  return CsvToPdbRow(NewProjectRow(pkCsvToPdb), std::move(name), std::move(description),
                     std::move(csv), std::move(pdb), std::move(palmName));
}

TProjectRow ProjectTable::CsvToPdbRow(TProjectRow kept, std::string name, std::string description,
                                      std::string csv, std::string pdb, std::string palmName) {
  TProjectRow row = WithCommonCells(std::move(kept), std::move(name), std::move(description),
                                    std::move(csv), std::move(pdb), pkCsvToPdb);
  row[colPalmName] = std::move(palmName);
  return row;
}

TProjectRow ProjectTable::PdbToCsvRow(std::string name, std::string description, std::string pdb,
                                      std::string csv) {
  return PdbToCsvRow(NewProjectRow(pkPdbToCsv), std::move(name), std::move(description),
                     std::move(pdb), std::move(csv));
}

TProjectRow ProjectTable::PdbToCsvRow(TProjectRow kept, std::string name, std::string description,
                                      std::string pdb, std::string csv) {
  return WithCommonCells(std::move(kept), std::move(name), std::move(description), std::move(pdb),
                         std::move(csv), pkPdbToCsv);
}

TProjectRow ProjectTable::ExternalRow(std::string name, std::string description,
                                      std::string argument1, std::string argument2,
                                      std::string program) {
  // The two arguments take the source and destination cells, and the program takes the convertor
  // cell.
  return ExternalRow(NewProjectRow(pkExternal), std::move(name), std::move(description),
                     std::move(argument1), std::move(argument2), std::move(program));
}

TProjectRow ProjectTable::ExternalRow(TProjectRow kept, std::string name, std::string description,
                                      std::string argument1, std::string argument2,
                                      std::string program) {
  TProjectRow row = WithCommonCells(std::move(kept), std::move(name), std::move(description),
                                    std::move(argument1), std::move(argument2), pkExternal);
  row[colConvertor] = std::move(program);
  return row;
}

void ProjectTable::ReplaceProjects(const std::vector<TProjectRow>& projects) {
  RowStore rows;
  rows.Reserve(projects.size());
  for (const TProjectRow& project : projects) {
    rows.Append(ViewsOf(project));
  }
  // The new rows are complete before the table is touched, so a failure while building them leaves
  // the old rows in place and tells nobody.
  ReplaceRows(std::move(rows));
}

void ProjectTable::ReplaceRows(RowStore projects) {
  const int before = RowCount();
  const TableChange change{TableChange::Kind::AllRows, {}, 0, 0, static_cast<int>(projects.Size())};
  Changed(change, TableChange::Stage::Before);
  // The first rebuild after a mark moves the marked store aside instead of dropping it. A later
  // rebuild must not do so again, or it would overwrite the marked rows with unmarked ones.
  if (marked_ && !replacedWhileMarked_) {
    replacedAtMark_ = std::move(projects_);
    replacedWhileMarked_ = true;
  }
  projects_ = std::move(projects);
  if (RowCount() != before) {
    RowCountChanged(change);
  } else {
    // With an equal count the handler does not run. Loading a one-project file over the initial
    // empty project takes this path, so the caller must select a row itself to have it run.
    Changed(change);
  }
}

void ProjectTable::MarkRows() {
  replacedAtMark_ = RowStore();
  replacedWhileMarked_ = false;
  projects_.Mark();
  marked_ = true;
  // The first mark gets 1, leaving 0 to mean unmarked. UnmarkRows does not reset the counter, so a
  // number remembered from an older mark cannot match a newer one.
  ++markNumber_;
}

std::optional<std::vector<std::size_t>> ProjectTable::ProjectRowsAtMark() const {
  // After a rebuild the mark belongs to the store set aside, so the present rows cannot be matched
  // to it and a save writes them all afresh.
  if (!marked_ || replacedWhileMarked_) {
    return std::nullopt;
  }
  return projects_.RowsAtMark();
}

void ProjectTable::UnmarkRows() {
  replacedAtMark_ = RowStore();
  replacedWhileMarked_ = false;
  projects_.Unmark();
  marked_ = false;
}

void ProjectTable::ForEachRowAtMark(const std::function<void(const CellViews&)>& visit) const {
  (replacedWhileMarked_ ? replacedAtMark_ : projects_).ForEachAtMark(visit);
}

// The current row is brought back into range first, so that the listener and the handler both find
// a valid Row(). That correction sends no CurrentRow change of its own.
void ProjectTable::RowCountChanged(TableChange change) {
  if (row_ >= RowCount()) {
    row_ = RowCount() - 1;
  }
  Changed(change);
  if (onSelectCell_) {
    onSelectCell_(row_);
  }
}

// Until the handler returns, Row() still gives the old row, and if the handler throws, the
// selection stays as it was. The listener hears of the selection after the handler, the reverse of
// the order in RowCountChanged.
void ProjectTable::Select(int row) {
  // The handler runs before the row becomes current, as the grid does it.
  if (onSelectCell_) {
    onSelectCell_(row);
  }
  row_ = row;
  Changed({TableChange::Kind::CurrentRow, {}, row});
}

// The change is taken by value so that the stage is set on a copy, and a caller can send one
// constant change for both stages.
void ProjectTable::Changed(TableChange change, TableChange::Stage stage) {
  if (onChange_) {
    change.stage = stage;
    onChange_(change);
  }
}

}  // namespace tallyo
