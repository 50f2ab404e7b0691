// The Qt user port, the error box of event handlers and Convert File.
#include <QFrame>
#include <QPushButton>
#include <QWidget>

#include <stdexcept>
#include <string>

#include "core/conversion.h"
#include "main_window_fixture.h"
#include "support/named_cases.h"
#include "ui/ErrDlg/TConvErrorDialog.h"
#include "ui/connect_handler.h"
#include "ui/inprogDlg/TprogDlg.h"

namespace tallyo::testing {
namespace {

// The name is the message the handler fails with.
struct ErrorBoxCase : NamedCase {
  // The text expected in the box, with or without an added full stop.
  std::string shown;
};

class ErrorBoxTest : public ::testing::TestWithParam<ErrorBoxCase> {};

TEST_P(ErrorBoxTest, AnErrorEscapingAnEventHandlerIsShownAndTheProgramGoesOn) {
  RecordedBoxes boxes;
  QWidget window;
  QPushButton button(&window);
  const std::string message = GetParam().name;
  // ConnectHandler must catch what the handler throws, as an exception may not pass through Qt's
  // signal delivery. The message is captured by value, so the handler does not depend on the local
  // variable.
  ConnectHandler(&button, &QPushButton::clicked, &button,
                 [message] { throw std::runtime_error(message); });

  // The signal is sent straight from the button, as a shortcut would send it.
  button.click();
  // The second click shows that the connection still works after the first error.
  button.click();

  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(Bytes(boxes.boxes[0].text), GetParam().shown);
  EXPECT_EQ(boxes.boxes[0].caption, "Tallyo");
  EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
  // The box belongs to the window that holds the button, not to the button itself.
  EXPECT_EQ(boxes.boxes[0].parent, &window);
}

// A full stop is added after a final letter or digit: "Code 7" becomes "Code 7." and "a/b" becomes
// "a/b.". A message ending in punctuation, a bracket or a blank stays as it is, and so does an
// empty one. The messages hold characters that a test name may not, hence TestNameFrom.
INSTANTIATE_TEST_SUITE_P(
    FullStopRule, ErrorBoxTest,
    ::testing::Values(ErrorBoxCase{"Stream write error", "Stream write error."},
                      ErrorBoxCase{"Code 7", "Code 7."}, ErrorBoxCase{"Done.", "Done."},
                      ErrorBoxCase{"Stop!", "Stop!"}, ErrorBoxCase{"(see log)", "(see log)"},
                      ErrorBoxCase{"ends in blank ", "ends in blank "}, ErrorBoxCase{"a/b", "a/b."},
                      ErrorBoxCase{"", ""}),
    [](const auto& info) { return TestNameFrom(info.param.name); });

TEST(MessageBoxTest, EachKindOfBoxHasItsCaptionAndIcon) {
  RecordedBoxes boxes;
  WindowSet windows;
  QtUserInterface ui(windows);

  ui.ShowMessage("The source file does not exist");
  ui.ShowResult(UserInterface::ResultType::Information, "Transfer completed to PDB");
  ui.ShowResult(UserInterface::ResultType::Error, "Output file not created");
  ui.ShowWarning("Timed out wating for conversion");

  ASSERT_EQ(boxes.boxes.size(), 4u);
  // In the order of the four calls above, since the boxes are compared by position.
  const std::pair<const char*, QMessageBox::Icon> expected[] = {
      {"Tallyo", QMessageBox::NoIcon},
      {"Information", QMessageBox::Information},
      {"Error", QMessageBox::Critical},
      {"Warning", QMessageBox::Warning},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(boxes.boxes[i].caption, expected[i].first);
    EXPECT_EQ(boxes.boxes[i].icon, expected[i].second);
  }
  // Passed on unchanged: the full stop rule of the error box does not apply to a warning.
  EXPECT_EQ(boxes.Texts()[3], "Timed out wating for conversion");
}

class UserPortTest : public ProgramTest {
 protected:
  // Closes the Error Report with `button` whenever it is shown, noting its log text.
  void AnswerErrorReports(const char* button) {
    // Call this before the report is shown, because ShowErrorReport returns only once the dialog
    // has been closed.
    TConvErrorDialog* dialog = windows.ConvErrorDialog;
    WhenShown(dialog, [this, dialog, button] {
      // The text is read before the click closes the dialog.
      logsShown.push_back(Bytes(ControlOf<QPlainTextEdit>(*dialog, "Memo1")->toPlainText()));
      QTest::mouseClick(ControlOf<QPushButton>(*dialog, button), Qt::LeftButton);
    });
  }
  std::vector<std::string> logsShown;
};

TEST_F(UserPortTest, EachRunShowsOnlyItsOwnProgressPanel) {
  Start({});
  // The converters, the sources and the output folder must exist for the runs to get as far as
  // starting a program.
  files.files[kAppDir + "/jconv5.exe"] = "";
  files.files["/in/a.csv"] = "a";
  files.files["/in/b.pdb"] = "b";
  files.files["/bin/tool"] = "";
  files.directories = {"/out"};
  std::vector<std::string> seen;
  // Looked at when the program starts, because the panel is meant to be seen only during a run;
  // afterwards the dialog is hidden again.
  launcher.onStart = [&](const Command&) {
    TprogDlg* progress = windows.progDlg;
    // One digit for each panel: "shown:100" means that the dialog is visible with Panel1 alone.
    std::string panels = progress->isVisible() ? "shown:" : "hidden:";
    for (const char* panel : {"Panel1", "Panel2", "Panel3"}) {
      panels += ControlOf<QFrame>(*progress, panel)->isVisible() ? "1" : "0";
    }
    seen.push_back(panels);
  };
  Conversion& conversion = form->Conversions();

  // Kind 1 shows Panel1, kind 3 Panel3 and kind 2 Panel2. The runs follow each other in one
  // dialog, so a panel left over from the run before would appear as a second 1.
  conversion.ConvertProject({"p", "", "/in/a.csv", "/out/a.pdb", "A", "1", "jconv5.exe"}, "A");
  conversion.ConvertProject({"e", "", "x", "y", "", "3", "/bin/tool"}, "");
  conversion.ConvertProject({"q", "", "/in/b.pdb", "/out/b.csv", "X", "2", "jconv5.exe"}, "");

  EXPECT_EQ(seen, (std::vector<std::string>{"shown:100", "shown:001", "shown:010"}));
  EXPECT_FALSE(windows.progDlg->isVisible());
}

TEST_F(UserPortTest, TwoErrorReportsInARowShowOnlyTheSecondLog) {
  Start({});
  AnswerErrorReports("OKBtn");
  ui.ShowErrorReport("first log\r\nline two");
  AnswerErrorReports("OKBtn");
  ui.ShowErrorReport("second log");

  // The second report holds its own log only, so the text is replaced and not added to. The CR LF
  // of the first log is a single line break in the memo.
  EXPECT_EQ(logsShown, (std::vector<std::string>{"first log\nline two", "second log"}));
  EXPECT_FALSE(windows.ConvErrorDialog->isVisible());
}

// The name is that of the button that closes the report.
struct AnswerCase : NamedCase {};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// besides the one from UserPortTest.
class ErrorReportAnswerTest : public UserPortTest,
                              public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ErrorReportAnswerTest, AnyWayOfClosingTheReportAnswersThatALogWasFound) {
  Start({});
  files.files["/out/jconv5.err"] = "bad field";
  AnswerErrorReports(GetParam().name);

  // The answer tells whether a log was found in the folder, not which button closed the report, so
  // OK and Cancel both give true.
  EXPECT_TRUE(form->Conversions().ReportErrorLog("/out/"));

  EXPECT_EQ(logsShown, std::vector<std::string>{"bad field"});
}

INSTANTIATE_TEST_SUITE_P(OkAndCancel, ErrorReportAnswerTest,
                         ::testing::Values(AnswerCase{"OKBtn"}, AnswerCase{"CancelBtn"}),
                         CaseName());

TEST_F(UserPortTest, WaitingForEventsHandlesTheEventThatEndsTheWait) {
  Start({});
  bool delivered = false;
  // A queued call is posted as an event, so delivered stays false until events are handled.
  QMetaObject::invokeMethod(
      form, [&] { delivered = true; }, Qt::QueuedConnection);

  // The limit is a whole minute, so a wait that overlooked the pending event would be plain to
  // see. The event must be handled within this call, not merely end it.
  ui.WaitForEvents(std::chrono::milliseconds(60000));

  EXPECT_TRUE(delivered);
}

TEST_F(UserPortTest, ConvertFileRunsTheCurrentProjectWithThePalmNameField) {
  // The first project is current after start-up, so no row has to be clicked.
  Start({"P,,/in/a.csv,/out/a.pdb,PalmDB,1,jconv5.exe"});
  files.files[kAppDir + "/jconv5.exe"] = "";
  files.files["/in/a.csv"] = "a";
  files.directories = {"/out"};

  QTest::mouseClick(Button("Button4"), Qt::LeftButton);

  ASSERT_EQ(launcher.started.size(), 1u);
  const std::vector<std::string>& arguments = launcher.started[0].arguments;
  // The kind comes first and the Palm name fourth. at() throws when there are too few arguments,
  // where [] would read past the end.
  EXPECT_EQ(arguments.at(0), "1");
  EXPECT_EQ(arguments.at(3), "PalmDB");
}

TEST_F(UserPortTest, ConvertFileWithNoProjectCurrentDoesNothing) {
  Start({});
  // The converter is there, so the one thing that can keep it from starting is the lack of a
  // current project. No box appears either.
  files.files[kAppDir + "/jconv5.exe"] = "";

  QTest::mouseClick(Button("Button4"), Qt::LeftButton);

  EXPECT_TRUE(launcher.started.empty());
  EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace tallyo::testing
