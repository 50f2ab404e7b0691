#include "ui/comma1/project_table_model.h"

#include "ui/local_text.h"

namespace tallyo {

ProjectTableModel::ProjectTableModel(const ProjectTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), shownRows_(table.ProjectCount()) {}

int ProjectTableModel::rowCount(const QModelIndex& parent) const {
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

void ProjectTableModel::TableChanged() {
  const int projects = table_.ProjectCount();
  if (projects != shownRows_) {
    // The table has already changed; the views ask again for everything.
    beginResetModel();
    shownRows_ = projects;
    endResetModel();
    return;
  }
  if (shownRows_ > 0) {
    emit dataChanged(index(0, 0), index(shownRows_ - 1, kColumnCount - 1), {Qt::DisplayRole});
  }
  emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

}  // namespace tallyo
