/*
 * Collects the texts of a CSV to PDB project and saves typing by deriving the PDB file and the
 * Palm name from the CSV file. There are two ways in: TakeCsvFile() overwrites the derived fields,
 * while browsing goes through ProposeFromCsv(), which spares what is already filled in. Both move
 * the save chooser to the CSV file's folder. Entered() returns the fields as they stand, whether
 * typed, proposed or filled by EditProject().
 */
#include "ui/comma1/TDlgNewCsvToPdb.h"

#include "core/fixed_names.h"
#include "ui/connect_handler.h"
#include "ui/file_filters.h"
#include "ui/proposed_files.h"
#include "ui/single_line_text.h"
#include "ui_TDlgNewCsvToPdb.h"

namespace tallyo {

TDlgNewCsvToPdb::TDlgNewCsvToPdb(QWidget* parent)
    : FormDialog(parent),
      ui_(std::make_unique<Ui::TDlgNewCsvToPdb>()),
      openDialog1_(FileChooser::Kind::Open, CsvFilter()),
      saveDialog1_(FileChooser::Kind::Save, PdbFilter(), QStringLiteral("PDB")) {
  ui_->setupUi(this);
  FinishForm();
  KeepOnOneLine({ui_->EditName, ui_->EditDescription, ui_->EditPalmName});

  // A description always fits a cell of the list file; the name and the
  // Palm name keep to their limits.
  ui_->EditDescription->setMaxLength(static_cast<int>(kMaxCellCharacters));
  ui_->EditName->setMaxLength(static_cast<int>(kMaxProjectNameCharacters));
  ui_->EditPalmName->setMaxLength(static_cast<int>(kMaxPalmNameCharacters));

  Describe(ui_->Label1, ui_->EditName);
  Describe(ui_->Label2, ui_->EditDescription);
  Describe(ui_->Label4, ui_->BtnChooseCSV, ui_->EditCSV);
  Describe(ui_->Label3, ui_->BtnChoosePDB, ui_->EditPDB);
  Describe(ui_->Label5, ui_->EditPalmName);

  AnswerWith(ui_->OKBtn, ui_->CancelBtn);
  ConnectHandler(ui_->BtnChooseCSV, &QPushButton::clicked, this,
                 &TDlgNewCsvToPdb::BtnChooseCSVClick);
  ConnectHandler(ui_->BtnChoosePDB, &QPushButton::clicked, this,
                 &TDlgNewCsvToPdb::BtnChoosePDBClick);
}

TDlgNewCsvToPdb::~TDlgNewCsvToPdb() = default;

TDlgNewCsvToPdb::Fields TDlgNewCsvToPdb::Entered() const {
  // Matched to Fields by position; all are QString, so the compiler would not notice the CSV and
  // PDB files being swapped.
  return {ui_->EditName->text(), ui_->EditDescription->text(), ui_->EditCSV->text(),
          ui_->EditPDB->text(), ui_->EditPalmName->text()};
}

void TDlgNewCsvToPdb::EditProject(const Fields& fields) {
  Fill(fields);
  BecomeEditor({ui_->EditName, ui_->EditDescription, ui_->BtnChooseCSV, ui_->BtnChoosePDB,
                ui_->EditPalmName, ui_->CancelBtn, ui_->OKBtn});
}

void TDlgNewCsvToPdb::Fill(const Fields& fields) {
  // FillWhole stands in for setText(), which would cut a stored text at the maximum length set in
  // the constructor.
  FillWhole(ui_->EditName, fields.name);
  FillWhole(ui_->EditDescription, fields.description);
  FillWhole(ui_->EditCSV, fields.csvFile);
  FillWhole(ui_->EditPDB, fields.pdbFile);
  FillWhole(ui_->EditPalmName, fields.palmName);
}

// Runs before the dialog is shown. The dialog may still hold texts from its last use, so both
// proposals replace what is there; otherwise a new CSV file could be paired with the previous
// project's PDB file.
void TDlgNewCsvToPdb::TakeCsvFile(const QString& csvFile) {
  ui_->EditCSV->setText(csvFile);
  ui_->EditPDB->setText(ProposedPdbFor(csvFile));
  ui_->EditPalmName->setText(ProposedPalmName(csvFile));
  saveDialog1_.StartIn(FolderOf(csvFile));
}

void TDlgNewCsvToPdb::BtnChooseCSVClick() {
  // Proposals are made only when the chooser reports success, so a false result leaves the other
  // fields alone.
  if (openDialog1_.ExecuteInto(ui_->EditCSV)) {
    ProposeFromCsv();
  }
}

void TDlgNewCsvToPdb::ProposeFromCsv() {
  // The chooser has already put the file into the field, so it is read back from there.
  const QString csvFile = ui_->EditCSV->text();
  if (HoldsNoFile(ui_->EditPDB->text())) {
    ui_->EditPDB->setText(ProposedPdbFor(csvFile));
  }
  // Only a truly empty name is replaced; a single blank counts as filled in. If a first CSV file
  // gave a name, choosing a second one keeps it.
  if (ui_->EditPalmName->text().isEmpty()) {
    ui_->EditPalmName->setText(ProposedPalmName(csvFile));
  }
  // Done even when both fields were kept, so the save chooser follows the latest CSV file.
  saveDialog1_.StartIn(FolderOf(csvFile));
}

void TDlgNewCsvToPdb::BtnChoosePDBClick() {
  saveDialog1_.ExecuteInto(ui_->EditPDB);
}

}  // namespace tallyo
