#pragma once

#include <memory>

#include "core/ports/user_interface.h"
#include "ui/form_dialog.h"

class QCloseEvent;
namespace Ui {
class TprogDlg;
}

namespace tallyo {

// "Conversion in Progress": shown without blocking while a convertor or an
// external program runs. Three panels lie on top of each other (Panel3
// uppermost, then Panel2, then Panel1); the one that says what is under way
// is shown. The user cannot close the window.
class TprogDlg : public FormDialog {
  Q_OBJECT

 public:
  explicit TprogDlg(QWidget* parent = nullptr);
  ~TprogDlg() override;

  // Shows the panel of `panel` and hides the others, setting Panel3, then
  // Panel2, then Panel1.
  void ShowPanel(UserInterface::ProgressPanel panel);

  // Escape lands here; the window stays.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::TprogDlg> ui_;
};

}  // namespace tallyo
