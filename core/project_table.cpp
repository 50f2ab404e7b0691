#include "core/project_table.h"

#include <utility>

#include "core/errors.h"
#include "core/fixed_names.h"
#include "core/list_file_format.h"

namespace tallyo {

namespace {
const std::string kEmpty;
const TProjectRow kEmptyRow{};
}  // namespace

ProjectTable::ProjectTable() : rows_(2) {}

const std::string& ProjectTable::Cells(int column, int row) const {
  if (column < 0 || column >= kColumnCount || row < 0 || row >= RowCount()) {
    return kEmpty;
  }
  return rows_[row][column];
}

void ProjectTable::SetCell(int column, int row, std::string text) {
  if (column < 0 || column >= kColumnCount || row < 0 || row >= RowCount()) {
    throw GridIndexError();
  }
  rows_[row][column] = std::move(text);
  Changed();
}

const TProjectRow& ProjectTable::Project(int row) const {
  if (row < 0 || row >= RowCount()) {
    return kEmptyRow;
  }
  return rows_[row];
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

void ProjectTable::AppendProject(TProjectRow project) {
  rows_.push_back(std::move(project));
  RowCountChanged();
}

void ProjectTable::DeleteProject(int row) {
  if (row < 1 || row >= RowCount()) {
    return;
  }
  rows_.erase(rows_.begin() + row);
  RowCountChanged();
}

void ProjectTable::ReplaceProject(int row, TProjectRow project) {
  if (row < 1 || row >= RowCount()) {
    return;
  }
  rows_[row] = std::move(project);
  Changed();
  if (row == row_ && onSelectCell_) {
    onSelectCell_(row_);
  }
}

void ProjectTable::DuplicateProject(int row) {
  if (row < 1 || row >= RowCount()) {
    return;
  }
  TProjectRow copy = rows_[row];
  copy[colName] = CopyName(copy[colName]);
  AppendProject(std::move(copy));
  SetRow(RowCount() - 1);
}

std::string ProjectTable::CopyName(std::string_view name) {
  std::string copy(name);
  copy += " (copy)";
  return CutToCharacters(copy, kMaxNameCharacters);
}

namespace {

// A new project's row: the cells every kind fills the same way.
TProjectRow NewRow(std::string name, std::string description, std::string source,
                   std::string destination, std::string_view kind) {
  TProjectRow row;
  row[colName] = std::move(name);
  row[colDescription] = std::move(description);
  row[colSource] = std::move(source);
  row[colDest] = std::move(destination);
  row[colKind] = kind;
  return row;
}

}  // namespace

TProjectRow ProjectTable::CsvToPdbRow(std::string name, std::string description, std::string csv,
                                      std::string pdb, std::string palmName) {
  TProjectRow row =
      NewRow(std::move(name), std::move(description), std::move(csv), std::move(pdb), pkCsvToPdb);
  row[colPalmName] = std::move(palmName);
  row[colConvertor] = kConvertorName;
  return row;
}

TProjectRow ProjectTable::PdbToCsvRow(std::string name, std::string description, std::string pdb,
                                      std::string csv) {
  TProjectRow row =
      NewRow(std::move(name), std::move(description), std::move(pdb), std::move(csv), pkPdbToCsv);
  // The Palm name cell of this kind only ever shows "X".
  row[colPalmName] = "X";
  row[colConvertor] = kConvertorName;
  return row;
}

TProjectRow ProjectTable::ExternalRow(std::string name, std::string description,
                                      std::string argument1, std::string argument2,
                                      std::string program) {
  TProjectRow row = NewRow(std::move(name), std::move(description), std::move(argument1),
                           std::move(argument2), pkExternal);
  row[colConvertor] = std::move(program);
  return row;
}

void ProjectTable::ReplaceProjects(std::vector<TProjectRow> projects) {
  // With room for one more row this moves no project into new memory.
  projects.emplace(projects.begin());
  ReplaceRows(std::move(projects));
}

void ProjectTable::ReplaceRows(std::vector<TProjectRow> rows) {
  if (rows.empty()) {
    rows.emplace_back();
  }
  const int before = RowCount();
  rows.front() = std::move(rows_.front());
  rows_ = std::move(rows);
  if (RowCount() != before) {
    RowCountChanged();
  } else {
    Changed();
  }
}

void ProjectTable::RowCountChanged() {
  if (row_ >= RowCount()) {
    row_ = RowCount() - 1;
  }
  Changed();
  if (onSelectCell_) {
    onSelectCell_(row_);
  }
}

void ProjectTable::Select(int row) {
  // The handler runs before the row becomes current, as the grid does it.
  if (onSelectCell_) {
    onSelectCell_(row);
  }
  row_ = row;
  Changed();
}

void ProjectTable::Changed() {
  if (onChange_) {
    onChange_();
  }
}

}  // namespace tallyo
