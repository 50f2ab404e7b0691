#include "ui/DlgNewBat/TDlgNewBat.h"

#include "core/fixed_names.h"
#include "ui/dialog_look.h"
#include "ui/file_filters.h"
#include "ui/single_line_text.h"
#include "ui_TDlgNewBat.h"

namespace tallyo {

TDlgNewBat::TDlgNewBat(QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TDlgNewBat>()),
      openDialog1_(FileChooser::Kind::Open, ProgramFilter()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  ApplyFormLook(this);
  // Left over from an earlier form: nothing reads the Palm name here.
  ui_->Bevel1->hide();
  ui_->Label5->hide();
  ui_->EditPalmName->hide();

  EditName = ui_->EditName;
  EditDescription = ui_->EditDescription;
  // A description always fits a cell of the list file.
  EditDescription->setMaxLength(static_cast<int>(kMaxCellCharacters));
  EditCONV = ui_->EditCONV;
  EditArg1 = ui_->EditArg1;
  EditArg2 = ui_->EditArg2;
  EditPalmName = ui_->EditPalmName;
  OKBtn = ui_->OKBtn;
  CancelBtn = ui_->CancelBtn;
  BtnChooseCONV = ui_->BtnChooseCONV;
  BtnChooseArg1 = ui_->BtnChooseArg1;
  BtnChooseArg2 = ui_->BtnChooseArg2;
  KeepOnOneLine({EditName, EditDescription});

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(BtnChooseCONV, &QPushButton::clicked, this, &TDlgNewBat::BtnChooseCONVClick);
  connect(BtnChooseArg1, &QPushButton::clicked, this, &TDlgNewBat::BtnChooseArg1Click);
  connect(BtnChooseArg2, &QPushButton::clicked, this, &TDlgNewBat::BtnChooseArg2Click);
}

TDlgNewBat::~TDlgNewBat() = default;

void TDlgNewBat::BtnChooseCONVClick() {
  if (openDialog1_.Execute(this)) {
    EditCONV->setText(openDialog1_.FileName());
  }
}

void TDlgNewBat::BtnChooseArg1Click() {
  if (openDialog1_.Execute(this)) {
    EditArg1->setText(openDialog1_.FileName());
  }
}

void TDlgNewBat::BtnChooseArg2Click() {
  if (openDialog1_.Execute(this)) {
    EditArg2->setText(openDialog1_.FileName());
  }
}

void TDlgNewBat::showEvent(QShowEvent* event) {
  CentreOnScreen(this);
  QDialog::showEvent(event);
}

}  // namespace tallyo
