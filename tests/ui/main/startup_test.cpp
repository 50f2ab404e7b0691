// Start-up: the window set, FormCreate and the event loop.
#include <QCoreApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

#include "app/run_tallyo.h"
#include "app/tallyo_application.h"
#include "main_window_fixture.h"
#include "platform/platform.h"
#include "support/qt_test_main.h"
#include "ui/About1/TAboutBox.h"
#include "ui/DlgNewBat/TDlgNewBat.h"
#include "ui/ErrDlg/TConvErrorDialog.h"
#include "ui/comma1/TDlgNewCsvToPdb.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"
#include "ui/inprogDlg/TprogDlg.h"

namespace tallyo::testing {
namespace {

// Every test of this program runs under the program's own application class.
const bool kApplicationClassSet = [] {
  // Runs while the file's static objects are set up, before main can make the application, so the
  // factory is already replaced when it is first used. The RunTallyo tests below cast the running
  // application to TallyoApplication without a check and depend on this.
  TestApplicationFactory() = [](int& argc, char** argv) -> QApplication* {
    return new TallyoApplication(argc, argv);
  };
  return true;
}();

// One project of each kind: the sixth field holds 1, 2 and 3. The quotes around a description
// belong to the file format, not to the text, so "Shop stock list" is shown without them; two
// commas in a row are an empty field.
const std::vector<std::string> kThreeProjects = {
    "Stock,\"Shop stock list\",/data/stock.csv,/palm/stock.pdb,StockDB,1,jconv5.exe",
    "Addresses,,/palm/addr.pdb,/out/addr.csv,X,2,jconv5.exe",
    "Backup,\"Copy all\",a.csv,b.csv,,3,/bin/backup.sh",
};

TEST(StartupTest, FirstRunInAnEmptyDirectoryReportsTheMissingListAndShowsAnEmptyGrid) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string appDir = Bytes(dir.path());
  std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
  FakeProgramLauncher launcher;
  RecordedBoxes boxes;
  WindowSet windows;
  QtUserInterface ui(windows);

  // True even though the list cannot be opened: a missing list is reported in a box and does not
  // stop the windows from being made.
  ASSERT_TRUE(windows.CreateAll(*files, launcher, ui, {appDir, kPosixPaths, appDir}));

  // Must stop the test here, because front() on an empty vector is undefined.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  const MessageBoxContent& box = boxes.boxes.front();
  EXPECT_EQ(Bytes(box.text), "EFOpenErrorCannot open file " + appDir + "/gridz.tlp");
  EXPECT_EQ(box.caption, "Tallyo");
  EXPECT_EQ(box.icon, QMessageBox::NoIcon);
  // The main window is not complete yet, so the box stands on its own.
  EXPECT_EQ(box.parent, nullptr);
  TForm1* form = windows.Form1;
  // The table counts its heading row and the grid's model does not, so an empty list is 1 row here
  // and 0 in the model. Current row 0 is the heading, which means that no project is current.
  EXPECT_EQ(form->Table().RowCount(), 1);
  EXPECT_EQ(ControlOf<ProjectGridView>(*form, "SGStrat")->model()->rowCount(), 0);
  EXPECT_EQ(form->CurrentRow, 0);
  // The heading is written although the read failed. Compare StartupFailureTest, where an
  // exception leaves it blank.
  EXPECT_EQ(form->Table().Cells(colName, 0), "Project");
  // Nothing is written at start-up.
  EXPECT_FALSE(QDir(dir.path()).exists("gridz.tlp"));
}

class StartupWithListTest : public ProgramTest {};

TEST_F(StartupWithListTest, ThreeProjectsMakeTheFirstCurrentAndWriteTheHeaderTexts) {
  Start(kThreeProjects);

  EXPECT_TRUE(boxes.boxes.empty());
  // Three projects and the heading row.
  EXPECT_EQ(form->Table().RowCount(), 4);
  EXPECT_EQ(form->CurrentRow, 1);
  EXPECT_EQ(form->Table().Row(), 1);
  EXPECT_EQ(HighlightedRow(), 1);
  EXPECT_EQ(Bytes(Edit("EditSrc")->text()), "/data/stock.csv");
  EXPECT_EQ(Description(), "Shop stock list");
  const QAbstractItemModel* model = SGStrat()->model();
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Project");
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Description of Project");
  // Just the first two columns have a heading; the others must answer an empty text. The column
  // number is added to the message to tell which one failed.
  for (int column = 2; column < kColumnCount; ++column) {
    EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), "") << column;
  }
  // Model row 2 is table row 3, as the model leaves out the heading.
  EXPECT_EQ(model->data(model->index(2, 0)).toString(), "Backup");
  // The scratch lists show what was read once their panel is shown.
  FormControl<QFrame>("Panel2")->show();
  EXPECT_EQ(Bytes(Memo("Memo1")->toPlainText()),
            kThreeProjects[0] + "\n" + kThreeProjects[1] + "\n" + kThreeProjects[2]);
  // One line for each field, empty ones included: 3 projects of 7 fields make 21.
  EXPECT_EQ(Memo("Memo2")->document()->blockCount(), 21);
}

