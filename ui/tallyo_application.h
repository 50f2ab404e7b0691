#pragma once

#include <QApplication>

#include <string>

#include "core/app_dir.h"
#include "core/ports/file_system.h"
#include "core/ports/program_launcher.h"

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

// What start-up is given from the machine.
struct StartupEnvironment {
  FileSystem& files;
  ProgramLauncher& launcher;
  std::string appDir;
  PathStyle pathStyle;
};

// Creates the window set and, when every window could be created, shows the
// main window and runs the event loop until it is closed. Always answers 0,
// the program's exit code.
int RunTallyo(TallyoApplication& application, const StartupEnvironment& environment);

}  // namespace tallyo
