#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "core/ports/file_system.h"
#include "core/ports/program_launcher.h"
#include "core/ports/user_interface.h"
#include "core/program_place.h"
#include "ui/window_references.h"

namespace tallyo {

// The program's seven windows, each a single instance that lives until the
// set is destroyed. A reference is empty until its window is complete.
class WindowSet : public WindowReferences {
 public:
  // Runs before each window is created, with the window's reference name;
  // whatever it throws counts as a failure to create that window.
  using CreationHook = std::function<void(std::string_view referenceName)>;

  WindowSet();
  ~WindowSet();
  WindowSet(const WindowSet&) = delete;
  WindowSet& operator=(const WindowSet&) = delete;

  // Creates the windows once, in this order, each complete before the next
  // begins; the main window's FormCreate runs as part of its creation, while
  // the other references are still empty. The main window works with the
  // machine's files and programs, the user port and the program's place. A
  // failure in FormCreate is shown in the error box and ends FormCreate
  // only. A failure to create a window is shown in the error box and no
  // further window is created; the answer is then false.
  bool CreateAll(FileSystem& files, ProgramLauncher& launcher, UserInterface& ui,
                 const ProgramPlace& place, const CreationHook& hook = {});

 private:
  // Owns the windows; they are released in the reverse order of creation.
  struct Owned;
  std::unique_ptr<Owned> owned_;
};

}  // namespace tallyo
