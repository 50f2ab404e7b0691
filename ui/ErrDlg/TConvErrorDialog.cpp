#include "ui/ErrDlg/TConvErrorDialog.h"

#include <QString>

#include "ui/dialog_look.h"
#include "ui/local_text.h"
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

  AnswerWith(ui_->OKBtn, ui_->CancelBtn);
}

TConvErrorDialog::~TConvErrorDialog() = default;

void TConvErrorDialog::LoadLog(const std::string& logText) {
  ui_->Memo1->clear();
  ui_->Memo1->setPlainText(LogText(logText));
}

}  // namespace tallyo
