#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <string>

#include "core/fixed_names.h"
#include "core/ports/user_interface.h"

class QWidget;

namespace tallyo {

// One modal box with a single OK button.
struct MessageBoxContent {
  QWidget* parent = nullptr;  // none: the box stands on its own, centred on the screen
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Shows the box and returns once it is closed.
void ShowMessageBox(const MessageBoxContent& box);

// The program's four kinds of box. Texts are bytes in the locale's code page.
// Plain message: caption "Tallyo", no icon.
void ShowPlainMessage(QWidget* parent, const std::string& text);
// Result box: "Information" with its icon, or "Error" with the stop icon.
void ShowResultBox(QWidget* parent, UserInterface::ResultType type, const std::string& text);
// Warning box: "Warning" with the warning icon.
void ShowWarningBox(QWidget* parent, const std::string& text);
// Error box for an error that ended an operation: its message with the full
// stop rule of ErrorBoxText, caption "Tallyo", the stop icon.
void ShowErrorBox(QWidget* parent, const std::string& message);

// Question box: caption "Tallyo", the question icon, Yes and No with No the
// default (Escape answers No too). True when the answer is Yes.
bool AskQuestion(QWidget* parent, const std::string& text);

// While a recorder is set, every box is handed to it instead of being shown,
// so that a test can see the boxes without a user to close them. An empty
// function brings the real boxes back.
using MessageBoxRecorder = std::function<void(const MessageBoxContent&)>;
void SetMessageBoxRecorder(MessageBoxRecorder recorder);
// While an answerer is set, every question is handed to it instead of being
// shown, and it gives the answer. An empty function brings the real box back.
using QuestionAnswerer = std::function<bool(const MessageBoxContent&)>;
void SetQuestionAnswerer(QuestionAnswerer answerer);

}  // namespace tallyo
