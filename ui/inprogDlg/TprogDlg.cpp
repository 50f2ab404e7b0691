#include "ui/inprogDlg/TprogDlg.h"

#include <QCloseEvent>
#include <QShowEvent>

#include "ui/dialog_look.h"
#include "ui/inprogDlg/progress_pictures.h"
#include "ui/user_input_drop.h"
#include "ui_TprogDlg.h"

namespace tallyo {

// A title bar without any buttons: the window goes away only when the run ends.
TprogDlg::TprogDlg(QWidget* parent)
    : FormDialog(parent, TitleBar::NoButtons), ui_(std::make_unique<Ui::TprogDlg>()) {
  ui_->setupUi(this);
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
  FinishForm();
  // A long project name is cut at the label's end rather than widening it.
  ui_->BatchNote->setFixedWidth(ui_->BatchNote->width());
  connect(ui_->CancelBtn, &QPushButton::clicked, this, &TprogDlg::RequestCancel);
  UserInputDrop::LetThrough(ui_->CancelBtn);
}

TprogDlg::~TprogDlg() = default;

void TprogDlg::ShowPanel(UserInterface::ProgressPanel panel) {
  using Panel = UserInterface::ProgressPanel;
  ui_->Panel3->setVisible(panel == Panel::WaitingForExternal);
  ui_->Panel2->setVisible(panel == Panel::Importing);
  ui_->Panel1->setVisible(panel == Panel::Exporting);
}

void TprogDlg::SetNote(const QString& text) {
  ui_->BatchNote->setText(text);
}

void TprogDlg::ResetCancel() {
  cancelRequested_ = false;
  ui_->CancelBtn->setEnabled(true);
}

void TprogDlg::RequestCancel() {
  cancelRequested_ = true;
  // One press is enough; the button says so by giving way.
  ui_->CancelBtn->setEnabled(false);
}

void TprogDlg::reject() {
  RequestCancel();
}

void TprogDlg::closeEvent(QCloseEvent* event) {
  event->ignore();
}

void TprogDlg::showEvent(QShowEvent* event) {
  // The flags already say "a title and no buttons" in the Motif hints, which
  // most window managers follow. Some (Openbox, for one) take the buttons
  // from the window's type alone and give every dialog minimise and
  // maximise; a toolbar-like window gets neither there. The type is set
  // once the window exists and before it is mapped, when it is still read.
  setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
  FormDialog::showEvent(event);
  // Such a window is not given the focus on its own.
  activateWindow();
}

}  // namespace tallyo
