#pragma once

#include <QDialog>

#include <memory>

#include "ui/file_chooser.h"

class QLineEdit;
class QPushButton;
namespace Ui {
class TDlgNewBat;
}

namespace tallyo {

// "New Batch Caller": collects the name, description, program and two
// arguments of a new kind "3" project. Its three browse buttons share one
// chooser, so each opens with the file chosen last for any of the fields.
class TDlgNewBat : public QDialog {
  Q_OBJECT

 public:
  explicit TDlgNewBat(QWidget* parent = nullptr);
  ~TDlgNewBat() override;

  QLineEdit *EditName, *EditDescription, *EditCONV, *EditArg1, *EditArg2, *EditPalmName;
  QPushButton *OKBtn, *CancelBtn, *BtnChooseCONV, *BtnChooseArg1, *BtnChooseArg2;

  FileChooser& OpenDialog1() { return openDialog1_; }

 public slots:
  void BtnChooseCONVClick();
  void BtnChooseArg1Click();
  void BtnChooseArg2Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TDlgNewBat> ui_;
  FileChooser openDialog1_;
};

}  // namespace tallyo