TEST_F(StartupWithListTest, CreatesTheSevenWindowsOnceInTheirOrder) {
  std::vector<std::string> created;
  // An empty list file is still a file, so start-up has nothing to report and no box appears.
  files.files[kListFile] = "";
  ASSERT_TRUE(windows.CreateAll(files, launcher, ui, {kAppDir, kPosixPaths, kAppDir},
                                [&](std::string_view name) { created.emplace_back(name); }));

  // Comparing the whole vector checks the order and also that no window is announced twice.
  EXPECT_EQ(created,
            (std::vector<std::string>{"Form1", "DlgNewPdbToCsv", "AboutBox", "DlgNewCsvToPdb",
                                      "ConvErrorDialog", "progDlg", "DlgNewBat"}));
  EXPECT_NE(windows.DlgNewPdbToCsv, nullptr);
  EXPECT_NE(windows.AboutBox, nullptr);
  EXPECT_NE(windows.DlgNewCsvToPdb, nullptr);
  EXPECT_NE(windows.ConvErrorDialog, nullptr);
  EXPECT_NE(windows.progDlg, nullptr);
  EXPECT_NE(windows.DlgNewBat, nullptr);
  // Only the main window is ever shown by start-up.
  for (QWidget* window : std::initializer_list<QWidget*>{
           windows.Form1, windows.DlgNewPdbToCsv, windows.AboutBox, windows.DlgNewCsvToPdb,
           windows.ConvErrorDialog, windows.progDlg, windows.DlgNewBat}) {
    EXPECT_FALSE(window->isVisible());
  }
}

TEST_F(StartupWithListTest, AFailureToCreateAWindowStopsTheCreationAfterTheErrorBox) {
  files.files[kListFile] = "";
  // The callback throws in place of a window that cannot be made. CreateAll catches it, shows the
  // box and answers false instead of letting the exception out.
  EXPECT_FALSE(windows.CreateAll(files, launcher, ui, {kAppDir, kPosixPaths, kAppDir},
                                 [](std::string_view name) {
                                   if (name == "ConvErrorDialog") {
                                     throw std::runtime_error("Out of system resources");
                                   }
                                 }));

  ASSERT_EQ(boxes.boxes.size(), 1u);
  // The full stop is added by the error box; the exception's message has none.
  EXPECT_EQ(boxes.boxes[0].text, "Out of system resources.");
  EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
  EXPECT_NE(windows.Form1, nullptr);
  EXPECT_NE(windows.DlgNewCsvToPdb, nullptr);
  // The name is announced before the window is stored, so the failing window stays null like those
  // after it. The windows made earlier are kept.
  EXPECT_EQ(windows.ConvErrorDialog, nullptr);
  EXPECT_EQ(windows.progDlg, nullptr);
  EXPECT_EQ(windows.DlgNewBat, nullptr);
}

