#pragma once

#include <QString>

#include <memory>

#include "ui/file_chooser.h"
#include "ui/form_dialog.h"

namespace Ui {
class TDlgNewBat;
}

namespace tallyo {

// "New Batch Caller": collects the name, description, program and two
// arguments of a new kind "3" project. Its three browse buttons share one
// chooser, so each opens with the file chosen last for any of the fields.
class TDlgNewBat : public FormDialog {
  Q_OBJECT

 public:
  // The texts of the fields a project is made from, whole and untrimmed. The
  // hidden EditPalmName is not among them: nothing reads it.
  struct Fields {
    QString name;         // EditName
    QString description;  // EditDescription
    QString program;      // EditCONV
    QString argument1;    // EditArg1
    QString argument2;    // EditArg2
  };

  explicit TDlgNewBat(QWidget* parent = nullptr);
  ~TDlgNewBat() override;

  Fields Entered() const;
  // Makes this dialog the editor of a stored project: captioned "Edit
  // Project", its fields filled from `fields`, the fields first in the Tab
  // order and OK last. A New dialog is never made an editor.
  void EditProject(const Fields& fields);

  FileChooser& OpenDialog1() { return openDialog1_; }

 public slots:
  void BtnChooseCONVClick();
  void BtnChooseArg1Click();
  void BtnChooseArg2Click();

 private:
  void Fill(const Fields& fields);

  std::unique_ptr<Ui::TDlgNewBat> ui_;
  FileChooser openDialog1_;
};

}  // namespace tallyo
