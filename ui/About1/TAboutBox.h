#pragma once

#include <memory>

#include "ui/form_dialog.h"

class QCloseEvent;
namespace Ui {
class TAboutBox;
}

namespace tallyo {

// The About box: program name, version, copyright and feedback address.
// OK, Enter and the close box close it; Escape does not, as it has no cancel
// button.
class TAboutBox : public FormDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);
  ~TAboutBox() override;

  // Escape lands here; the box stays open.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::TAboutBox> ui_;
};

}  // namespace tallyo
