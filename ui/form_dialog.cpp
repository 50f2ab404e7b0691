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
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
    button->setAccessibleName(WithoutMnemonic(button->text()));
  }
}

QString FormDialog::EditCaption() {
  return QStringLiteral("Edit Project");
}

QString FormDialog::WithoutMnemonic(const QString& text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
        plain += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    plain += text[i];
  }
  return plain;
}

void FormDialog::Describe(QLabel* label, QWidget* buddy, QWidget* field) {
  label->setBuddy(buddy);
  (field != nullptr ? field : buddy)->setAccessibleName(WithoutMnemonic(label->text()));
}

void FormDialog::BecomeEditor(std::initializer_list<QWidget*> controls) {
  setWindowTitle(EditCaption());
  QWidget* previous = nullptr;
  for (QWidget* control : controls) {
    if (previous != nullptr) {
      setTabOrder(previous, control);
    }
    previous = control;
  }
  if (controls.size() > 0) {
    (*controls.begin())->setFocus();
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
  // The flags ask for a title bar without minimise and maximise in the
  // Motif hints, which most window managers follow. Some (Openbox, for one)
  // take those buttons from the window's type alone and give every dialog
  // both; a toolbar-like window gets neither there, and keeps its close
  // box. The type is set once the window exists and before it is mapped,
  // when it is still read. A dialog that asks for either button keeps the
  // dialog type. A modal show sets the window's type back to a dialog's, so
  // the type is asked for again at every show, not only the first.
  const bool growButtons =
      windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
  if (!growButtons) {
    setAttribute(Qt::WA_X11NetWmWindowTypeToolBar, false);
    setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
  }
  QDialog::showEvent(event);
  if (!growButtons) {
    // Such a window is not given the focus on its own.
    activateWindow();
  }
}

}  // namespace tallyo
