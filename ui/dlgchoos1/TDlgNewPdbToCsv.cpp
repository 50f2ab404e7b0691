/*
 * Collects the texts of a PDB to CSV project and links its two file choosers, so that picking a
 * PDB file also prepares the CSV choice. The constructor builds the form and connects the buttons;
 * after that a caller may fill the fields through EditProject or TakePdbFile, and reads them back
 * with Entered.
 */
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"

#include "core/fixed_names.h"
#include "ui/connect_handler.h"
#include "ui/file_filters.h"
#include "ui/proposed_files.h"
#include "ui/single_line_text.h"
#include "ui_TDlgNewPdbToCsv.h"

namespace tallyo {

TDlgNewPdbToCsv::TDlgNewPdbToCsv(QWidget* parent)
    : FormDialog(parent),
      ui_(std::make_unique<Ui::TDlgNewPdbToCsv>()),
      openDialog1_(FileChooser::Kind::Open, PdbFilter()),
      saveDialog1_(FileChooser::Kind::Save, CsvFilter(), QStringLiteral("csv")) {
  ui_->setupUi(this);
  // Must follow setupUi, since it freezes the form's current size and walks the labels and buttons
  // created there.
  FinishForm();
  KeepOnOneLine({ui_->EditName, ui_->EditDescription});

  // A description always fits a cell of the list file; the name keeps to
  // its limit.
  ui_->EditDescription->setMaxLength(static_cast<int>(kMaxCellCharacters));
  ui_->EditName->setMaxLength(static_cast<int>(kMaxProjectNameCharacters));

  Describe(ui_->Label1, ui_->EditName);
  Describe(ui_->Label2, ui_->EditDescription);
  // The label's mnemonic focuses the browse button, while the accessible name goes to the file
  // field.
  Describe(ui_->Label3, ui_->BtnChoosePDB, ui_->EditPDB);
  Describe(ui_->Label4, ui_->BtnChooseCSV, ui_->EditCSV);

  AnswerWith(ui_->OKBtn, ui_->CancelBtn);
  ConnectHandler(ui_->BtnChoosePDB, &QPushButton::clicked, this,
                 &TDlgNewPdbToCsv::BtnChoosePDBClick);
  ConnectHandler(ui_->BtnChooseCSV, &QPushButton::clicked, this,
                 &TDlgNewPdbToCsv::BtnChooseCSVClick);
}

// Defined here because unique_ptr needs the complete Ui class to delete it.
TDlgNewPdbToCsv::~TDlgNewPdbToCsv() = default;

TDlgNewPdbToCsv::Fields TDlgNewPdbToCsv::Entered() const {
  return {ui_->EditName->text(), ui_->EditDescription->text(), ui_->EditPDB->text(),
          ui_->EditCSV->text()};
}

void TDlgNewPdbToCsv::EditProject(const Fields& fields) {
  Fill(fields);
  BecomeEditor({ui_->EditName, ui_->EditDescription, ui_->BtnChoosePDB, ui_->BtnChooseCSV,
                ui_->CancelBtn, ui_->OKBtn});
}

void TDlgNewPdbToCsv::Fill(const Fields& fields) {
  FillWhole(ui_->EditName, fields.name);
  FillWhole(ui_->EditDescription, fields.description);
  FillWhole(ui_->EditPDB, fields.pdbFile);
  FillWhole(ui_->EditCSV, fields.csvFile);
}

// Replaces the CSV name even when one is present, unlike ProposeFromPdb, which fills it only when
// the field holds no file.
void TDlgNewPdbToCsv::TakePdbFile(const QString& pdbFile) {
  ui_->EditPDB->setText(pdbFile);
  ui_->EditCSV->setText(ProposedCsvFor(pdbFile));
  saveDialog1_.StartIn(FolderOf(pdbFile));
}

void TDlgNewPdbToCsv::BtnChoosePDBClick() {
  if (openDialog1_.ExecuteInto(ui_->EditPDB)) {
    ProposeFromPdb();
  }
}

void TDlgNewPdbToCsv::ProposeFromPdb() {
  const QString pdbFile = ui_->EditPDB->text();
  if (HoldsNoFile(ui_->EditCSV->text())) {
    ui_->EditCSV->setText(ProposedCsvFor(pdbFile));
  }
  // Done even when the CSV field keeps its name, so the next save chooser opens in the new PDB
  // file's folder.
  saveDialog1_.StartIn(FolderOf(pdbFile));
}

void TDlgNewPdbToCsv::BtnChooseCSVClick() {
  saveDialog1_.ExecuteInto(ui_->EditCSV);
}

}  // namespace tallyo
