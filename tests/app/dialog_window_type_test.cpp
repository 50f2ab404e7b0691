// The fixed dialogs ask the window manager for a title bar with the close
// box only at every show, not only at the first: a modal show sets the
// window's type back to a dialog's, which window managers such as Openbox
// give minimise and maximise. Checked on the real tallyo on a virtual
// display of its own, by the type the window carries while it is up.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QThread>

#include <filesystem>
#include <string>

#include "support/posix_temp_dir.h"
#include "virtual_display.h"

namespace tallyo::testing {
namespace {

namespace fs = std::filesystem;

// Generous bounds for what another process does in its own time; a passing
// test never waits this long.
constexpr int kNaps = 2000;
constexpr unsigned long kNapMs = 10;

class DialogWindowTypeTest : public ::testing::Test {
 protected:
  DialogWindowTypeTest() {
    fs::copy_file(TALLYO_EXE, programDir + "/tallyo");
    fs::permissions(programDir + "/tallyo", fs::perms(0755));
    root.Write("program/gridz.tlp", "Stock,,in.csv,out.pdb,Stock,1,jconv5.exe\r\n");
  }
  ~DialogWindowTypeTest() override {
    tallyo.kill();
    tallyo.waitForFinished();
  }

  QString Tool(const QString& program, const QStringList& arguments) const {
    return display.Tool(program, arguments);
  }

  // Opens New CSV to PDB Project with its shortcut and gives the types its
  // window carries once it is up ("" when it never showed).
  QString TypesOfTheNewProjectDialog() {
    const QString main = Tool("xdotool", {"search", "--sync", "--name", "JFile Dovozov Manager"})
                             .section('\n', 0, 0);
    if (main.isEmpty()) {
      return QString();
    }
    QString dialog;
    for (int i = 0; i < 50 && dialog.isEmpty(); ++i) {
      Tool("xdotool", {"windowfocus", "--sync", main});
      Tool("xdotool", {"key", "ctrl+1"});
      for (int j = 0; j < 20 && dialog.isEmpty(); ++j) {
        QThread::msleep(kNapMs);
        dialog = Tool("xdotool", {"search", "--onlyvisible", "--name", "New CSV to PDB Project"})
                     .section('\n', 0, 0);
      }
    }
    if (dialog.isEmpty()) {
      return QString();
    }
    const QString types = Tool("xprop", {"-id", dialog, "_NET_WM_WINDOW_TYPE"});
    Tool("xdotool", {"windowfocus", "--sync", dialog});
    Tool("xdotool", {"key", "Escape"});
    for (int i = 0; i < kNaps; ++i) {
      if (Tool("xdotool", {"search", "--onlyvisible", "--name", "New CSV to PDB Project"})
              .isEmpty()) {
        break;
      }
      QThread::msleep(kNapMs);
    }
    return types;
  }

  TempDir root{"tallyo window type "};
  const std::string programDir = root.MakeDir("program");
  VirtualDisplay display;
  QProcess tallyo;
};

TEST_F(DialogWindowTypeTest, ANewProjectDialogShownAgainStillAsksForTheCloseBoxOnly) {
  ASSERT_NO_FATAL_FAILURE(display.Start());
  ASSERT_NO_FATAL_FAILURE(display.StartWindowProgram(tallyo, programDir + "/tallyo"));
  for (const char* show : {"first", "second", "third"}) {
    const QString types = TypesOfTheNewProjectDialog();
    ASSERT_FALSE(types.isEmpty()) << "the dialog did not show the " << show << " time";
    EXPECT_TRUE(types.contains("_NET_WM_WINDOW_TYPE_TOOLBAR"))
        << show << " show: " << types.toStdString();
  }
}

}  // namespace
}  // namespace tallyo::testing
