#include "ui/dialog_look.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace tallyo {

QFont StandardDialogFont() {
#ifdef Q_OS_WIN
  QFont font(QStringLiteral("MS Sans Serif"));
#else
  QFont font(QStringLiteral("DejaVu Sans"));
#endif
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

void ApplyFormLook(QWidget* window) {
  window->setFont(StandardDialogFont());
  window->setFixedSize(window->size());
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->wordWrap() && !label->text().isEmpty()) {
      label->adjustSize();
    }
  }
}

void CentreOnScreen(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return;
  }
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

}  // namespace tallyo
