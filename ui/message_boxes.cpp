/*
 * Builds the program's modal boxes and questions, and can hand them to a function instead of the
 * screen. The Show helpers for messages, results, warnings and errors decode their text, pick
 * caption and icon, and go through ShowMessageBox, where the recorder is looked at. AskQuestion
 * takes its own path with the answerer, because it needs a yes or no back.
 */
#include "ui/message_boxes.h"

#include <utility>

#include "core/error_box.h"
#include "ui/local_text.h"

namespace tallyo {

namespace {

// Built on first use, so a recorder can be set at any time; it starts empty, and an empty
// std::function tests false, which means real boxes.
MessageBoxRecorder& Recorder() {
  static MessageBoxRecorder recorder;
  return recorder;
}

QuestionAnswerer& Answerer() {
  static QuestionAnswerer answerer;
  return answerer;
}

}  // namespace

void SetQuestionAnswerer(QuestionAnswerer answerer) {
  Answerer() = std::move(answerer);
}

bool AskQuestion(QWidget* parent, const std::string& text) {
  const MessageBoxContent box{parent, QString::fromLatin1(kApplicationTitle), LocalText(text),
                              QMessageBox::Question};
  if (Answerer()) {
    return Answerer()(box);
  }
  QMessageBox question(box.icon, box.caption, box.text, QMessageBox::Yes | QMessageBox::No,
                       box.parent);
  // Without this Qt guesses the format, and a text that looks like markup would be rendered as
  // such.
  question.setTextFormat(Qt::PlainText);
  question.setDefaultButton(QMessageBox::No);
  question.setEscapeButton(QMessageBox::No);
  // exec gives back the standard button that ended the box, so No and Escape both yield false.
  return question.exec() == QMessageBox::Yes;
}

void SetMessageBoxRecorder(MessageBoxRecorder recorder) {
  Recorder() = std::move(recorder);
}

void ShowMessageBox(const MessageBoxContent& box) {
  if (Recorder()) {
    Recorder()(box);
    return;
  }
  QMessageBox message(box.icon, box.caption, box.text, QMessageBox::Ok, box.parent);
  // Messages carry paths and log text, never markup.
  message.setTextFormat(Qt::PlainText);
  message.exec();
}

void ShowPlainMessage(QWidget* parent, const std::string& text) {
  ShowMessageBox(
      {parent, QString::fromLatin1(kApplicationTitle), LocalText(text), QMessageBox::NoIcon});
}

void ShowResultBox(QWidget* parent, UserInterface::ResultType type, const std::string& text) {
  if (type == UserInterface::ResultType::Information) {
    ShowMessageBox(
        {parent, QStringLiteral("Information"), LocalText(text), QMessageBox::Information});
  } else {
    ShowMessageBox({parent, QStringLiteral("Error"), LocalText(text), QMessageBox::Critical});
  }
}

void ShowWarningBox(QWidget* parent, const std::string& text) {
  ShowMessageBox({parent, QStringLiteral("Warning"), LocalText(text), QMessageBox::Warning});
}

void ShowErrorBox(QWidget* parent, const std::string& message) {
  ShowMessageBox({parent, QString::fromLatin1(kApplicationTitle), LocalText(ErrorBoxText(message)),
                  QMessageBox::Critical});
}

}  // namespace tallyo
