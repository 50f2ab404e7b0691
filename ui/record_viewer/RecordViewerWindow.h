#pragma once

#include <QDialog>
#include <QString>

#include <memory>

#include "ui/record_viewer/file_records.h"

namespace Ui {
class RecordViewerWindow;
}

namespace tallyo {

class RecordTableModel;

// View Source and View Output: a read-only table of a CSV file's or a JFile
// database's fields and records, the first records only for a long file,
// with a note of how many there are and the readers' messages when a file
// could not be read in full.
class RecordViewerWindow : public QDialog {
  Q_OBJECT

 public:
  RecordViewerWindow(const QString& title, const QString& path, FileRecords records,
                     QWidget* parent = nullptr);
  ~RecordViewerWindow() override;

 private:
  std::unique_ptr<Ui::RecordViewerWindow> ui_;
  FileRecords records_;
  RecordTableModel* model_ = nullptr;
};

// "3 records", or "The first 10,000 of 12,345 records are shown" when the
// file holds more than are shown.
QString RecordCountNote(std::size_t shown, std::size_t total);

// The note under the records: RecordCountNote, or for a file read only in
// part how many records that part holds, then what else was left out (the
// values past a record's first ones, the ends of long values).
QString ViewerNote(const FileRecords& records);

}  // namespace tallyo
