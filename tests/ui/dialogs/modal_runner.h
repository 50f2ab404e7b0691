#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tallyo::testing {

// The result RunModal gives when the action left the dialog open.
inline constexpr int kLeftOpen = 99;

// Shows `dialog` modally with exec() and, once its event loop runs, calls
// `act` with the active modal widget, once the dialog is the active window. A dialog the action did
// not close is closed with kLeftOpen, so that a failing test ends instead of waiting.
inline int RunModal(QDialog& dialog, const std::function<void(QWidget*)>& act) {
  QTimer::singleShot(0, &dialog, [&dialog, &act] {
    // Keys go to the focused control, which exists once the window is active.
    (void)QTest::qWaitForWindowActive(&dialog);
    QWidget* modal = QApplication::activeModalWidget();
    act(modal);
    if (dialog.isVisible()) {
      dialog.done(kLeftOpen);
    }
  });
  return dialog.exec();
}

}  // namespace tallyo::testing
