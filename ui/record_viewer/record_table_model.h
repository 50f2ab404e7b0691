#pragma once

#include <QAbstractTableModel>

#include "ui/record_viewer/file_records.h"

namespace tallyo {

// The records of a file as a read-only table: one column per field, headed
// "name (type)", one row per record. A record with more values than the file
// has fields gets columns without a heading, so that no value is hidden.
class RecordTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit RecordTableModel(const FileRecords& records, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  const FileRecords& records_;
  int columns_ = 0;
};

}  // namespace tallyo
