#include "ui/qt_user_interface.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "ui/ErrDlg/TConvErrorDialog.h"
#include "ui/comma1/TForm1.h"
#include "ui/inprogDlg/TprogDlg.h"
#include "ui/message_boxes.h"
#include "ui/user_input_drop.h"
#include "ui/window_references.h"

namespace tallyo {

void QtUserInterface::ShowMessage(const std::string& text) {
  ShowPlainMessage(windows_.Form1, text);
}

void QtUserInterface::ShowResult(ResultType type, const std::string& text) {
  ShowResultBox(windows_.Form1, type, text);
}

void QtUserInterface::ShowWarning(const std::string& text) {
  ShowWarningBox(windows_.Form1, text);
}

bool QtUserInterface::Ask(const std::string& text, const std::string& question) {
  return AskQuestion(windows_.Form1, text + "\n\n" + question);
}

void QtUserInterface::ShowProgress(ProgressPanel panel) {
  TprogDlg* dialog = windows_.progDlg;
  if (dialog == nullptr) {
    return;
  }
  dialog->ShowPanel(panel);
  // Each run starts without a press.
  dialog->ResetCancel();
  dialog->show();
  // Let the window draw before the work begins.
  QCoreApplication::processEvents();
}

void QtUserInterface::HideProgress() {
  if (windows_.progDlg != nullptr) {
    windows_.progDlg->hide();
  }
}

void QtUserInterface::ShowErrorReport(const std::string& logText) {
  TConvErrorDialog* dialog = windows_.ConvErrorDialog;
  if (dialog == nullptr) {
    return;
  }
  dialog->LoadLog(logText);
  // OK, Cancel, Enter, Escape and the close box all just close it.
  dialog->exec();
}

void QtUserInterface::WaitForEvents(std::chrono::milliseconds limit) {
  // The timer's event ends the wait at the latest; any other event ends it sooner.
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(limit);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QtUserInterface::RepaintWithoutInput() {
  UserInputDrop::ProcessEventsDroppingInput();
}

void QtUserInterface::DropPendingInput() {
  UserInputDrop::ProcessEventsDroppingInput();
}

bool QtUserInterface::CancelRequested() {
  return windows_.progDlg != nullptr && windows_.progDlg->CancelRequested();
}

void QtUserInterface::SetProgressNote(const std::string& text) {
  if (windows_.progDlg != nullptr) {
    windows_.progDlg->SetNote(
        QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
  }
}

}  // namespace tallyo
