#include "app/run_tallyo.h"

#include "app/list_lock.h"
#include "app/save_leftovers.h"
#include "app/window_set.h"
#include "app/working_folder.h"
#include "core/fixed_names.h"
#include "ui/comma1/TForm1.h"
#include "ui/message_boxes.h"
#include "ui/qt_user_interface.h"

namespace tallyo {

int RunTallyo(TallyoApplication& application, FileSystem& files, ProgramLauncher& launcher,
              const ProgramPlace& place) {
  // Two processes on one list would each save over the other's projects.
  const std::string listFile = place.InWorkingFolder(kListFileName);
  ListLock lock(listFile);
  switch (lock.Acquire()) {
    case ListLock::State::HeldElsewhere:
      ShowPlainMessage(nullptr, AlreadyRunningMessage(listFile));
      return 0;
    case ListLock::State::Held:
      RemoveSaveLeftovers(place.workingFolder);
      if (const std::string notice = AdoptListBesideProgram(files, place); !notice.empty()) {
        ShowPlainMessage(nullptr, notice);
      }
      break;
    case ListLock::State::Unavailable:
      // Where no lock can be made, no list can be saved either; the saves
      // say so when they fail.
      break;
  }

  WindowSet windows;
  QtUserInterface ui(windows);
  if (!windows.CreateAll(files, launcher, ui, place)) {
    return 0;
  }
  windows.Form1->show();
  application.exec();
  return 0;
}

}  // namespace tallyo
