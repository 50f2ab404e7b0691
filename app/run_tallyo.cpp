#include "app/run_tallyo.h"

#include "app/window_set.h"
#include "ui/comma1/TForm1.h"
#include "ui/qt_user_interface.h"

namespace tallyo {

int RunTallyo(TallyoApplication& application, FileSystem& files, ProgramLauncher& launcher,
              const ProgramPlace& place) {
  WindowSet windows;
  QtUserInterface ui(windows);
  if (!windows.CreateAll(files, launcher, ui, place)) {
    return 0;
  }
  application.SetMainWindow(windows.Form1);
  windows.Form1->show();
  application.exec();
  application.SetMainWindow(nullptr);
  return 0;
}

}  // namespace tallyo
