#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
inline constexpr int kColumnCount = 7;

// One project: its seven cells in column order, 8-bit text byte for byte.
using TProjectRow = std::array<std::string, kColumnCount>;

// Kind codes, always compared as whole, exact text.
inline constexpr std::string_view pkCsvToPdb = "1";
inline constexpr std::string_view pkPdbToCsv = "2";
inline constexpr std::string_view pkExternal = "3";

// The project table: row 0 is the header row, rows 1 to RowCount() - 1 the
// projects in list order. It keeps which row is current and calls the
// selection handler by the three current-row rules:
//  1. a click on a project row runs the handler for it, current or not;
//  2. the program selecting row r runs it only when r is not current;
//  3. when the number of rows changes, a current row that is gone gives way
//     to the last row, and once every cell holds its new value the handler
//     runs for the current row.
class ProjectTable {
 public:
  using SelectCellHandler = std::function<void(int row)>;
  using ChangeListener = std::function<void()>;

  // Before the first load: the header row and one empty row, row 1 current.
  ProjectTable();

  int RowCount() const { return static_cast<int>(rows_.size()); }
  int ProjectCount() const { return RowCount() - 1; }
  // The current row of the grid (not CurrentRow, which the handler keeps).
  int Row() const { return row_; }

  // A cell's text; a cell outside the table reads as empty text.
  const std::string& Cells(int column, int row) const;
  // Writes one cell without running anything (the header texts, for one).
  void SetCell(int column, int row, std::string text);
  const TProjectRow& Project(int row) const;

  // Rule 2. Throws GridIndexError for a row outside 0 .. RowCount() - 1.
  void SetRow(int row);
  // Rule 1: a click on a project row. A click on the header row or outside
  // the rows does nothing.
  void ClickRow(int row);

  // Rule 3 for an add: one more row at the end holding `project`.
  void AppendProject(TProjectRow project);
  // Rule 3 for a delete: the project in `row` goes and the ones after it
  // move up. Row 0, or a row outside the table, removes nothing and runs
  // nothing.
  void DeleteProject(int row);
  // An edit: the project in `row` becomes `project`, in its place. No row
  // comes or goes; when `row` is current the handler runs for it, so that
  // what shows the current project shows the edited one. Row 0, or a row
  // outside the table, changes nothing.
  void ReplaceProject(int row, TProjectRow project);
  // A copy of the project in `row`, named by CopyName, goes at the end and
  // becomes current. Row 0, or a row outside the table, adds nothing.
  void DuplicateProject(int row);
  // Rule 3 for a rebuild: the project rows become exactly `projects`.
  void ReplaceProjects(std::vector<TProjectRow> projects);
  // The same for a caller that builds the rows itself: `rows` begins with one
  // row that stands in for the header row and gives way to it, so that no
  // project has to move. Empty `rows` holds no projects.
  void ReplaceRows(std::vector<TProjectRow> rows);

  // The row of each kind of new project, from the texts of its dialog's
  // fields, whole and unchanged.
  static TProjectRow CsvToPdbRow(std::string name, std::string description, std::string csv,
                                 std::string pdb, std::string palmName);
  static TProjectRow PdbToCsvRow(std::string name, std::string description, std::string pdb,
                                 std::string csv);
  static TProjectRow ExternalRow(std::string name, std::string description, std::string argument1,
                                 std::string argument2, std::string program);

  // The name of a copy: the original's followed by " (copy)", within the
  // characters a project name may have.
  static std::string CopyName(std::string_view name);
  static constexpr std::size_t kMaxNameCharacters = 30;

  void SetSelectCellHandler(SelectCellHandler handler) { onSelectCell_ = std::move(handler); }
  // Called after any change of cells or rows, before the handler runs, so a
  // view can refresh itself.
  void SetChangeListener(ChangeListener listener) { onChange_ = std::move(listener); }

 private:
  void RowCountChanged();
  void Select(int row);
  void Changed();

  std::vector<TProjectRow> rows_;
  int row_ = 1;
  SelectCellHandler onSelectCell_;
  ChangeListener onChange_;
};

}  // namespace tallyo
