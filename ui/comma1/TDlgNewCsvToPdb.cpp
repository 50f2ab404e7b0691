#include "ui/comma1/TDlgNewCsvToPdb.h"

#include "core/fixed_names.h"
#include "ui/dialog_look.h"
#include "ui/file_filters.h"
#include "ui/single_line_text.h"
#include "ui_TDlgNewCsvToPdb.h"

namespace tallyo {

TDlgNewCsvToPdb::TDlgNewCsvToPdb(QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TDlgNewCsvToPdb>()),
      openDialog1_(FileChooser::Kind::Open, CsvFilter()),
      saveDialog1_(FileChooser::Kind::Save, PdbFilter(), QStringLiteral("PDB")) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  ApplyFormLook(this);

  EditName = ui_->EditName;
  EditDescription = ui_->EditDescription;
  // A description always fits a cell of the list file.
  EditDescription->setMaxLength(static_cast<int>(kMaxCellCharacters));
  EditCSV = ui_->EditCSV;
  EditPDB = ui_->EditPDB;
  EditPalmName = ui_->EditPalmName;
  OKBtn = ui_->OKBtn;
  CancelBtn = ui_->CancelBtn;
  BtnChooseCSV = ui_->BtnChooseCSV;
  BtnChoosePDB = ui_->BtnChoosePDB;
  KeepOnOneLine({EditName, EditDescription, EditPalmName});

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(BtnChooseCSV, &QPushButton::clicked, this, &TDlgNewCsvToPdb::BtnChooseCSVClick);
  connect(BtnChoosePDB, &QPushButton::clicked, this, &TDlgNewCsvToPdb::BtnChoosePDBClick);
}

TDlgNewCsvToPdb::~TDlgNewCsvToPdb() = default;

void TDlgNewCsvToPdb::BtnChooseCSVClick() {
  if (openDialog1_.Execute(this)) {
    EditCSV->setText(openDialog1_.FileName());
  }
}

void TDlgNewCsvToPdb::BtnChoosePDBClick() {
  if (saveDialog1_.Execute(this)) {
    EditPDB->setText(saveDialog1_.FileName());
  }
}

void TDlgNewCsvToPdb::showEvent(QShowEvent* event) {
  CentreOnScreen(this);
  QDialog::showEvent(event);
}

}  // namespace tallyo
