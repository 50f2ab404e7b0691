/*
 * Carries out one command-line request and answers its exit code. Requests that need no project
 * list go straight to the console code; listing and converting first settle the working folder,
 * then the lock, then the list file itself. The lock is a local object, so it stays held through
 * the whole request and is let go on return.
 */
#include "app/run_command_line.h"

#include <QCoreApplication>

#include <iostream>
#include <memory>
#include <string>

#include "app/list_lock.h"
#include "app/save_leftovers.h"
#include "app/working_folder.h"
#include "core/app_dir.h"
#include "core/console_commands.h"
#include "core/fixed_names.h"
#include "core/program_place.h"
#include "platform/platform.h"

namespace tallyo {

int RunCommandLine(const CommandLineRequest& request, int& argc, char** argv) {
  using Action = CommandLineRequest::Action;
  const std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
  const std::unique_ptr<ProgramLauncher> launcher = platform::MakeProgramLauncher();
  const PathStyle style = platform::OwnPathStyle();
  const std::string programName = "tallyo";
  // These requests end here with an empty place and list name, before any lock is tried or folder
  // chosen.
  if (request.action != Action::List && request.action != Action::Convert) {
    ConsoleServices none{*files, *launcher, ProgramPlace{}, std::string(), {}};
    return RunConsoleRequest(request, programName, none, std::cout, std::cerr);
  }

  // No widget in this mode: the application object only names the program,
  // as the window program does, so that both find the same working folder.
  QCoreApplication application(argc, argv);
  // Must come before UserDataFolder, which builds its path from this name.
  QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  const std::string appDir = AppDirOf(platform::ExecutablePath(), style);
  const ProgramPlace place{appDir, style, ChooseWorkingFolder(appDir, UserDataFolder())};
  const std::string listFile = place.InWorkingFolder(kListFileName);

  ListLock lock(listFile);
  ListLock::State state = lock.Acquire();
  if (state == ListLock::State::Unverifiable) {
    if (!request.takeLock) {
      std::cerr << lock.Explanation() << '\n' << kTakeOverHint << '\n' << std::flush;
      return kExitUsage;
    }
    // TakeOver ends in a fresh Acquire, so it can also answer HeldElsewhere or Unavailable; the
    // switch below handles those.
    state = lock.TakeOver();
    if (state == ListLock::State::Unverifiable) {
      std::cerr << NotTakenOverMessage(lock.LockFileName()) << '\n' << std::flush;
      return kExitUsage;
    }
  }
  switch (state) {
    case ListLock::State::HeldElsewhere:
      std::cerr << AlreadyRunningMessage(listFile) << '\n' << std::flush;
      return kExitUsage;
    case ListLock::State::Held:
      // Both steps change files beside the list, so they need the lock; a list adopted here is
      // already in place when the request runs.
      RemoveSaveLeftovers(*files, listFile);
      if (const std::string notice = AdoptListBesideProgram(*files, place); !notice.empty()) {
        std::cerr << notice << '\n' << std::flush;
      }
      break;
    // Unverifiable has returned above; only Unavailable arrives here, and the request runs without
    // a lock.
    case ListLock::State::Unverifiable:
    case ListLock::State::Unavailable:
      // A list that can be read can still be listed and converted.
      break;
  }

  platform::NoteInterrupts();
  ConsoleServices services{*files, *launcher, place, listFile, &platform::Interrupted};
  return RunConsoleRequest(request, programName, services, std::cout, std::cerr);
}

}  // namespace tallyo
