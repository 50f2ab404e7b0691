#pragma once

#include <QString>

#include <memory>

#include "core/ports/user_interface.h"
#include "ui/form_dialog.h"

class QCloseEvent;
class QShowEvent;
namespace Ui {
class TprogDlg;
}

namespace tallyo {

// "Conversion in Progress": shown without blocking while a convertor or an
// external program runs. Three panels lie on top of each other (Panel3
// uppermost, then Panel2, then Panel1); the one that says what is under way
// is shown. The user cannot close the window; Cancel (or Escape) asks the
// run to stop. During a run of several projects a line below the panels
// says which one runs.
class TprogDlg : public FormDialog {
  Q_OBJECT

 public:
  explicit TprogDlg(QWidget* parent = nullptr);
  ~TprogDlg() override;

  // Shows the panel of `panel` and hides the others, setting Panel3, then
  // Panel2, then Panel1.
  void ShowPanel(UserInterface::ProgressPanel panel);

  // The line below the panels; the empty text clears it.
  void SetNote(const QString& text);

  // Whether Cancel or Escape was pressed since the last ResetCancel.
  bool CancelRequested() const { return cancelRequested_; }
  // Forgets a press and makes Cancel pressable again; each run starts so.
  void ResetCancel();

  // Escape lands here: it asks the run to stop; the window stays until the
  // run has ended.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Asks the window manager for a title bar without buttons, and takes the
  // focus, so that Escape reaches Cancel.
  void showEvent(QShowEvent* event) override;

 private:
  void RequestCancel();

  std::unique_ptr<Ui::TprogDlg> ui_;
  bool cancelRequested_ = false;
};

}  // namespace tallyo
