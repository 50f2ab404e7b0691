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

  // Brings the views up to date after the table changed.
  void TableChanged();

 private:
  const ProjectTable& table_;
  int shownRows_;
};

}  // namespace tallyo