// A file system whose reads fail with an error rather than an answer.
class ThrowingReads : public FakeFileSystem {
 public:
  // An empty optional would be the answer for a file that cannot be read; throwing takes the other
  // path, through the handler for unexpected errors. The rest of the fake file system works as
  // usual.
  std::optional<std::string> ReadAll(const std::string&) override {
    throw std::runtime_error("Out of memory");
  }
};

TEST(StartupFailureTest, AFailureInFormCreateSkipsTheHeaderTextsButCreatesEveryWindow) {
  ThrowingReads files;
  FakeProgramLauncher launcher;
  RecordedBoxes boxes;
  WindowSet windows;
  QtUserInterface ui(windows);

  // An exception inside FormCreate is handled there and is not a failure to create the window, so
  // the creation goes on and the answer is true.
  EXPECT_TRUE(windows.CreateAll(files, launcher, ui, {kAppDir, kPosixPaths, kAppDir}));

  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Out of memory.");
  EXPECT_EQ(boxes.boxes[0].caption, "Tallyo");
  // The exception leaves FormCreate before the headings are written, so both cells keep their
  // blank start value.
  EXPECT_EQ(windows.Form1->Table().Cells(colName, 0), "");
  EXPECT_EQ(windows.Form1->Table().Cells(colDescription, 0), "");
  EXPECT_NE(windows.DlgNewBat, nullptr);
}

TEST(RunTallyoTest, ShowsTheMainWindowCentredAndAnswersZeroWhenItIsClosed) {
  FakeFileSystem files;
  files.files[kListFile] = kThreeProjects[0] + "\r\n";
  FakeProgramLauncher launcher;
  RecordedBoxes boxes;
  // The cast is unchecked; it holds because kApplicationClassSet made the test program create a
  // TallyoApplication.
  auto* application = static_cast<TallyoApplication*>(QCoreApplication::instance());
  bool wasShown = false;
  QString title;
  QPoint centreOffset;
  // Queued before RunTallyo is called, because that call does not return until the window is
  // closed. The timer fires once the event loop runs, when the main window must already be
  // visible.
  QTimer::singleShot(0, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // RunTallyo makes its own windows and the test holds no pointer to them, so the form is
      // looked up among the top-level widgets. What is to be checked is copied out before the form
      // closes.
      if (auto* form = qobject_cast<TForm1*>(window); form != nullptr && form->isVisible()) {
        wasShown = true;
        title = form->windowTitle();
        // Measured with the window frame against the screen area left free by panels, not against
        // the whole screen.
        centreOffset =
            form->frameGeometry().center() - form->screen()->availableGeometry().center();
        form->close();
      }
    }
  });

  EXPECT_EQ(RunTallyo(*application, files, launcher, {kAppDir, kPosixPaths, kAppDir}), 0);

  EXPECT_TRUE(wasShown);
  EXPECT_EQ(title, "Tallyo  JFile Dovozov Manager");
  // Allows for rounding when a size is odd: an offset of (1, 1) has length 2 and passes, (2, 1)
  // has 3 and fails.
  EXPECT_LE(centreOffset.manhattanLength(), 2);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(QCoreApplication::applicationName(), "Tallyo");
}

