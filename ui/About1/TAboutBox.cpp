#include "ui/About1/TAboutBox.h"

#include <QCloseEvent>

#include "ui/dialog_look.h"
#include "ui/program_icon.h"
#include "ui_TAboutBox.h"

namespace tallyo {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TAboutBox>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  ui_->Image1->setPixmap(ProgramIcon());
  ApplyFormLook(this);

  ProductName = ui_->ProductName;
  Version = ui_->Version;
  Copyright = ui_->Copyright;
  Comments = ui_->Comments;
  OKButton = ui_->OKButton;

  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::reject() {}

void TAboutBox::showEvent(QShowEvent* event) {
  CentreOnScreen(this);
  QDialog::showEvent(event);
}

void TAboutBox::closeEvent(QCloseEvent* event) {
  // The close box still closes the box, although Escape does not.
  event->accept();
  done(QDialog::Rejected);
}

}  // namespace tallyo
