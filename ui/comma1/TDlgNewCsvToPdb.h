#pragma once

#include <QDialog>

#include <memory>

#include "ui/file_chooser.h"

class QLineEdit;
class QPushButton;
namespace Ui {
class TDlgNewCsvToPdb;
}

namespace tallyo {

// "New CSV to PDB Project": collects the name, description, CSV and PDB files
// and Palm database name of a new kind "1" project. It checks nothing.
class TDlgNewCsvToPdb : public QDialog {
  Q_OBJECT

 public:
  explicit TDlgNewCsvToPdb(QWidget* parent = nullptr);
  ~TDlgNewCsvToPdb() override;

  QLineEdit *EditName, *EditDescription, *EditCSV, *EditPDB, *EditPalmName;
  QPushButton *OKBtn, *CancelBtn, *BtnChooseCSV, *BtnChoosePDB;

  FileChooser& OpenDialog1() { return openDialog1_; }
  FileChooser& SaveDialog1() { return saveDialog1_; }

 public slots:
  void BtnChooseCSVClick();
  void BtnChoosePDBClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TDlgNewCsvToPdb> ui_;
  FileChooser openDialog1_;
  FileChooser saveDialog1_;
};

}  // namespace tallyo
