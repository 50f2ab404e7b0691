#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"

#include "core/fixed_names.h"
#include "ui/dialog_look.h"
#include "ui/file_filters.h"
#include "ui/single_line_text.h"
#include "ui_TDlgNewPdbToCsv.h"

namespace tallyo {

TDlgNewPdbToCsv::TDlgNewPdbToCsv(QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TDlgNewPdbToCsv>()),
      openDialog1_(FileChooser::Kind::Open, PdbFilter()),
      saveDialog1_(FileChooser::Kind::Save, CsvFilter(), QStringLiteral("csv")) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  ApplyFormLook(this);

  EditName = ui_->EditName;
  EditDescription = ui_->EditDescription;
  // A description always fits a cell of the list file.
  EditDescription->setMaxLength(static_cast<int>(kMaxCellCharacters));
  EditPDB = ui_->EditPDB;
  EditCSV = ui_->EditCSV;
  OKBtn = ui_->OKBtn;
  CancelBtn = ui_->CancelBtn;
  BtnChoosePDB = ui_->BtnChoosePDB;
  BtnChooseCSV = ui_->BtnChooseCSV;
  KeepOnOneLine({EditName, EditDescription});

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(BtnChoosePDB, &QPushButton::clicked, this, &TDlgNewPdbToCsv::BtnChoosePDBClick);
  connect(BtnChooseCSV, &QPushButton::clicked, this, &TDlgNewPdbToCsv::BtnChooseCSVClick);
}

TDlgNewPdbToCsv::~TDlgNewPdbToCsv() = default;

void TDlgNewPdbToCsv::BtnChoosePDBClick() {
  if (openDialog1_.Execute(this)) {
    EditPDB->setText(openDialog1_.FileName());
  }
}

void TDlgNewPdbToCsv::BtnChooseCSVClick() {
  if (saveDialog1_.Execute(this)) {
    EditCSV->setText(saveDialog1_.FileName());
  }
}

void TDlgNewPdbToCsv::showEvent(QShowEvent* event) {
  CentreOnScreen(this);
  QDialog::showEvent(event);
}

}  // namespace tallyo
