#pragma once

#include <QAbstractTableModel>

#include "core/project_table.h"

namespace tallyo {

// Shows the core's project table to a view; the table stays the store. The
// table's row 0 is the header, so model row r is table row r + 1 and the
// horizontal header texts are the table's row 0 cells. Nothing is editable.
class ProjectTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ProjectTableModel(const ProjectTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Tells the views of a change of the table as it happens: of the rows or
  // the cell that change, and of everything only when the table is rebuilt.
  // A change of the current row alone is nothing to the views.
  void TableChanged(const TableChange& change);

 private:
  const ProjectTable& table_;
  // The number of rows the views know of, which follows the table's only
  // once they have been told.
  int shownRows_;
  bool resetting_ = false;
};

}  // namespace tallyo
