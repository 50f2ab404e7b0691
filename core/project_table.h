#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/row_store.h"

namespace tallyo {

// Column numbers of a project row.
enum Column : int {
  colName = 0,
  colDescription = 1,
  colSource = 2,
  colDest = 3,
  colPalmName = 4,
  colKind = 5,
  colConvertor = 6,
};

// One project: its seven cells in column order, 8-bit text byte for byte.
using TProjectRow = std::array<std::string, kColumnCount>;

// Kind codes, always compared as whole, exact text.
inline constexpr std::string_view pkCsvToPdb = "1";
inline constexpr std::string_view pkPdbToCsv = "2";
inline constexpr std::string_view pkExternal = "3";

// A change of the table, for a view that shows it. A change of the rows is
// told twice: once before the table changes, so that a view can still see
// the rows as they were, and once after; a change of a cell or of the
// current row only after.
struct TableChange {
  enum class Kind {
    // One cell: `row`, `column`.
    Cell,
    // `count` new rows at the end, from `row` on.
    RowsAppended,
    // Row `row` goes; the rows after it move up by one.
    RowRemoved,
    // A new row `row`; the rows from there on move down by one.
    RowInserted,
    // Any project row may differ; `count` is the number of projects after.
    AllRows,
    // Only which row is current.
    CurrentRow,
  };
  enum class Stage { Before, After };
  Kind kind;
  Stage stage = Stage::After;
  int row = 0;
  int column = 0;
  int count = 0;
};

// The project table: row 0 is the header row, rows 1 to RowCount() - 1 the
// projects in list order. It keeps which row is current and calls the
// selection handler by the three current-row rules:
//  1. a click on a project row runs the handler for it, current or not;
//  2. the program selecting row r runs it only when r is not current;
//  3. when the number of rows changes, a current row that is gone gives way
//     to the last row, and once every cell holds its new value the handler
//     runs for the current row.
// The projects' cells are kept compactly (RowStore), so a list of a million
// projects costs little more than its file.
class ProjectTable {
 public:
  using SelectCellHandler = std::function<void(int row)>;
  using ChangeListener = std::function<void(const TableChange& change)>;

  // Before the first load: the header row and one empty row, row 1 current.
  ProjectTable();

  int RowCount() const { return static_cast<int>(projects_.Size()) + 1; }
  int ProjectCount() const { return RowCount() - 1; }
  // The current row of the grid (not CurrentRow, which the handler keeps).
  int Row() const { return row_; }

  // A cell's text; a cell outside the table reads as empty text. The view
  // is valid until the table next changes.
  std::string_view Cells(int column, int row) const;
  // Writes one cell without running anything (the header texts, for one).
  void SetCell(int column, int row, std::string_view text);
  // A copy of a row's cells; a row outside the table reads as empty cells.
  TProjectRow Project(int row) const;
  // The bytes of all cells of the project rows.
  std::size_t CellBytes() const { return projects_.CellBytes(); }
  // All cells of a project row (1 .. RowCount() - 1), valid as Cells.
  CellViews ProjectCells(int row) const {
    return projects_.Cells(static_cast<std::size_t>(row - 1));
  }

  // Rule 2. Throws GridIndexError for a row outside 0 .. RowCount() - 1.
  void SetRow(int row);
  // Rule 1: a click on a project row. A click on the header row or outside
  // the rows does nothing.
  void ClickRow(int row);

