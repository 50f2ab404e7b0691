#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/window_set.h"
#include "support/fake_file_system.h"
#include "support/fake_program_launcher.h"
#include "support/qt_controls.h"
#include "ui/comma1/TForm1.h"
#include "ui/comma1/project_grid_view.h"
#include "ui/message_boxes.h"
#include "ui/qt_user_interface.h"

namespace tallyo::testing {

inline const std::string kAppDir = "/apps/tallyo";
inline const std::string kListFile = kAppDir + "/gridz.tlp";

inline std::string Bytes(const QString& text) {
  return text.toLocal8Bit().toStdString();
}

// Collects every message box instead of showing it, for as long as it lives.
class RecordedBoxes {
 public:
  RecordedBoxes() {
    SetMessageBoxRecorder([this](const MessageBoxContent& box) { boxes.push_back(box); });
  }
  ~RecordedBoxes() { SetMessageBoxRecorder({}); }
  RecordedBoxes(const RecordedBoxes&) = delete;
  RecordedBoxes& operator=(const RecordedBoxes&) = delete;

  // The texts of the boxes, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const MessageBoxContent& box : boxes) {
      texts.push_back(Bytes(box.text));
    }
    return texts;
  }

  std::vector<MessageBoxContent> boxes;
};

// Acts on a modal dialog as soon as it is shown: `act` runs from the dialog's
// own event loop, the way a user would press its buttons.
inline void WhenShown(QDialog* dialog, std::function<void()> act) {
  auto* timer = new QTimer(dialog);
  QObject::connect(timer, &QTimer::timeout, dialog, [dialog, timer, act = std::move(act)] {
    if (dialog->isVisible()) {
      timer->stop();
      timer->deleteLater();
      act();
    }
  });
  timer->start(1);
}

inline void ClickWhenShown(QDialog* dialog, QAbstractButton* button) {
  WhenShown(dialog, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

// Fails the running test for each fault that a QAbstractItemModelTester
// reports while this lives.
class ModelFaultsFail {
 public:
  ModelFaultsFail() { previous_ = qInstallMessageHandler(&Report); }
  ~ModelFaultsFail() { qInstallMessageHandler(previous_); }
  ModelFaultsFail(const ModelFaultsFail&) = delete;
  ModelFaultsFail& operator=(const ModelFaultsFail&) = delete;

 private:
  static void Report(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category != nullptr && std::strcmp(context.category, "qt.modeltest") == 0) {
      ADD_FAILURE() << "model fault: " << message.toStdString();
      return;
    }
    previous_(type, context, message);
  }
  static inline QtMessageHandler previous_ = nullptr;
};

// The whole program on an in-memory file system: the seven windows, the Qt
// user port, the list file in kAppDir.
class ProgramTest : public ::testing::Test {
 protected:
  // Creates the windows with a list file holding `lines` (each ends in CR LF),
  // or with no list file at all.
  void Start(const std::vector<std::string>& lines) {
    std::string contents;
    for (const std::string& line : lines) {
      contents += line + "\r\n";
    }
    files.files[kListFile] = contents;
    StartWithoutList();
  }
  void StartWithoutList() {
    ASSERT_TRUE(windows.CreateAll(files, launcher, ui, {kAppDir, kPosixPaths, kAppDir}));
    form = windows.Form1;
    // Every test also checks that the grid's model keeps the rules that views
    // rely on, through all the changes the test makes to the table.
    modelTester = std::make_unique<QAbstractItemModelTester>(
        SGStrat()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // Menus open only over a window on the screen.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  }

  std::string ListFile() const { return files.files.at(kListFile); }

  // The main window's controls, by their designer names.
  template <class Control>
  Control* FormControl(const char* name) const {
    return ControlOf<Control>(*form, name);
  }
  ProjectGridView* SGStrat() const { return FormControl<ProjectGridView>("SGStrat"); }
  QLineEdit* Edit(const char* name) const { return FormControl<QLineEdit>(name); }
  QPlainTextEdit* Memo(const char* name) const { return FormControl<QPlainTextEdit>(name); }
  QPushButton* Button(const char* name) const { return FormControl<QPushButton>(name); }
  QMenu* Menu(const char* name) const { return FormControl<QMenu>(name); }
  QAction* MenuItem(const char* name) const { return FormControl<QAction>(name); }

  // Presses the left mouse button on a project row of the grid.
  void ClickRow(int row) {
    const QRect cell = SGStrat()->visualRect(SGStrat()->model()->index(row - 1, 0));
    QTest::mouseClick(SGStrat()->viewport(), Qt::LeftButton, {}, cell.center());
  }
  // The table row the grid highlights, 0 for none.
  int HighlightedRow() const {
    const QModelIndexList rows = SGStrat()->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.front().row() + 1 : 0;
  }
  std::string Description() const { return Bytes(Memo("MemoProjectDescription")->toPlainText()); }
  std::vector<std::string> ProjectNames() const {
    std::vector<std::string> names;
    for (int row = 1; row < form->Table().RowCount(); ++row) {
      names.emplace_back(form->Table().Cells(colName, row));
    }
    return names;
  }

  RecordedBoxes boxes;
  FakeFileSystem files;
  FakeProgramLauncher launcher;
  WindowSet windows;
  QtUserInterface ui{windows};
  TForm1* form = nullptr;
  ModelFaultsFail modelFaultsFail;
  // Goes before the windows do.
  std::unique_ptr<QAbstractItemModelTester> modelTester;
};

}  // namespace tallyo::testing
