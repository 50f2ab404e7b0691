// Convert All Projects from the main window's menu, with the real file
// system, process layer and jconv5.exe: no box stops the batch, and the
// Batch Report shows each project's verdict, messages and log. View Output
// then shows the database the batch wrote.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/window_set.h"
#include "core/comma_text.h"
#include "platform/platform.h"
#include "support/qt_controls.h"
#include "support/temp_dir.h"
#include "ui/ErrDlg/TConvErrorDialog.h"
#include "ui/batch_report/BatchReportWindow.h"
#include "ui/comma1/TForm1.h"
#include "ui/comma1/project_grid_view.h"
#include "ui/convert/real_program_fixture.h"
#include "ui/message_boxes.h"
#include "ui/qt_user_interface.h"
#include "ui/record_viewer/RecordViewerWindow.h"

namespace tallyo::testing {
namespace {

namespace fs = std::filesystem;

const std::string kIfo = "Item,string\nQty,integer\n";

class ConvertAllTest : public RealProgramTest {
 protected:
  ConvertAllTest() : RealProgramTest("tallyo convert all ") {
    SetMessageBoxRecorder(
        [this](const MessageBoxContent& box) { boxes.push_back(box.text.toStdString()); });
  }
  ~ConvertAllTest() override { SetMessageBoxRecorder({}); }

  void Start(const std::vector<TProjectRow>& projects) { CreateWindowsOver(projects); }

  // Chooses Convert All Projects and, once the Batch Report is up, lets
  // `read` look at it before it is closed.
  void ConvertAll(const std::function<void(BatchReportWindow&)>& read) {
    bool seen = false;
    std::function<void()> look = [&] {
      auto* report = qobject_cast<BatchReportWindow*>(QApplication::activeModalWidget());
      if (report == nullptr) {
        QTimer::singleShot(5, &timerOwner, look);
        return;
      }
      seen = true;
      read(*report);
      report->close();
    };
    QTimer::singleShot(5, &timerOwner, look);
    ControlOf<QAction>(*form, "ConvertAllProjects")->trigger();
    EXPECT_TRUE(seen);
  }

  std::vector<std::string> boxes;
};

TEST_F(ConvertAllTest, RunsEveryProjectWithoutABoxAndReportsEachOne) {
  WriteFileBytes(InData("good.csv"), "Item,Qty\r\nBolt,3\r\nNut,4\r\n");
  WriteFileBytes(InData("good.ifo"), kIfo);
  WriteFileBytes(InData("bad.csv"), "Item,Qty\r\nBolt,many\r\n");
  WriteFileBytes(InData("bad.ifo"), kIfo);
  Start({{"Good", "", InData("good.csv"), InData("good.pdb"), "Good", "1", "jconv5.exe"},
         {"Missing", "", InData("none.pdb"), InData("none.csv"), "X", "2", "jconv5.exe"},
         {"Bad", "", InData("bad.csv"), InData("bad.pdb"), "Bad", "1", "jconv5.exe"}});

  QStringList verdicts;
  QString missingMessages, badMessages, badLog;
  ConvertAll([&](BatchReportWindow& report) {
    auto* table = ControlOf<QTableWidget>(report, "Projects");
    for (int row = 0; row < table->rowCount(); ++row) {
      verdicts << table->item(row, 0)->text() + " " + table->item(row, 1)->text();
    }
    table->setCurrentCell(1, 0);
    missingMessages = ControlOf<QPlainTextEdit>(report, "Messages")->toPlainText();
    table->setCurrentCell(2, 0);
    badMessages = ControlOf<QPlainTextEdit>(report, "Messages")->toPlainText();
    badLog = ControlOf<QPlainTextEdit>(report, "Log")->toPlainText();
  });

  EXPECT_EQ(verdicts, (QStringList{"Good success", "Missing failure", "Bad failure"}));
  // The box's text, then the file and the system's reason, in its own words
  // on each system ("No such file or directory", "File not found").
  const std::string missingHead =
      "Message: The source file does not exist\nFailure: " + InData("none.pdb") + ": ";
  EXPECT_EQ(missingMessages.toStdString().rfind(missingHead, 0), 0u)
      << missingMessages.toStdString();
  EXPECT_GT(missingMessages.toStdString().size(), missingHead.size());
  EXPECT_EQ(badMessages, "Error: Output file not created");
  EXPECT_TRUE(badLog.contains("\"many\"")) << badLog.toStdString();
  // No box and no Error Report stopped the batch.
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(windows.ConvErrorDialog->isVisible());
  EXPECT_TRUE(fs::is_regular_file(InData("good.pdb")));
  EXPECT_FALSE(fs::exists(InData("bad.pdb")));
}

TEST_F(ConvertAllTest, ViewOutputShowsTheDatabaseTheBatchWrote) {
  WriteFileBytes(InData("good.csv"), "Item,Qty\r\nBolt,3\r\nNut,4\r\n");
  WriteFileBytes(InData("good.ifo"), kIfo);
  Start({{"Good", "", InData("good.csv"), InData("good.pdb"), "Good", "1", "jconv5.exe"}});
  ConvertAll([](BatchReportWindow&) {});

  ControlOf<QAction>(*form, "ViewOutput")->trigger();

  auto* viewer = form->findChild<RecordViewerWindow*>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  QAbstractItemModel* model = ControlOf<QTableView>(*viewer, "Records")->model();
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Item (string)");
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Qty (integer)");
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->index(1, 0).data().toString(), "Nut");
  EXPECT_EQ(model->index(1, 1).data().toString(), "4");
  viewer->close();
}

}  // namespace
}  // namespace tallyo::testing
