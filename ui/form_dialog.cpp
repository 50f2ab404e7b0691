#include "ui/form_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include "ui/dialog_look.h"

namespace tallyo {

namespace {

Qt::WindowFlags TitleBarFlags(FormDialog::TitleBar titleBar) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (titleBar == FormDialog::TitleBar::CloseBoxOnly) {
    flags |= Qt::WindowCloseButtonHint;
  }
  return flags;
}

}  // namespace

FormDialog::FormDialog(QWidget* parent, TitleBar titleBar)
    : QDialog(parent, TitleBarFlags(titleBar)) {}

void FormDialog::FinishForm() {
  setFont(StandardDialogFont());
  setFixedSize(size());
  for (QLabel* label : findChildren<QLabel*>()) {
    if (!label->wordWrap() && !label->text().isEmpty()) {
      label->adjustSize();
    }
  }
}

void FormDialog::AnswerWith(QAbstractButton* ok, QAbstractButton* cancel) {
  connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
  if (cancel != nullptr) {
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
  }
}

void FormDialog::FillWhole(QLineEdit* field, const QString& text) {
  field->setMaxLength(std::max(field->maxLength(), static_cast<int>(text.size())));
  field->setText(text);
}

void FormDialog::showEvent(QShowEvent* event) {
  CentreOnScreen(this);
  QDialog::showEvent(event);
}

}  // namespace tallyo
