#include "ui/ErrDlg/TConvErrorDialog.h"

#include <QString>

#include "ui/dialog_look.h"
#include "ui_TConvErrorDialog.h"

namespace tallyo {

TConvErrorDialog::TConvErrorDialog(QWidget* parent)
    : FormDialog(parent), ui_(std::make_unique<Ui::TConvErrorDialog>()) {
  ui_->setupUi(this);
  FinishForm();
  // The explanation is set a little larger than the rest of the dialog.
  QFont labelFont = StandardDialogFont();
  labelFont.setPixelSize(labelFont.pixelSize() + 2);
  ui_->Label1->setFont(labelFont);

  connect(ui_->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TConvErrorDialog::~TConvErrorDialog() = default;

void TConvErrorDialog::LoadLog(const std::string& logText) {
  ui_->Memo1->clear();
  QString text = QString::fromLocal8Bit(logText.data(), static_cast<qsizetype>(logText.size()));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  ui_->Memo1->setPlainText(text);
}

}  // namespace tallyo
