#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QWidget;

namespace tallyo {

// One open or save file chooser on QFileDialog. It remembers the file name and
// the filter entry of the last confirmed choice and opens with them again; a
// cancelled use changes neither.
class FileChooser {
 public:
  enum class Kind { Open, Save };

  // What the chooser would show when it runs.
  struct Request {
    Kind kind;
    QStringList filters;     // Qt form: "csv (*.csv)"
    QString selectedFilter;  // the entry selected at the start
    QString fileName;        // the name filled in at the start (may be empty)
    QString defaultSuffix;   // added to a typed name without one (save kind)
    // The folder shown at the start; empty: the file name's own. When it is
    // set, the file name's last part is filled in there.
    QString folder;
  };
  // What the user confirmed.
  struct Choice {
    QString fileName;
    QString selectedFilter;
  };
  // Answers a request in place of the user: a choice, or nothing for cancel.
  using Answer = std::function<std::optional<Choice>(const Request&)>;

  FileChooser(Kind kind, QStringList filters, QString defaultSuffix = QString());

  // Runs the chooser modally; true when the user confirmed a file. A name
  // holding a line break or a NUL, or one the project list cannot hold and
  // that has no short form it can, is refused with a plain message, as if
  // the chooser had been cancelled; one with such a short form is taken in
  // that form.
  bool Execute(QWidget* parent);
  // What a browse button does: runs the chooser over the field's window and,
  // when the user confirms a file, replaces the field's whole text with its
  // full path; otherwise the field keeps its text. True when it did.
  bool ExecuteInto(QLineEdit* field);
  // The runs start in `folder` until the user confirms a choice; the
  // remembered choice is kept meanwhile.
  void StartIn(const QString& folder);
  // The full path of the last confirmed file, with the platform's separators.
  QString FileName() const { return fileName_; }
  // The filter entry of the last confirmed choice (the first entry before that).
  QString SelectedFilter() const { return selectedFilter_; }

  Kind kind() const { return kind_; }
  const QStringList& filters() const { return filters_; }
  const QString& defaultSuffix() const { return defaultSuffix_; }

  // Where the project list's 8-bit text cannot hold a chosen path (a folder
  // named outside the system's code page on Windows), the chooser takes the
  // path's short form from this function (given the path in UTF-8, it gives
  // the short form in 8-bit text, or the empty text when there is none) and
  // refuses the choice with a message when it gives none. Without a
  // function such a choice is refused.
  using ShortFormFinder = std::function<std::string(const std::string& utf8Path)>;
  static void SetShortFormFinder(ShortFormFinder finder);

  // Lets a test answer every chooser instead of a user; an empty function
  // brings back the real dialog.
  static void SetAnswerForTests(Answer answer);
  // When false the real dialog is always Qt's own widget dialog, never the
  // desktop's, so that a test can drive it.
  static void SetUseNativeDialog(bool useNative);

 private:
  Kind kind_;
  QStringList filters_;
  QString defaultSuffix_;
  QString fileName_;
  QString selectedFilter_;
  QString startFolder_;
};

}  // namespace tallyo
