#pragma once

#include <QString>

#include <memory>

#include "ui/file_chooser.h"
#include "ui/form_dialog.h"

namespace Ui {
class TDlgNewCsvToPdb;
}

namespace tallyo {

// "New CSV to PDB Project": collects the name, description, CSV and PDB files
// and Palm database name of a new kind "1" project. It checks nothing.
class TDlgNewCsvToPdb : public FormDialog {
  Q_OBJECT

 public:
  // The fields' texts, whole and untrimmed.
  struct Fields {
    QString name;         // EditName
    QString description;  // EditDescription
    QString csvFile;      // EditCSV
    QString pdbFile;      // EditPDB
    QString palmName;     // EditPalmName
  };

  explicit TDlgNewCsvToPdb(QWidget* parent = nullptr);
  ~TDlgNewCsvToPdb() override;

  Fields Entered() const;
  // Makes this dialog the editor of a stored project: captioned "Edit
  // Project", its fields filled from `fields`, the fields first in the Tab
  // order and OK last. A New dialog is never made an editor.
  void EditProject(const Fields& fields);
  // A CSV file handed to the program: it becomes the CSV file, with the PDB
  // file and the Palm database name proposed from it.
  void TakeCsvFile(const QString& csvFile);

  FileChooser& OpenDialog1() { return openDialog1_; }
  FileChooser& SaveDialog1() { return saveDialog1_; }

 public slots:
  void BtnChooseCSVClick();
  void BtnChoosePDBClick();

 private:
  void Fill(const Fields& fields);
  // After the CSV file was chosen: empty fields get the names proposed from
  // it, and the PDB chooser starts beside it.
  void ProposeFromCsv();

  std::unique_ptr<Ui::TDlgNewCsvToPdb> ui_;
  FileChooser openDialog1_;
  FileChooser saveDialog1_;
};

}  // namespace tallyo
