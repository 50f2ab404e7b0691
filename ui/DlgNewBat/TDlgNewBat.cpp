/*
 * Collects the texts of a project that calls an external program and hands them back unchecked
 * through Entered(). The constructor sets the length limits before any text is filled in and wires
 * the buttons; the browse handlers let openDialog1_ write into their own field. For a stored
 * project, EditProject() runs before the dialog is executed. Entered() is read after the user has
 * accepted, for new and edited projects alike.
 */
#include "ui/DlgNewBat/TDlgNewBat.h"

#include "core/fixed_names.h"
#include "ui/connect_handler.h"
#include "ui/file_filters.h"
#include "ui/single_line_text.h"
#include "ui_TDlgNewBat.h"

namespace tallyo {

TDlgNewBat::TDlgNewBat(QWidget* parent)
    : FormDialog(parent),
      ui_(std::make_unique<Ui::TDlgNewBat>()),
      openDialog1_(FileChooser::Kind::Open, ProgramFilter()) {
  ui_->setupUi(this);
  FinishForm();
  // Left over from an earlier form: nothing reads the Palm name here.
  ui_->Bevel1->hide();
  ui_->Label5->hide();
  ui_->EditPalmName->hide();
  KeepOnOneLine({ui_->EditName, ui_->EditDescription});

  // A description always fits a cell of the list file; the name and the
  // Palm name keep to their limits.
  ui_->EditDescription->setMaxLength(static_cast<int>(kMaxCellCharacters));
  ui_->EditName->setMaxLength(static_cast<int>(kMaxProjectNameCharacters));
  ui_->EditPalmName->setMaxLength(static_cast<int>(kMaxPalmNameCharacters));

  Describe(ui_->Label1, ui_->EditName);
  Describe(ui_->Label2, ui_->EditDescription);
  Describe(ui_->Label4, ui_->BtnChooseCONV, ui_->EditCONV);
  Describe(ui_->Label3, ui_->BtnChooseArg1, ui_->EditArg1);
  Describe(ui_->Label6, ui_->BtnChooseArg2, ui_->EditArg2);
  Describe(ui_->Label5, ui_->EditPalmName);

  AnswerWith(ui_->OKBtn, ui_->CancelBtn);
  ConnectHandler(ui_->BtnChooseCONV, &QPushButton::clicked, this, &TDlgNewBat::BtnChooseCONVClick);
  ConnectHandler(ui_->BtnChooseArg1, &QPushButton::clicked, this, &TDlgNewBat::BtnChooseArg1Click);
  ConnectHandler(ui_->BtnChooseArg2, &QPushButton::clicked, this, &TDlgNewBat::BtnChooseArg2Click);
}

TDlgNewBat::~TDlgNewBat() = default;

TDlgNewBat::Fields TDlgNewBat::Entered() const {
  // The values go by position, in the order Fields declares them. All five are QString, so a
  // swapped pair would still compile and store, say, the program as an argument.
  return {ui_->EditName->text(), ui_->EditDescription->text(), ui_->EditCONV->text(),
          ui_->EditArg1->text(), ui_->EditArg2->text()};
}

void TDlgNewBat::EditProject(const Fields& fields) {
  Fill(fields);
  BecomeEditor({ui_->EditName, ui_->EditDescription, ui_->BtnChooseCONV, ui_->BtnChooseArg1,
                ui_->BtnChooseArg2, ui_->CancelBtn, ui_->OKBtn});
}

void TDlgNewBat::Fill(const Fields& fields) {
  // A plain setText() on a line edit cuts the text at its maximum length, so a longer stored name
  // would be shortened just by opening the editor.
  FillWhole(ui_->EditName, fields.name);
  FillWhole(ui_->EditDescription, fields.description);
  FillWhole(ui_->EditCONV, fields.program);
  FillWhole(ui_->EditArg1, fields.argument1);
  FillWhole(ui_->EditArg2, fields.argument2);
}

void TDlgNewBat::BtnChooseCONVClick() {
  // The result is not needed: no other field is derived from the chosen file.
  openDialog1_.ExecuteInto(ui_->EditCONV);
}

void TDlgNewBat::BtnChooseArg1Click() {
  openDialog1_.ExecuteInto(ui_->EditArg1);
}

void TDlgNewBat::BtnChooseArg2Click() {
  openDialog1_.ExecuteInto(ui_->EditArg2);
}

}  // namespace tallyo
