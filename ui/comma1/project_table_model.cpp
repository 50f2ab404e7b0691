/*
 * Feeds views straight from the live project table and turns the table's change notices into Qt
 * model signals. Cell texts are read from the table at each request, but the row count comes from
 * shownRows_, so views learn a new count only inside Qt's begin and end calls. Adding or removing
 * rows therefore needs TableChanged twice, with stage Before ahead of the change and again after
 * it.
 */
#include "ui/comma1/project_table_model.h"

#include "ui/local_text.h"

namespace tallyo {

ProjectTableModel::ProjectTableModel(const ProjectTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), shownRows_(table.ProjectCount()) {}

int ProjectTableModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no child rows.
  return parent.isValid() ? 0 : shownRows_;
}

int ProjectTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant ProjectTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) {
    return QVariant();
  }
  return LocalText(table_.Cells(index.column(), index.row() + 1));
}

QVariant ProjectTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return QVariant();
  }
  return LocalText(table_.Cells(section, 0));
}

Qt::ItemFlags ProjectTableModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ProjectTableModel::TableChanged(const TableChange& change) {
  const bool before = change.stage == TableChange::Stage::Before;
  switch (change.kind) {
    case TableChange::Kind::CurrentRow:
      return;
    case TableChange::Kind::Cell:
      if (change.row == 0) {
        emit headerDataChanged(Qt::Horizontal, change.column, change.column);
      } else {
        const QModelIndex cell = index(change.row - 1, change.column);
        emit dataChanged(cell, cell, {Qt::DisplayRole});
      }
      return;
    case TableChange::Kind::RowsAppended:
      if (before) {
        // Qt wants the first and last new model row: table row 5 with count 3 gives 4 to 6.
        beginInsertRows(QModelIndex(), change.row - 1, change.row - 1 + change.count - 1);
      } else {
        shownRows_ += change.count;
        endInsertRows();
      }
      return;
    case TableChange::Kind::RowInserted:
      if (before) {
        beginInsertRows(QModelIndex(), change.row - 1, change.row - 1);
      } else {
        ++shownRows_;
        endInsertRows();
      }
      return;
    case TableChange::Kind::RowRemoved:
      if (before) {
        beginRemoveRows(QModelIndex(), change.row - 1, change.row - 1);
      } else {
        --shownRows_;
        endRemoveRows();
      }
      return;
    case TableChange::Kind::AllRows:
      break;
  }
  // A rebuild: when the number of rows changes the views ask again for
  // everything; otherwise every cell may have changed in place.
  if (before) {
    // Here count is the number of rows after the rebuild. The flag carries the decision to the
    // second call, so that endResetModel runs only after a matching beginResetModel.
    resetting_ = change.count != shownRows_;
    if (resetting_) {
      beginResetModel();
    }
    return;
  }
  if (resetting_) {
    shownRows_ = change.count;
    resetting_ = false;
    endResetModel();
    return;
  }
  // Without rows the last index would be row -1, so only the headers are reported.
  if (shownRows_ > 0) {
    emit dataChanged(index(0, 0), index(shownRows_ - 1, kColumnCount - 1), {Qt::DisplayRole});
  }
  emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

}  // namespace tallyo
