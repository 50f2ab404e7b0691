// Pictures of every window for the documentation, saved in the directory that
// TALLYO_SCREENSHOT_DIR names. A program of its own rather than a test, meant
// for a real X server: scripts/screenshots runs it under xvfb-run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

#include "app/window_set.h"
#include "core/app_dir.h"
#include "support/fake_file_system.h"
#include "support/fake_program_launcher.h"
#include "support/named_cases.h"
#include "support/qt_controls.h"
#include "ui/About1/TAboutBox.h"
#include "ui/DlgNewBat/TDlgNewBat.h"
#include "ui/ErrDlg/TConvErrorDialog.h"
#include "ui/comma1/TDlgNewCsvToPdb.h"
#include "ui/comma1/TForm1.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"
#include "ui/inprogDlg/TprogDlg.h"
#include "ui/qt_user_interface.h"

namespace tallyo::testing {
namespace {

// The name is that of the picture's file, without its ".png".
struct Shot : NamedCase {
  std::function<std::unique_ptr<QWidget>()> make;
};

class ScreenshotTest : public ::testing::TestWithParam<Shot> {};

// Shows the window and saves what it draws as `name`.png in the directory.
void Save(QWidget& window, const char* name) {
  const QString dir = qEnvironmentVariable("TALLYO_SCREENSHOT_DIR");
  ASSERT_FALSE(dir.isEmpty()) << "TALLYO_SCREENSHOT_DIR names no directory";
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QPixmap picture = window.grab();
  const QString path = QDir(dir).filePath(QString::fromLatin1(name) + ".png");
  ASSERT_TRUE(picture.save(path, "PNG")) << path.toStdString();
  EXPECT_EQ(QImage(path).size(), window.size());
}

TEST_P(ScreenshotTest, SavesAPictureOfTheWindow) {
  std::unique_ptr<QWidget> window = GetParam().make();
  Save(*window, GetParam().name);
}

// The main window with one project of each kind, the first one current.
class MainWindowScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.files["/apps/tallyo/gridz.tlp"] =
        "Stock,\"Shop stock list for the spring inventory\",/home/anna/data/stock.csv,"
        "/home/anna/palm/stock.pdb,StockDB,1,jconv5.exe\r\n"
        "Addresses,\"Customer addresses from the handheld\",/home/anna/palm/addr.pdb,"
        "/home/anna/data/addr.csv,\" \",2,jconv5.exe\r\n"
        "Backup,\"Copy the exports to the server\",/home/anna/data,/srv/backup,\" \",3,"
        "/home/anna/bin/backup.bat\r\n";
    ASSERT_TRUE(
        windows.CreateAll(files, launcher, ui, {"/apps/tallyo", kPosixPaths, "/apps/tallyo"}));
  }

  FakeFileSystem files;
  FakeProgramLauncher launcher;
  WindowSet windows;
  QtUserInterface ui{windows};
};

TEST_F(MainWindowScreenshotTest, SavesAPictureOfTheMainWindow) {
  Save(*windows.Form1, "main_window");
}

// Maximised over the whole screen; a display without a window manager does
// not maximise by itself, so the window is also given the screen's room.
TEST_F(MainWindowScreenshotTest, SavesAPictureOfTheMainWindowMaximised) {
  TForm1& form = *windows.Form1;
  form.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
  form.setWindowState(Qt::WindowMaximized);
  Save(form, "main_window_maximised");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenshotTest,
    ::testing::Values(
        Shot{"dlg_csv_to_pdb",
             [] {
               auto dialog = std::make_unique<TDlgNewCsvToPdb>();
               ControlOf<QLineEdit>(*dialog, "EditName")->setText("Stock list");
               ControlOf<QLineEdit>(*dialog, "EditDescription")
                   ->setText("Warehouse stock for the handheld");
               ControlOf<QLineEdit>(*dialog, "EditCSV")->setText("/home/anna/data/stock.csv");
               ControlOf<QLineEdit>(*dialog, "EditPDB")->setText("/home/anna/palm/stock.PDB");
               ControlOf<QLineEdit>(*dialog, "EditPalmName")->setText("Stock");
               return dialog;
             }},
        // Edit Current Project on a CSV to PDB project.
        Shot{"dlg_edit_project",
             [] {
               auto dialog = std::make_unique<TDlgNewCsvToPdb>();
               dialog->EditProject({"Stock", "Shop stock list for the spring inventory",
                                    "/home/anna/data/stock.csv", "/home/anna/palm/stock.pdb",
                                    "StockDB"});
               return dialog;
             }},
        Shot{"dlg_pdb_to_csv", [] { return std::make_unique<TDlgNewPdbToCsv>(); }},
        Shot{"dlg_new_batch", [] { return std::make_unique<TDlgNewBat>(); }},
        Shot{"about", [] { return std::make_unique<TAboutBox>(); }},
        Shot{"progress_exporting",
             [] {
               auto window = std::make_unique<TprogDlg>();
               ControlOf<QFrame>(*window, "Panel3")->hide();
               ControlOf<QFrame>(*window, "Panel2")->hide();
               return window;
             }},
        Shot{"progress_importing",
             [] {
               auto window = std::make_unique<TprogDlg>();
               ControlOf<QFrame>(*window, "Panel3")->hide();
               return window;
             }},
        Shot{"progress_waiting", [] { return std::make_unique<TprogDlg>(); }},
        Shot{"error_report",
             [] {
               auto dialog = std::make_unique<TConvErrorDialog>();
               dialog->LoadLog(
                   "jconv5: line 3 of input.tmp: 4 fields, the .ifo file describes 5\r\n"
                   "jconv5: no database written\r\n");
               return dialog;
             }},
        // A long log in a dialog the user made larger.
        Shot{"error_report_grown",
             [] {
               auto dialog = std::make_unique<TConvErrorDialog>();
               std::string log;
               for (int line = 2; line <= 200; ++line) {
                 log += "line " + std::to_string(line) + ", field \"Qty\": \"x" +
                        std::to_string(line - 1) + "\" is not an integer\r\n";
               }
               dialog->LoadLog(log);
               dialog->resize(520, 460);
               return dialog;
             }}),
    CaseName());

}  // namespace
}  // namespace tallyo::testing
