#include "core/project_table.h"

#include "core/errors.h"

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
