#pragma once

#include <QApplication>

class QWidget;

namespace tallyo {

// The application object: named "Tallyo" from the start, and the place where
// an error escaping any event handler ends up. It is shown in the error box
// and the program goes on.
class TallyoApplication : public QApplication {
  Q_OBJECT

 public:
  TallyoApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // The window the error box stands over; none before the main window exists.
  void SetMainWindow(QWidget* window) { mainWindow_ = window; }

 private:
  QWidget* mainWindow_ = nullptr;
};

}  // namespace tallyo
