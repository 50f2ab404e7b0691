#include "ui/file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

#include <string>
#include <utility>

#include "ui/local_text.h"
#include "ui/message_boxes.h"

namespace tallyo {

namespace {

// What keeps a chosen name out of a project: every cell is one line of the
// list file, so a line break would split the project over two lines and a
// NUL would cut the file short when it is read. Empty when the name can be kept.
std::string ProblemWith(const QString& fileName) {
  for (const QChar c : fileName) {
    if (c == QLatin1Char('\n')) {
      return "The chosen file name holds a line feed, which a project cannot keep";
    }
    if (c == QLatin1Char('\r')) {
      return "The chosen file name holds a carriage return, which a project cannot keep";
    }
    if (c == QChar(0)) {
      return "The chosen file name holds a NUL character, which a project cannot keep";
    }
  }
  return std::string();
}

FileChooser::ShortFormFinder& ShortForms() {
  static FileChooser::ShortFormFinder finder;
  return finder;
}

// The name as the project list can keep it: itself when the list's 8-bit
// text holds it, else its short form when the system gives one that the
// text holds; empty when there is none. Never a name with '?' for the
// characters the code page lacks.
QString StorableName(const QString& fileName) {
  if (LocalText(LocalBytes(fileName)) == fileName) {
    return fileName;
  }
  const std::string shortForm =
      ShortForms() ? ShortForms()(fileName.toUtf8().toStdString()) : std::string();
  if (shortForm.empty() || LocalBytes(LocalText(shortForm)) != shortForm) {
    return QString();
  }
  return LocalText(shortForm);
}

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
  if (!request.folder.isEmpty()) {
    dialog->setDirectory(QDir::fromNativeSeparators(request.folder));
    if (!request.fileName.isEmpty()) {
      dialog->selectFile(QFileInfo(QDir::fromNativeSeparators(request.fileName)).fileName());
    }
  } else if (!request.fileName.isEmpty()) {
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
  const Request request{kind_, filters_, selectedFilter_, fileName_, defaultSuffix_, startFolder_};
  std::optional<Choice> choice = TestAnswer() ? TestAnswer()(request) : AskUser(parent, request);
  if (!choice || choice->fileName.isEmpty()) {
    return false;
  }
  // Refused like a cancel: the field and the chooser keep what they had.
  if (const std::string problem = ProblemWith(choice->fileName); !problem.empty()) {
    ShowPlainMessage(parent, problem);
    return false;
  }
  const QString storable = StorableName(choice->fileName);
  if (storable.isEmpty()) {
    ShowPlainMessage(parent,
                     "The chosen file name holds characters that the system's code page lacks, "
                     "and the system gives no short form of it, which a project cannot keep");
    return false;
  }
  fileName_ = storable;
  startFolder_.clear();
  if (filters_.contains(choice->selectedFilter)) {
    selectedFilter_ = choice->selectedFilter;
  }
  return true;
}

bool FileChooser::ExecuteInto(QLineEdit* field) {
  if (!Execute(field->window())) {
    return false;
  }
  field->setText(fileName_);
  return true;
}

void FileChooser::SetShortFormFinder(ShortFormFinder finder) {
  ShortForms() = std::move(finder);
}

void FileChooser::StartIn(const QString& folder) {
  startFolder_ = folder;
}

void FileChooser::SetAnswerForTests(Answer answer) {
  TestAnswer() = std::move(answer);
}

void FileChooser::SetUseNativeDialog(bool useNative) {
  UseNativeDialog() = useNative;
}

}  // namespace tallyo
