/*
 * Presents a FileRecords to Qt views as a flat, read-only table. The constructor fixes the column
 * count once; the views then ask for cells and headings by index, and the text is converted from
 * UTF-8 on each request. The records are referenced, not copied, so they must outlive the model
 * and stay unchanged.
 */
#include "ui/record_viewer/record_table_model.h"

#include <algorithm>

namespace tallyo {

namespace {

QString Utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

RecordTableModel::RecordTableModel(const FileRecords& records, QObject* parent)
    : QAbstractTableModel(parent), records_(records) {
  // A record can be wider than the declared fields: 3 fields and a record of 5 values give 5
  // columns, the last two with an empty heading.
  std::size_t columns = records_.fields.size();
  for (const std::vector<std::string>& record : records_.records) {
    columns = std::max(columns, record.size());
  }
  columns_ = static_cast<int>(columns);
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(records_.records.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) {
    return {};
  }
  const std::vector<std::string>& record = records_.records[static_cast<std::size_t>(index.row())];
  const auto column = static_cast<std::size_t>(index.column());
  // A record may be shorter than the table is wide; its absent cells show as empty text.
  return column < record.size() ? Utf8(record[column]) : QString();
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) {
    return {};
  }
  if (orientation == Qt::Vertical) {
    return section + 1;
  }
  const auto column = static_cast<std::size_t>(section);
  if (column >= records_.fields.size()) {
    return QString();
  }
  const RecordField& field = records_.fields[column];
  return Utf8(field.name) + QStringLiteral(" (") + Utf8(field.type) + QLatin1Char(')');
}

}  // namespace tallyo
