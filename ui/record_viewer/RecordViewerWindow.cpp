/*
 * Builds the window that shows a file's records, and words the note beneath them. The constructor
 * takes over the records, gives them to a RecordTableModel for the table, and fills the note and
 * the problems text from the same member. The two note functions work from their arguments alone
 * and need no window.
 */
#include "ui/record_viewer/RecordViewerWindow.h"

#include <QHeaderView>
#include <QLocale>

#include <utility>

#include "ui/record_viewer/record_table_model.h"
#include "ui_RecordViewerWindow.h"

namespace tallyo {

QString RecordCountNote(std::size_t shown, std::size_t total) {
  // A fixed locale groups digits as in 10,000 whatever the system's locale is.
  const QLocale english(QLocale::English);
  if (shown < total) {
    return QStringLiteral("The first %1 of %2 records are shown")
        .arg(english.toString(static_cast<qulonglong>(shown)),
             english.toString(static_cast<qulonglong>(total)));
  }
  return QStringLiteral("%1 %2").arg(
      english.toString(static_cast<qulonglong>(total)),
      total == 1 ? QStringLiteral("record") : QStringLiteral("records"));
}

QString ViewerNote(const FileRecords& records) {
  const QLocale english(QLocale::English);
  const auto number = [&english](std::size_t n) {
    return english.toString(static_cast<qulonglong>(n));
  };
  const std::size_t shown = records.records.size();
  // The shift divides by 1,048,576 and drops any remainder: 8,388,608 bytes would read as 8 MB.
  const QString part =
      QStringLiteral("the first %1 MB of the file").arg(number(kViewedFileBytes >> 20));
  QString note;
  // For a cut file recordCount covers only the part that was read, so the other two branches name
  // that part and don't give the count as the file's total.
  if (!records.fileCut) {
    note = RecordCountNote(shown, records.recordCount);
  } else if (shown < records.recordCount) {
    note = QStringLiteral("The first %1 of the %2 records in %3 are shown")
               .arg(number(shown), number(records.recordCount), part);
  } else {
    note = QStringLiteral("%1 %2 in %3, which goes on and was not read further")
               .arg(number(shown),
                    shown == 1 ? QStringLiteral("record") : QStringLiteral("records"), part);
  }
  if (!records.reading.empty()) {
    // This clause and the two after it are independent and append in this order, each bringing its
    // own semicolon.
    note += QStringLiteral("; read as %1")
                .arg(QString::fromUtf8(records.reading.data(),
                                       static_cast<qsizetype>(records.reading.size())));
  }
  if (records.columnsCut) {
    note += QStringLiteral("; only the first %1 values of a record are shown")
                .arg(number(kViewedColumnLimit));
  }
  if (records.valuesCut) {
    note += QStringLiteral("; longer values are cut to their first %1 kB, marked %2")
                .arg(number(kViewedValueBytes / 1024),
                     QString::fromUtf8(kCutValueMark.data(),
                                       static_cast<qsizetype>(kCutValueMark.size())));
  }
  return note;
}

RecordViewerWindow::RecordViewerWindow(const QString& title, const QString& path,
                                       FileRecords records, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::RecordViewerWindow>()),
      records_(std::move(records)) {
  ui_->setupUi(this);
  // This replaces the whole set of window flags, so a title bar button not listed here is not
  // asked for.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMaximizeButtonHint);
  setWindowTitle(title);
  ui_->FileName->setText(path);

  // The model must get the member, not the constructor's parameter, which has already been moved
  // from.
  model_ = new RecordTableModel(records_, this);
  ui_->Records->setModel(model_);
  ui_->Records->horizontalHeader()->setDefaultSectionSize(120);
  ui_->Note->setText(ViewerNote(records_));

  QString problems =
      QString::fromUtf8(records_.problems.data(), static_cast<qsizetype>(records_.problems.size()));
  // One closing line break is dropped, so that the text does not end in a blank line; a text of
  // nothing else becomes empty and hides the field below.
  if (problems.endsWith(QLatin1Char('\n'))) {
    problems.chop(1);
  }
  ui_->Problems->setPlainText(problems);
  ui_->Problems->setVisible(!problems.isEmpty());
  connect(ui_->Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

RecordViewerWindow::~RecordViewerWindow() {
  // The model reads records_, which goes before the window's children do.
  ui_->Records->setModel(nullptr);
  // Deleting the model here also removes it from this window's children, so it is not deleted a
  // second time with them.
  delete model_;
}

}  // namespace tallyo
