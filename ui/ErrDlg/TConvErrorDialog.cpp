#include "ui/ErrDlg/TConvErrorDialog.h"

#include <QResizeEvent>
#include <QString>

#include "ui/dialog_look.h"
#include "ui/local_text.h"
#include "ui_TConvErrorDialog.h"

namespace tallyo {

namespace {

// The client area the form gives the dialog.
constexpr QSize kFormSize(313, 242);

}  // namespace

TConvErrorDialog::TConvErrorDialog(QWidget* parent)
    : FormDialog(parent), ui_(std::make_unique<Ui::TConvErrorDialog>()), growing_(kFormSize) {
  ui_->setupUi(this);
  FinishForm();
  // The form's size is the least; the title bar also offers maximise.
  setMinimumSize(size());
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  growing_.Add(ui_->Bevel1, GrowingLayout::kStretchWidth | GrowingLayout::kStretchHeight);
  growing_.Add(ui_->Memo1, GrowingLayout::kStretchWidth | GrowingLayout::kStretchHeight);
  for (QWidget* button :
       {static_cast<QWidget*>(ui_->OKBtn), static_cast<QWidget*>(ui_->CancelBtn)}) {
    growing_.Add(button, GrowingLayout::kFollowBottom | GrowingLayout::kKeepCentred);
  }
  // The explanation is set a little larger than the rest of the dialog.
  QFont labelFont = StandardDialogFont();
  labelFont.setPixelSize(labelFont.pixelSize() + 2);
  ui_->Label1->setFont(labelFont);

  AnswerWith(ui_->OKBtn, ui_->CancelBtn);
}

TConvErrorDialog::~TConvErrorDialog() = default;

void TConvErrorDialog::resizeEvent(QResizeEvent* event) {
  FormDialog::resizeEvent(event);
  growing_.Fit(event->size());
}

void TConvErrorDialog::LoadLog(const std::string& logText) {
  ui_->Memo1->clear();
  ui_->Memo1->setPlainText(LogText(logText));
}

}  // namespace tallyo
