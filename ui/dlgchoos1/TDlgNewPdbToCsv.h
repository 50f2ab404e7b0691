#pragma once

#include <QString>

#include <memory>

#include "ui/file_chooser.h"
#include "ui/form_dialog.h"

namespace Ui {
class TDlgNewPdbToCsv;
}

namespace tallyo {

// "New PDB to CSV Project": collects the name, description, PDB and CSV files
// of a new kind "2" project. It checks nothing.
class TDlgNewPdbToCsv : public FormDialog {
  Q_OBJECT

 public:
  // The fields' texts, whole and untrimmed.
  struct Fields {
    QString name;         // EditName
    QString description;  // EditDescription
    QString pdbFile;      // EditPDB
    QString csvFile;      // EditCSV
  };

  explicit TDlgNewPdbToCsv(QWidget* parent = nullptr);
  ~TDlgNewPdbToCsv() override;

  Fields Entered() const;
  // Makes this dialog the editor of a stored project: captioned "Edit
  // Project", its fields filled from `fields`, the fields first in the Tab
  // order and OK last. A New dialog is never made an editor.
  void EditProject(const Fields& fields);
  // A PDB file handed to the program: it becomes the PDB file, with the CSV
  // file proposed beside it.
  void TakePdbFile(const QString& pdbFile);

  FileChooser& OpenDialog1() { return openDialog1_; }
  FileChooser& SaveDialog1() { return saveDialog1_; }

 public slots:
  void BtnChoosePDBClick();
  void BtnChooseCSVClick();

 private:
  void Fill(const Fields& fields);
  // After the PDB file was chosen: an empty CSV field gets the file proposed
  // beside it, and the CSV chooser starts there.
  void ProposeFromPdb();

  std::unique_ptr<Ui::TDlgNewPdbToCsv> ui_;
  FileChooser openDialog1_;
  FileChooser saveDialog1_;
};

}  // namespace tallyo
