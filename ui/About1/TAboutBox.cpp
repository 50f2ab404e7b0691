#include "ui/About1/TAboutBox.h"

#include <QCloseEvent>

#include "core/version.h"
#include "ui/program_icon.h"
#include "ui_TAboutBox.h"

namespace tallyo {

TAboutBox::TAboutBox(QWidget* parent) : FormDialog(parent), ui_(std::make_unique<Ui::TAboutBox>()) {
  ui_->setupUi(this);
  ui_->Image1->setPixmap(ProgramIcon());
  // The version is the build's, before the labels are sized to their texts.
  ui_->Version->setText(
      QString::fromLatin1(kVersionText.data(), static_cast<qsizetype>(kVersionText.size())));
  FinishForm();

  AnswerWith(ui_->OKButton);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::reject() {}

void TAboutBox::closeEvent(QCloseEvent* event) {
  // The close box still closes the box, although Escape does not.
  event->accept();
  done(QDialog::Rejected);
}

}  // namespace tallyo
