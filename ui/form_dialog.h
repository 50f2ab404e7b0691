#pragma once

#include <QDialog>
#include <QString>

#include <initializer_list>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QShowEvent;

namespace tallyo {

// What the program's dialogs have in common: a fixed-size frame whose title
// bar holds at most the close box, the standard dialog font, and a place in
// the middle of the screen each time the dialog is shown. A dialog sets up
// its form, then calls FinishForm.
class FormDialog : public QDialog {
  Q_OBJECT

 public:
  enum class TitleBar {
    CloseBoxOnly,  // the user may close the dialog from its title bar
    NoButtons,     // the dialog goes away only when the program hides it
  };

 public:
  // The caption of a dialog that edits a stored project.
  static QString EditCaption();
  // A text as the user sees it: the mnemonic marks taken out, a doubled one
  // kept as a single "&".
  static QString WithoutMnemonic(const QString& text);

 protected:
  explicit FormDialog(QWidget* parent, TitleBar titleBar = TitleBar::CloseBoxOnly);

  // Sets the standard dialog font, fixes the client size to the size the
  // form gave the dialog and sizes every label that does not wrap to its text.
  void FinishForm();
  // The answer buttons: OK ends the dialog with Accepted, Cancel with Rejected.
  void AnswerWith(QAbstractButton* ok, QAbstractButton* cancel = nullptr);
  // Ties `label` to `buddy`, the control its mnemonic focuses, and names
  // `field`, the control it describes (the buddy when none is given), after
  // it for assistive technology.
  static void Describe(QLabel* label, QWidget* buddy, QWidget* field = nullptr);
  // Captions the dialog for editing, puts `controls` in this Tab order and
  // gives the first the focus: the fields first, OK last.
  void BecomeEditor(std::initializer_list<QWidget*> controls);
  // Puts a stored text into a field for editing. A text longer than the
  // field's typing limit stays whole: the limit grows to it, so that
  // confirming the dialog unchanged never cuts what was stored.
  static void FillWhole(QLineEdit* field, const QString& text);

  void showEvent(QShowEvent* event) override;
};

}  // namespace tallyo
