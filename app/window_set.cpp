#include "app/window_set.h"

#include <exception>

#include "ui/About1/TAboutBox.h"
#include "ui/DlgNewBat/TDlgNewBat.h"
#include "ui/ErrDlg/TConvErrorDialog.h"
#include "ui/comma1/TDlgNewCsvToPdb.h"
#include "ui/comma1/TForm1.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"
#include "ui/inprogDlg/TprogDlg.h"
#include "ui/message_boxes.h"

namespace tallyo {

struct WindowSet::Owned {
  // Declared in the order of creation, so that they are destroyed in reverse.
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TDlgNewPdbToCsv> dlgNewPdbToCsv;
  std::unique_ptr<TAboutBox> aboutBox;
  std::unique_ptr<TDlgNewCsvToPdb> dlgNewCsvToPdb;
  std::unique_ptr<TConvErrorDialog> convErrorDialog;
  std::unique_ptr<TprogDlg> progDlg;
  std::unique_ptr<TDlgNewBat> dlgNewBat;
};

WindowSet::WindowSet() : owned_(std::make_unique<Owned>()) {}

WindowSet::~WindowSet() {
  // The references go first, so that nothing reaches a window being destroyed.
  Form1 = nullptr;
  DlgNewPdbToCsv = nullptr;
  AboutBox = nullptr;
  DlgNewCsvToPdb = nullptr;
  ConvErrorDialog = nullptr;
  progDlg = nullptr;
  DlgNewBat = nullptr;
  owned_.reset();
}

namespace {

// Creates one window into its owner and sets its reference once it is complete.
template <typename Window, typename Make>
void Create(const WindowSet::CreationHook& hook, std::string_view name,
            std::unique_ptr<Window>& owner, Window*& reference, Make make) {
  if (hook) {
    hook(name);
  }
  owner = make();
  reference = owner.get();
}

}  // namespace

bool WindowSet::CreateAll(FileSystem& files, ProgramLauncher& launcher, UserInterface& ui,
                          const ProgramPlace& place, const CreationHook& hook) {
  try {
    Create(hook, "Form1", owned_->form1, Form1, [&] {
      auto form = std::make_unique<TForm1>(*this, files, launcher, ui, place);
      try {
        form->FormCreate();
      } catch (const std::exception& error) {
        // The rest of FormCreate is skipped; the window itself is complete.
        ShowErrorBox(nullptr, error.what());
      }
      return form;
    });
    Create(hook, "DlgNewPdbToCsv", owned_->dlgNewPdbToCsv, DlgNewPdbToCsv,
           [] { return std::make_unique<TDlgNewPdbToCsv>(); });
    Create(hook, "AboutBox", owned_->aboutBox, AboutBox,
           [] { return std::make_unique<TAboutBox>(); });
    Create(hook, "DlgNewCsvToPdb", owned_->dlgNewCsvToPdb, DlgNewCsvToPdb,
           [] { return std::make_unique<TDlgNewCsvToPdb>(); });
    // The two windows of a run belong to the main window: they stand over it
    // and never outlive it.
    Create(hook, "ConvErrorDialog", owned_->convErrorDialog, ConvErrorDialog,
           [this] { return std::make_unique<TConvErrorDialog>(Form1); });
    Create(hook, "progDlg", owned_->progDlg, progDlg,
           [this] { return std::make_unique<TprogDlg>(Form1); });
    Create(hook, "DlgNewBat", owned_->dlgNewBat, DlgNewBat,
           [] { return std::make_unique<TDlgNewBat>(); });
  } catch (const std::exception& error) {
    ShowErrorBox(nullptr, error.what());
    return false;
  }
  return true;
}

}  // namespace tallyo
