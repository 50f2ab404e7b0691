#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/app_dir.h"
#include "core/ports/file_system.h"
#include "core/ports/program_launcher.h"
#include "core/ports/user_interface.h"

namespace tallyo {

class TForm1;
class TDlgNewPdbToCsv;
class TAboutBox;
class TDlgNewCsvToPdb;
class TConvErrorDialog;
class TprogDlg;
class TDlgNewBat;

// What the main window works with: the machine's files and programs, the
// user port, and the program's own directory with its path style.
struct ProgramServices {
  FileSystem& files;
  ProgramLauncher& launcher;
  UserInterface& ui;
  std::string appDir;
  PathStyle pathStyle;
};

// The program's seven windows, each a single instance that lives until the
// set is destroyed. A reference is empty until its window is complete.
class WindowSet {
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
  // the other references are still empty. A failure in FormCreate is shown in
  // the error box and ends FormCreate only. A failure to create a window is
  // shown in the error box and no further window is created; the answer is
  // then false.
  bool CreateAll(const ProgramServices& services, const CreationHook& hook = {});

  TForm1* Form1 = nullptr;
  TDlgNewPdbToCsv* DlgNewPdbToCsv = nullptr;
  TAboutBox* AboutBox = nullptr;
  TDlgNewCsvToPdb* DlgNewCsvToPdb = nullptr;
  TConvErrorDialog* ConvErrorDialog = nullptr;
  TprogDlg* progDlg = nullptr;
  TDlgNewBat* DlgNewBat = nullptr;

 private:
  // Owns the windows; they are released in the reverse order of creation.
  struct Owned;
  std::unique_ptr<Owned> owned_;
};

}  // namespace tallyo
