#pragma once

#include <QDialog>

#include <memory>

class QFrame;
namespace Ui {
class TprogDlg;
}

namespace tallyo {

// "Conversion in Progress": shown without blocking while a convertor or an
// external program runs. Three panels lie on top of each other (Panel3
// uppermost, then Panel2, then Panel1); the caller shows the one that says
// what is under way. The user cannot close the window.
class TprogDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TprogDlg(QWidget* parent = nullptr);
  ~TprogDlg() override;

  QFrame *Panel1, *Panel2, *Panel3;

  // Escape lands here; the window stays.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::TprogDlg> ui_;
};

}  // namespace tallyo
