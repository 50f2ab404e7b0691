#include "app/run_tallyo.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "app/list_lock.h"
#include "app/save_leftovers.h"
#include "app/window_set.h"
#include "app/working_folder.h"
#include "core/fixed_names.h"
#include "core/folder_opener.h"
#include "ui/comma1/TForm1.h"
#include "ui/connect_handler.h"
#include "ui/local_text.h"
#include "ui/message_boxes.h"
#include "ui/qt_user_interface.h"

namespace tallyo {

int RunTallyo(TallyoApplication& application, FileSystem& files, ProgramLauncher& launcher,
              const ProgramPlace& place, const std::string& fileToOpen,
              const std::string& folderOpener) {
  // Two processes on one list would each save over the other's projects.
  const std::string listFile = place.InWorkingFolder(kListFileName);
  ListLock lock(listFile);
  ListLock::State state = lock.Acquire();
  if (state == ListLock::State::Unverifiable) {
    // Only the user can know that no Tallyo elsewhere uses the list.
    if (!AskQuestion(nullptr, lock.Explanation() + "\n\n" + kTakeOverQuestion)) {
      return 0;
    }
    state = lock.TakeOver();
    if (state == ListLock::State::Unverifiable) {
      ShowPlainMessage(nullptr, NotTakenOverMessage(lock.LockFileName()));
      return 0;
    }
  }
  switch (state) {
    case ListLock::State::HeldElsewhere:
      ShowPlainMessage(nullptr, AlreadyRunningMessage(listFile));
      return 0;
    case ListLock::State::Held:
      RemoveSaveLeftovers(files, listFile);
      if (const std::string notice = AdoptListBesideProgram(files, place); !notice.empty()) {
        ShowPlainMessage(nullptr, notice);
      }
      break;
    case ListLock::State::Unverifiable:
    case ListLock::State::Unavailable:
      // No lock could be made (a full disk, a folder the user cannot
      // write): each save tries again first, below.
      break;
  }

  WindowSet windows;
  QtUserInterface ui(windows);
  if (!windows.CreateAll(files, launcher, ui, place)) {
    return 0;
  }
  // Until the lock is held, a save takes it first, and one that finds the
  // list taken by another Tallyo meanwhile is refused.
  windows.Form1->List().SetSaveGuard([&lock, listFile] { TakeLockBeforeSave(lock, listFile); });
  if (!folderOpener.empty()) {
    // Qt's own service counts an opener that failed as a success; this one
    // asks the opener how it ended.
    windows.Form1->SetFolderOpener([&launcher, &ui, folderOpener](const QString& folder) {
      return OpenFolderWith(launcher, ui, folderOpener, LocalBytes(folder));
    });
  }
  windows.Form1->show();
  if (!fileToOpen.empty()) {
    // A path as a drop gives it: whole, whatever the current folder of the
    // runs to come.
    const QString path =
        QDir::toNativeSeparators(QFileInfo(LocalText(fileToOpen)).absoluteFilePath());
    TForm1* form = windows.Form1;
    QTimer::singleShot(0, form,
                       [form, path] { RunHandler(form, [&] { form->OpenDroppedFile(path); }); });
  }
  application.exec();
  return 0;
}

}  // namespace tallyo
