#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"

#include "core/fixed_names.h"
#include "ui/file_filters.h"
#include "ui/single_line_text.h"
#include "ui_TDlgNewPdbToCsv.h"

namespace tallyo {

TDlgNewPdbToCsv::TDlgNewPdbToCsv(QWidget* parent)
    : FormDialog(parent),
      ui_(std::make_unique<Ui::TDlgNewPdbToCsv>()),
      openDialog1_(FileChooser::Kind::Open, PdbFilter()),
      saveDialog1_(FileChooser::Kind::Save, CsvFilter(), QStringLiteral("csv")) {
  ui_->setupUi(this);
  FinishForm();
  KeepOnOneLine({ui_->EditName, ui_->EditDescription});

  // A description always fits a cell of the list file.
  ui_->EditDescription->setMaxLength(static_cast<int>(kMaxCellCharacters));

  connect(ui_->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui_->BtnChoosePDB, &QPushButton::clicked, this, &TDlgNewPdbToCsv::BtnChoosePDBClick);
  connect(ui_->BtnChooseCSV, &QPushButton::clicked, this, &TDlgNewPdbToCsv::BtnChooseCSVClick);
}

TDlgNewPdbToCsv::~TDlgNewPdbToCsv() = default;

TDlgNewPdbToCsv::Fields TDlgNewPdbToCsv::Entered() const {
  return {ui_->EditName->text(), ui_->EditDescription->text(), ui_->EditPDB->text(),
          ui_->EditCSV->text()};
}

void TDlgNewPdbToCsv::BtnChoosePDBClick() {
  if (openDialog1_.Execute(this)) {
    ui_->EditPDB->setText(openDialog1_.FileName());
  }
}

void TDlgNewPdbToCsv::BtnChooseCSVClick() {
  if (saveDialog1_.Execute(this)) {
    ui_->EditCSV->setText(saveDialog1_.FileName());
  }
}

}  // namespace tallyo
