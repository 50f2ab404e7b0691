// The progress window and the Error Report belong to the main window, and the
// main window cannot be closed while a run is under way: the program never
// stays behind without a window, and ends when its main window is closed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include <ostream>
#include <string>

#include "ui/ErrDlg/TConvErrorDialog.h"
#include "ui/inprogDlg/TprogDlg.h"
#include "waiting_run_fixture.h"

namespace tallyo::testing {
namespace {

struct RunCase {
  const char* name;
  bool external;
  // Whether the convertor leaves a log, so that the Error Report is shown.
  bool leavesLog;
  // Whether the run is Convert All instead of Convert File.
  bool convertAll = false;
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

// Whether `window` is a window of its own that stands over the main window.
bool BelongsTo(QWidget* window, QWidget* mainWindow) {
  return window->isWindow() && window->parentWidget() == mainWindow &&
         window->windowHandle() != nullptr &&
         window->windowHandle()->transientParent() == mainWindow->windowHandle();
}

bool AnyWindowShown() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible()) {
      return true;
    }
  }
  return false;
}

class WindowsDuringRunTest : public WaitingRunTest,
                             public ::testing::WithParamInterface<RunCase> {};

TEST_P(WindowsDuringRunTest, TheMainWindowOutlastsTheRunAndClosingItThenEndsTheProgram) {
  const RunCase& c = GetParam();
  if (c.leavesLog) {
    root.Write("data dir/leave log", "");
  }
  Start(c.external ? ExternalProject() : ConvertorProject());
  struct Seen {
    bool progressBelongs = false;
    bool progressShownAfterClicks = false;
    bool mainShownAfterClose = false;
    bool reportBelongs = false;
    bool mainShownAfterCloseDuringReport = false;
    bool windowAfterRun = false;
  } seen;
  launcher.beforeWait = [&](int wait, RunningProgram&) {
    if (wait == 1) {
      seen.progressBelongs = BelongsTo(windows.progDlg, form);
      // The user presses the main window's close box, then clicks the main window.
      PressCloseBox(form);
      seen.mainShownAfterClose = form->isVisible();
      PostClick(form->findChild<QLineEdit*>("EditConvertor"));
    } else if (wait == 4) {
      seen.progressShownAfterClicks =
          windows.progDlg->isVisible() && BelongsTo(windows.progDlg, form);
      Release();
    }
  };
  QTimer reportAnswer;
  QObject::connect(&reportAnswer, &QTimer::timeout, [&] {
    TConvErrorDialog* report = windows.ConvErrorDialog;
    QWidget* modal = QApplication::activeModalWidget();
    if (c.convertAll && modal != nullptr) {
      // The Batch Report at the end of Convert All: the user closes it.
      qobject_cast<QDialog*>(modal)->reject();
      return;
    }
    if (modal != report) {
      return;
    }
    reportAnswer.stop();
    seen.reportBelongs = BelongsTo(report, form);
    PressCloseBox(form);
    seen.mainShownAfterCloseDuringReport = form->isVisible();
    QTest::mouseClick(report->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
  });
  reportAnswer.start(5);
  bool runEnded = false;
  QTimer::singleShot(0, form, [&] {
    if (c.convertAll) {
      ControlOf<QAction>(*form, "ConvertAllProjects")->trigger();
    } else {
      QTest::mouseClick(ConvertButton(), Qt::LeftButton);
    }
    runEnded = true;
    seen.windowAfterRun = AnyWindowShown();
    if (!seen.windowAfterRun) {
      // Nothing could end the program any more; the test ends it.
      QCoreApplication::exit(1);
      return;
    }
    PressCloseBox(form);
  });

  const int exitCode = QApplication::exec();

  EXPECT_TRUE(runEnded);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(seen.progressBelongs);
  EXPECT_TRUE(seen.mainShownAfterClose);
  EXPECT_TRUE(seen.progressShownAfterClicks);
  EXPECT_EQ(seen.reportBelongs, c.leavesLog);
  EXPECT_EQ(seen.mainShownAfterCloseDuringReport, c.leavesLog);
  EXPECT_TRUE(seen.windowAfterRun);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Starts(), 1);
}

INSTANTIATE_TEST_SUITE_P(EachRun, WindowsDuringRunTest,
                         ::testing::Values(RunCase{"Convertor", false, false},
                                           RunCase{"External", true, false},
                                           RunCase{"ConvertorWithErrorReport", false, true},
                                           RunCase{"ConvertAll", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyo::testing
