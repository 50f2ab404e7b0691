// Cancel in the progress window, pressed the way the window system delivers
// a press while a run waits for its program: the one input the wait takes.
// The program is ended, no output is made, and "Conversion cancelled" is
// the only box.
#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/named_cases.h"
#include "ui/inprogDlg/TprogDlg.h"
#include "waiting_run_fixture.h"

namespace tallyo::testing {
namespace {

enum class Press { CancelButton, Escape };

struct CancelCase : NamedCase {
  bool external;
  Press press;
};

class CancelRunTest : public WaitingRunTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelRunTest, EndsTheRunWithoutOutput) {
  const CancelCase& c = GetParam();
  Start(c.external ? ExternalProject() : ConvertorProject());
  TprogDlg* progress = windows.progDlg;
  bool pressed = false;
  launcher.beforeWait = [&](int wait, RunningProgram&) {
    // Cancel once the program has noted its start, which a slow start (a
    // program under Wine) may not have done by the second wait.
    if (wait < 2 || pressed || Starts() == 0) {
      return;
    }
    ASSERT_TRUE(progress->isVisible());
    if (c.press == Press::CancelButton) {
      PostClick(ControlOf<QPushButton>(*progress, "CancelBtn"));
    } else {
      QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
          progress->windowHandle(), QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    }
    pressed = true;
  };

  QTest::mouseClick(ConvertButton(), Qt::LeftButton);
  launcher.beforeWait = {};
  QCoreApplication::processEvents();

  ASSERT_TRUE(pressed);
  EXPECT_EQ(Starts(), 1);
  EXPECT_EQ(boxes, std::vector<std::string>{"Conversion cancelled"});
  EXPECT_FALSE(progress->isVisible());
  EXPECT_FALSE(std::filesystem::exists(dataDir + (c.external ? "/out.txt" : "/out.pdb")));
  for (const char* staging : {"/input.tmp", "/out.tmp", "/ifo.tmp"}) {
    EXPECT_FALSE(std::filesystem::exists(appDir + staging)) << staging;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ConvertorAndExternal, CancelRunTest,
    ::testing::Values(CancelCase{{"ConvertorByButton"}, false, Press::CancelButton},
                      CancelCase{{"ConvertorByEscape"}, false, Press::Escape},
                      CancelCase{{"ExternalByButton"}, true, Press::CancelButton},
                      CancelCase{{"ExternalByEscape"}, true, Press::Escape}),
    CaseName());

TEST_F(CancelRunTest, OtherInputDuringTheWaitIsStillDropped) {
  Start(ExternalProject());
  launcher.beforeWait = [&](int wait, RunningProgram&) {
    if (wait == 1) {
      PostClick(ConvertButton());
    } else if (wait == 3) {
      Release();
    }
  };

  QTest::mouseClick(ConvertButton(), Qt::LeftButton);
  launcher.beforeWait = {};
  QCoreApplication::processEvents();

  EXPECT_EQ(Starts(), 1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CancelRunTest, InABatchTheWindowSaysWhichProjectRunsAndCancelSkipsTheRest) {
  const TProjectRow first = ConvertorProject();
  const TProjectRow second = ExternalProject();
  WriteList({ItemsToCommaText(TextList(first.begin(), first.end())),
             ItemsToCommaText(TextList(second.begin(), second.end()))});
  ASSERT_TRUE(windows.CreateAll(*files, launcher, ui, {appDir, platform::OwnPathStyle(), appDir}));
  form = windows.Form1;
  form->show();
  TprogDlg* progress = windows.progDlg;
  QString note;
  bool openAfterClose = false;
  bool cancelled = false;
  launcher.beforeWait = [&](int wait, RunningProgram&) {
    if (wait == 1) {
      // Closing the main window waits for the batch, as it waits for a run.
      PressCloseBox(form);
      openAfterClose = form->isVisible();
    } else if (wait >= 2 && !cancelled && Starts() > 0) {
      note = ControlOf<QLabel>(*progress, "BatchNote")->text();
      PostClick(ControlOf<QPushButton>(*progress, "CancelBtn"));
      cancelled = true;
    }
  };
  QStringList verdicts;
  std::function<void()> readReport = [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
      QTimer::singleShot(5, form, readReport);
      return;
    }
    auto* table = ControlOf<QTableWidget>(*modal, "Projects");
    for (int row = 0; row < table->rowCount(); ++row) {
      verdicts << table->item(row, 1)->text();
    }
    modal->close();
  };
  QTimer::singleShot(5, form, readReport);

  ControlOf<QAction>(*form, "ConvertAllProjects")->trigger();
  launcher.beforeWait = {};

  EXPECT_TRUE(openAfterClose);
  EXPECT_EQ(note, "Project 1 of 2: Convert");
  EXPECT_EQ(verdicts, (QStringList{"cancelled", "skipped"}));
  EXPECT_EQ(Starts(), 1);
  EXPECT_TRUE(boxes.empty());
  // The line goes with the batch.
  EXPECT_EQ(ControlOf<QLabel>(*progress, "BatchNote")->text(), "");
}

}  // namespace
}  // namespace tallyo::testing