// "tallyo stock.csv": once the main window shows, the new project dialog of
// the file's kind opens filled in from it, as a drop of it does, with a path
// given from the current folder made whole.
TEST(RunTallyoTest, AFileToOpenOpensItsNewProjectDialogFilledInAsADropDoes) {
  FakeFileSystem files;
  files.files[kListFile] = kThreeProjects[0] + "\r\n";
  FakeProgramLauncher launcher;
  RecordedBoxes boxes;
  auto* application = static_cast<TallyoApplication*>(QCoreApplication::instance());
  std::vector<QString> shown;
  bool mainWindowShown = false;
  auto* poll = new QTimer(application);
  // The dialog opens some time after the main window, so a repeating timer looks for it each
  // millisecond; a single shot could come too early and leave the test waiting for good.
  QObject::connect(poll, &QTimer::timeout, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<TDlgNewCsvToPdb*>(window);
      if (dialog == nullptr || !dialog->isVisible()) {
        continue;
      }
      // Stopped before anything else, so that a later tick cannot read the fields or press OK a
      // second time.
      poll->stop();
      for (QWidget* other : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<TForm1*>(other); form != nullptr) {
          mainWindowShown = form->isVisible();
        }
      }
      for (const char* field : {"EditCSV", "EditPDB", "EditPalmName"}) {
        // Read before OK is pressed, while the dialog still shows what the file name filled in.
        shown.push_back(ControlOf<QLineEdit>(*dialog, field)->text());
      }
      QTest::mouseClick(ControlOf<QPushButton>(*dialog, "OKBtn"), Qt::LeftButton);
      // Closing the main window is put off until control is back in an event loop, so that it does
      // not happen inside this handler, right behind the click.
      QTimer::singleShot(0, [] {
        for (QWidget* other : QApplication::topLevelWidgets()) {
          if (auto* form = qobject_cast<TForm1*>(other); form != nullptr) {
            form->close();
          }
        }
      });
    }
  });
  poll->start(1);

  EXPECT_EQ(
      RunTallyo(*application, files, launcher, {kAppDir, kPosixPaths, kAppDir}, "spring/Stock.csv"),
      0);
  // The timer belongs to the application, which outlives this test, while its handler refers to
  // local variables. Deleting it here ends that connection.
  delete poll;

  // The common stem of both paths: "spring/Stock.csv" gives <current folder>/spring/Stock, to
  // which .csv and .pdb are added. The Palm name is the bare "Stock".
  const QString whole = QDir::currentPath() + "/spring/Stock";
  EXPECT_TRUE(mainWindowShown);
  EXPECT_EQ(shown, (std::vector<QString>{whole + ".csv", whole + ".pdb", "Stock"}));
  // Pressing OK added the project and saved the list, so the new target path is found in the file.
  EXPECT_NE(files.files[kListFile].find(Bytes(whole) + ".pdb"), std::string::npos);
  EXPECT_TRUE(boxes.boxes.empty());
}

// Where no file manager is installed, xdg-open fails while Qt's desktop
// service reports success: Show Output Folder asks the opener itself and
// says when nothing opened.
TEST(RunTallyoTest, ShowOutputFolderSaysSoWhenTheOpenerFails) {
  FakeFileSystem files;
  files.files[kListFile] = kThreeProjects[0] + "\r\n";
  // The first project writes /palm/stock.pdb, so /palm is the folder that the action has to open.
  files.directories.insert("/palm");
  FakeProgramLauncher launcher;
  // xdg-open's code for "no program to open it with".
  launcher.endsAs = {ProgramEnd::Way::Exited, 3};
  RecordedBoxes boxes;
  auto* application = static_cast<TallyoApplication*>(QCoreApplication::instance());
  QTimer::singleShot(0, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* form = qobject_cast<TForm1*>(window); form != nullptr && form->isVisible()) {
        // Row 1 is the first project, since row 0 is the heading.
        form->Table().ClickRow(1);
        ControlOf<QAction>(*form, "ShowOutputFolder")->trigger();
        form->close();
      }
    }
  });

  EXPECT_EQ(RunTallyo(*application, files, launcher, {kAppDir, kPosixPaths, kAppDir}, "",
                      "/usr/bin/xdg-open"),
            0);

  // One start and no second try: the opener gets the folder as its sole argument, and its exit
  // code alone leads to the message.
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].program, "/usr/bin/xdg-open");
  EXPECT_EQ(launcher.started[0].arguments, std::vector<std::string>{"/palm"});
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Cannot open folder /palm."});
}

}  // namespace
}  // namespace tallyo::testing
