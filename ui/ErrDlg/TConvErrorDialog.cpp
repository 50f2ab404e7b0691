#include "ui/ErrDlg/TConvErrorDialog.h"

#include <QString>

#include "ui/dialog_look.h"
#include "ui_TConvErrorDialog.h"

namespace tallyo {

TConvErrorDialog::TConvErrorDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TConvErrorDialog>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  ApplyFormLook(this);
  // The explanation is set a little larger than the rest of the dialog.
  QFont labelFont = StandardDialogFont();
  labelFont.setPixelSize(labelFont.pixelSize() + 2);
  ui_->Label1->setFont(labelFont);

  Label1 = ui_->Label1;
  Memo1 = ui_->Memo1;
  OKBtn = ui_->OKBtn;
  CancelBtn = ui_->CancelBtn;

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TConvErrorDialog::~TConvErrorDialog() = default;

void TConvErrorDialog::LoadLog(const std::string& logText) {
  Memo1->clear();
  QString text = QString::fromLocal8Bit(logText.data(), static_cast<qsizetype>(logText.size()));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  Memo1->setPlainText(text);
}

void TConvErrorDialog::showEvent(QShowEvent* event) {
  CentreOnScreen(this);
  QDialog::showEvent(event);
}

}  // namespace tallyo
