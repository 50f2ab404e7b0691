#include "ui/file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

#include <utility>

namespace tallyo {

namespace {

FileChooser::Answer& TestAnswer() {
  static FileChooser::Answer answer;
  return answer;
}

bool& UseNativeDialog() {
  static bool useNative = true;
  return useNative;
}

// Runs Qt's file dialog for the request; nothing when the user cancelled.
std::optional<FileChooser::Choice> AskUser(QWidget* parent, const FileChooser::Request& request) {
  QPointer<QFileDialog> dialog = new QFileDialog(parent);
  const bool save = request.kind == FileChooser::Kind::Save;
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The chosen file need not exist, and saving over one asks nothing.
  dialog->setFileMode(QFileDialog::AnyFile);
  QFileDialog::Options options = QFileDialog::DontConfirmOverwrite;
  if (!UseNativeDialog()) {
    options |= QFileDialog::DontUseNativeDialog;
  }
  dialog->setOptions(options);
  dialog->setNameFilters(request.filters);
  dialog->selectNameFilter(request.selectedFilter);
  dialog->setDefaultSuffix(request.defaultSuffix);
  if (!request.fileName.isEmpty()) {
    dialog->selectFile(QDir::fromNativeSeparators(request.fileName));
  }

  std::optional<FileChooser::Choice> choice;
  const bool confirmed = dialog->exec() == QDialog::Accepted;
  if (dialog == nullptr) {
    return choice;  // the parent went away while the dialog was open
  }
  if (confirmed && !dialog->selectedFiles().isEmpty()) {
    choice = FileChooser::Choice{QDir::toNativeSeparators(dialog->selectedFiles().constFirst()),
                                 dialog->selectedNameFilter()};
  }
  delete dialog;
  return choice;
}

}  // namespace

FileChooser::FileChooser(Kind kind, QStringList filters, QString defaultSuffix)
    : kind_(kind), filters_(std::move(filters)), defaultSuffix_(std::move(defaultSuffix)) {
  if (!filters_.isEmpty()) {
    selectedFilter_ = filters_.constFirst();
  }
}

bool FileChooser::Execute(QWidget* parent) {
  const Request request{kind_, filters_, selectedFilter_, fileName_, defaultSuffix_};
  std::optional<Choice> choice = TestAnswer() ? TestAnswer()(request) : AskUser(parent, request);
  if (!choice || choice->fileName.isEmpty()) {
    return false;
  }
  fileName_ = choice->fileName;
  if (filters_.contains(choice->selectedFilter)) {
    selectedFilter_ = choice->selectedFilter;
  }
  return true;
}

void FileChooser::SetAnswerForTests(Answer answer) {
  TestAnswer() = std::move(answer);
}

void FileChooser::SetUseNativeDialog(bool useNative) {
  UseNativeDialog() = useNative;
}

}  // namespace tallyo
