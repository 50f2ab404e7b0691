#include "ui/tallyo_application.h"

#include <exception>

#include "ui/comma1/TForm1.h"
#include "ui/message_boxes.h"
#include "ui/program_icon.h"
#include "ui/qt_user_interface.h"
#include "ui/window_set.h"

namespace tallyo {

TallyoApplication::TallyoApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Only the name: a display name would be appended to every window title.
  setApplicationName(QString::fromLatin1(kApplicationTitle));
  // Every window, message box and file chooser shows the program's icon.
  setWindowIcon(ProgramWindowIcon());
}

bool TallyoApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowErrorBox(mainWindow_, error.what());
    return true;
  }
}

int RunTallyo(TallyoApplication& application, const StartupEnvironment& environment) {
  WindowSet windows;
  QtUserInterface ui(windows);
  const ProgramServices services{environment.files, environment.launcher, ui, environment.appDir,
                                 environment.pathStyle};
  if (!windows.CreateAll(services)) {
    return 0;
  }
  application.SetMainWindow(windows.Form1);
  windows.Form1->show();
  application.exec();
  application.SetMainWindow(nullptr);
  return 0;
}

}  // namespace tallyo
