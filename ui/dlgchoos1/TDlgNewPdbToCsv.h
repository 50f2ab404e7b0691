#pragma once

#include <QDialog>

#include <memory>

#include "ui/file_chooser.h"

class QLineEdit;
class QPushButton;
namespace Ui {
class TDlgNewPdbToCsv;
}

namespace tallyo {

// "New PDB to CSV Project": collects the name, description, PDB and CSV files
// of a new kind "2" project. It checks nothing.
class TDlgNewPdbToCsv : public QDialog {
  Q_OBJECT

 public:
  explicit TDlgNewPdbToCsv(QWidget* parent = nullptr);
  ~TDlgNewPdbToCsv() override;

  QLineEdit *EditName, *EditDescription, *EditPDB, *EditCSV;
  QPushButton *OKBtn, *CancelBtn, *BtnChoosePDB, *BtnChooseCSV;

  FileChooser& OpenDialog1() { return openDialog1_; }
  FileChooser& SaveDialog1() { return saveDialog1_; }

 public slots:
  void BtnChoosePDBClick();
  void BtnChooseCSVClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TDlgNewPdbToCsv> ui_;
  FileChooser openDialog1_;
  FileChooser saveDialog1_;
};

}  // namespace tallyo
