/*
 * Shows the outcomes of a finished batch as a table with two text panes below it. The constructor
 * takes over the outcomes, fills one row for each and selects the first. From then on a change of
 * the current cell calls ShowProject(), which rebuilds both panes from outcomes_. Table rows and
 * outcomes_ share their indexes, so neither may be reordered alone.
 */
#include "ui/batch_report/BatchReportWindow.h"

#include <QHeaderView>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableWidgetItem>

#include <string>
#include <utility>

#include "ui/connect_handler.h"
#include "ui/local_text.h"
#include "ui_BatchReportWindow.h"

namespace tallyo {

namespace {

// The window's own fixed texts.
QString FixedText(std::string_view text) {
  // A string_view need not end in a null character, so the length is passed along.
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

BatchReportWindow::BatchReportWindow(std::vector<ProjectOutcome> outcomes, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::BatchReportWindow>()),
      outcomes_(std::move(outcomes)) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMaximizeButtonHint);
  // Read from the member: the parameter outcomes has been moved from by now.
  ui_->Summary->setText(LocalText(BatchSummary(outcomes_)));

  QTableWidget* table = ui_->Projects;
  table->setRowCount(static_cast<int>(outcomes_.size()));
  for (int row = 0; row < table->rowCount(); ++row) {
    const ProjectOutcome& outcome = outcomes_[static_cast<std::size_t>(row)];
    // The table takes ownership of its items, so they are not deleted here.
    table->setItem(row, 0, new QTableWidgetItem(LocalText(outcome.project[colName])));
    table->setItem(row, 1, new QTableWidgetItem(FixedText(VerdictText(outcome.verdict))));
  }
  table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
  table->setColumnWidth(0, 360);

  // Connected before the first row is selected below; otherwise the panes would stay unfilled
  // until the user moved to another row.
  ConnectHandler(table, &QTableWidget::currentCellChanged, this,
                 [this](int row, int, int, int) { ShowProject(row); });
  connect(ui_->Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  if (table->rowCount() > 0) {
    table->setCurrentCell(0, 0);
  }
}

BatchReportWindow::~BatchReportWindow() = default;

// Qt reports row -1 when no cell is current; the range check then leaves both lists empty, which
// clears the panes.
void BatchReportWindow::ShowProject(int row) {
  QStringList messages;
  QStringList logs;
  if (row >= 0 && row < static_cast<int>(outcomes_.size())) {
    for (const CollectedNote& note : outcomes_[static_cast<std::size_t>(row)].notes) {
      // Error reports go to the log pane without a label, other notes to the messages pane: two
      // messages and one report give two labelled entries above and one text in the log.
      if (note.kind == CollectedNote::Kind::ErrorReport) {
        logs.append(LogText(note.text));
      } else {
        messages.append(FixedText(NoteLabel(note.kind)) + QStringLiteral(": ") +
                        LocalText(note.text));
      }
    }
  }
  ui_->Messages->setPlainText(messages.join(QLatin1Char('\n')));
  ui_->Log->setPlainText(logs.join(QLatin1Char('\n')));
}

}  // namespace tallyo
