#include "ui/inprogDlg/TprogDlg.h"

#include <QCloseEvent>

#include "ui/dialog_look.h"
#include "ui/inprogDlg/progress_pictures.h"
#include "ui_TprogDlg.h"

namespace tallyo {

TprogDlg::TprogDlg(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TprogDlg>()) {
  ui_->setupUi(this);
  // A title bar without any buttons: the window goes away only when the run ends.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFont(StandardDialogFont());

  QFont captionFont = StandardDialogFont();
  captionFont.setPixelSize(16);
  captionFont.setBold(true);
  captionFont.setItalic(true);
  for (QLabel* label : {ui_->Label1, ui_->Label2, ui_->Label3, ui_->Label4, ui_->LabelWaiting}) {
    label->setFont(captionFont);
  }
  const QPixmap jfile = JFilePicture();
  const QPixmap csv = CsvPicture();
  ui_->Image1->setPixmap(jfile);
  ui_->Image3->setPixmap(jfile);
  ui_->Image2->setPixmap(csv);
  ui_->Image4->setPixmap(csv);
  ApplyFormLook(this);

  Panel1 = ui_->Panel1;
  Panel2 = ui_->Panel2;
  Panel3 = ui_->Panel3;
}

TprogDlg::~TprogDlg() = default;

void TprogDlg::reject() {}

void TprogDlg::showEvent(QShowEvent* event) {
  CentreOnScreen(this);
  QDialog::showEvent(event);
}

void TprogDlg::closeEvent(QCloseEvent* event) {
  event->ignore();
}

}  // namespace tallyo