  // Rule 3 for an add: one more row at the end holding `project`.
  void AppendProject(const TProjectRow& project);
  // Rule 3 for a delete: the project in `row` goes and the ones after it
  // move up. Row 0, or a row outside the table, removes nothing and runs
  // nothing.
  void DeleteProject(int row);
  // Rule 3 for a project put back where it was: `project` becomes row `row`
  // (1 .. RowCount(); RowCount() appends) and the rows from there on move
  // down. A row outside that range adds nothing and runs nothing.
  void InsertProject(int row, const TProjectRow& project);
  // An edit: the project in `row` becomes `project`, in its place. No row
  // comes or goes; when `row` is current the handler runs for it, so that
  // what shows the current project shows the edited one. Row 0, or a row
  // outside the table, changes nothing.
  void ReplaceProject(int row, const TProjectRow& project);
  // A copy of the project in `row`, named by CopyName, goes at the end and
  // becomes current; with a `destination`, that is the copy's destination.
  // Row 0, or a row outside the table, adds nothing.
  void DuplicateProject(int row, std::optional<std::string> destination = std::nullopt);
  // Rule 3 for a rebuild: the project rows become exactly `projects`.
  void ReplaceProjects(const std::vector<TProjectRow>& projects);
  // The same for rows built in bulk, as a load builds them.
  void ReplaceRows(RowStore projects);

  // The row of each kind of new project, from the texts of its dialog's
  // fields, whole and unchanged.
  static TProjectRow CsvToPdbRow(std::string name, std::string description, std::string csv,
                                 std::string pdb, std::string palmName);
  static TProjectRow PdbToCsvRow(std::string name, std::string description, std::string pdb,
                                 std::string csv);
  static TProjectRow ExternalRow(std::string name, std::string description, std::string argument1,
                                 std::string argument2, std::string program);
  // The same for an edited project: the dialog's fields go into the cells
  // of `kept`, and the cells no field shows stay as `kept` has them. The
  // builders above are these over NewProjectRow of their kind.
  static TProjectRow CsvToPdbRow(TProjectRow kept, std::string name, std::string description,
                                 std::string csv, std::string pdb, std::string palmName);
  static TProjectRow PdbToCsvRow(TProjectRow kept, std::string name, std::string description,
                                 std::string pdb, std::string csv);
  static TProjectRow ExternalRow(TProjectRow kept, std::string name, std::string description,
                                 std::string argument1, std::string argument2, std::string program);
  // What a new project of `kind` holds in the cells its dialog does not
  // fill: the Palm name "X" of a PDB to CSV project and the convertor's
  // name of both convertor kinds; empty cells otherwise.
  static TProjectRow NewProjectRow(std::string_view kind);

  // The name of a copy: the original's followed by " (copy)", within the
  // kMaxProjectNameCharacters a project name may have.
  static std::string CopyName(std::string_view name);

  // Marks the project rows as they are now, for the list file's scratch
  // lists: until the next mark or UnmarkRows, ForEachRowAtMark tells the
  // rows as they were at the mark, whatever changed since. Keeping them costs
  // a change next to nothing.
  void MarkRows();
  void UnmarkRows();
  void ForEachRowAtMark(const std::function<void(const CellViews&)>& visit) const;
  // Which mark is set: each MarkRows gives a new number; 0 while unmarked.
  std::uint64_t MarkNumber() const { return marked_ ? markNumber_ : 0; }
  // For each project row as it is now, the index (from 0) of the project
  // row at the mark that it still is, unchanged, or RowStore::kNewRow when
  // it came or changed since: what a writer of the rows at the mark may
  // keep of what it wrote. Empty when there is no mark or a rebuild
  // replaced the rows since it (then no row is known).
  std::optional<std::vector<std::size_t>> ProjectRowsAtMark() const;

  void SetSelectCellHandler(SelectCellHandler handler) { onSelectCell_ = std::move(handler); }
  // Told of every change of cells, rows or the current row (TableChange),
  // before the selection handler runs, so a view can follow it.
  void SetChangeListener(ChangeListener listener) { onChange_ = std::move(listener); }

 private:
  void RowCountChanged(TableChange change);
  void Select(int row);
  void Changed(TableChange change, TableChange::Stage stage = TableChange::Stage::After);

  TProjectRow header_;
  // Project row r is projects_ row r - 1.
  RowStore projects_;
  // The rows a rebuild replaced while they were marked.
  RowStore replacedAtMark_;
  bool replacedWhileMarked_ = false;
  bool marked_ = false;
  std::uint64_t markNumber_ = 0;
  int row_ = 1;
  SelectCellHandler onSelectCell_;
  ChangeListener onChange_;
};

}  // namespace tallyo
