// The Error Report dialog: its label, how a log is loaded, and its answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <string>

#include "support/named_cases.h"
#include "support/qt_controls.h"
#include "ui/ErrDlg/TConvErrorDialog.h"
#include "ui/dialogs/modal_runner.h"

namespace tallyo::testing {
namespace {

// Builds a TConvErrorDialog in each test, gives it text through LoadLog where text is needed, and
// reads the outcome back from child controls looked up by object name. The layout tests compare
// exact pixel geometry, and the text tests compare the memo's whole plain text. The last test runs
// the dialog modally through RunModal to see which result code each way of leaving it gives. No
// state passes from one test to the next.
QPlainTextEdit* Memo1(const TConvErrorDialog& dialog) {
  return ControlOf<QPlainTextEdit>(dialog, "Memo1");
}

TEST(ErrorReportTest, ExplainsWhereTheTextComesFrom) {
  TConvErrorDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Error Report");
  EXPECT_EQ(dialog.size(), QSize(313, 242));
  const QLabel* label = ControlOf<QLabel>(dialog, "Label1");
  EXPECT_EQ(label->text(),
            "The external Convertor reported an error. The logfile \"jconv5.err\" contained the "
            "following information");
  EXPECT_TRUE(label->wordWrap());
  const QPlainTextEdit* memo = Memo1(dialog);
  EXPECT_FALSE(memo->isReadOnly());
  EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

// A log of hundreds of lines needs more than the form's four: the dialog may
// be resized and maximised, the log's field and its frame take the growth,
// the buttons stay below them in the middle, and the form's size is the least.
TEST(ErrorReportTest, GrowsFromItsFormSizeWithTheLogsField) {
  TConvErrorDialog dialog;
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(dialog.minimumSize(), QSize(313, 242));
  EXPECT_GT(dialog.maximumSize().width(), 2000);
  EXPECT_GT(dialog.maximumSize().height(), 2000);
  // Qt holds back the resize event of a hidden widget until it is shown, so the window is shown
  // before its layout is measured.
  dialog.show();
  auto geometry = [&](const char* name) { return ControlOf<QWidget>(dialog, name)->geometry(); };
  // 300 pixels more than the form in both directions: 313 + 300 by 242 + 300. The memo and the
  // bevel grow by the full 300, while the buttons keep their size, drop by 300 and move right by
  // half of it, 150, which keeps the pair centred.
  dialog.resize(613, 542);
  QApplication::processEvents();
  EXPECT_EQ(geometry("Memo1"), QRect(16, 96, 281 + 300, 101 + 300));
  EXPECT_EQ(geometry("Bevel1"), QRect(8, 8, 297 + 300, 193 + 300));
  EXPECT_EQ(geometry("OKBtn"), QRect(79 + 150, 204 + 300, 75, 25));
  EXPECT_EQ(geometry("CancelBtn"), QRect(159 + 150, 204 + 300, 75, 25));
  EXPECT_EQ(geometry("Label1").topLeft(), QPoint(16, 28));
  // Back at the least size every control is where the form put it.
  dialog.resize(100, 100);
  // Delivers the pending events, so that the geometry read below is the one after the resize.
  QApplication::processEvents();
  // The request for 100 by 100 is below the minimum size, so Qt clamps it to 313 by 242.
  EXPECT_EQ(dialog.size(), QSize(313, 242));
  EXPECT_EQ(geometry("Memo1"), QRect(16, 96, 281, 101));
  EXPECT_EQ(geometry("OKBtn"), QRect(79, 204, 75, 25));
}

TEST(ErrorReportTest, ASecondLogReplacesTheFirstAndWhatWasTyped) {
  TConvErrorDialog dialog;
  dialog.LoadLog("first log\r\nline two\r\n");
  // The typing goes in between the two loads, so the second load has to drop both the first log
  // and the user's own edits.
  QTest::keyClicks(Memo1(dialog), "typed by the user");
  dialog.LoadLog("second");
  EXPECT_EQ(Memo1(dialog)->toPlainText(), "second");
}

// The name spells the log: CR and LF for the line break characters.
struct BreakCase : NamedCase {
  const char* log;
  // The expected memo text, in which toPlainText gives one \n for each line break.
  const char* shown;
};

class LineBreakTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakTest, EachKindOfLineBreakBecomesOne) {
  TConvErrorDialog dialog;
  dialog.LoadLog(GetParam().log);
  EXPECT_EQ(Memo1(dialog)->toPlainText(), QString::fromUtf8(GetParam().shown));
}

// A CR directly followed by LF counts as one break, and a CR or LF on its own counts as one too.
// The order matters: LF then CR is no pair and gives two breaks, and CR CR LF is a lone CR
// followed by a pair, so also two.
INSTANTIATE_TEST_SUITE_P(Logs, LineBreakTest,
                         ::testing::Values(BreakCase{"aCRLFb", "a\r\nb", "a\nb"},
                                           BreakCase{"aCRb", "a\rb", "a\nb"},
                                           BreakCase{"aLFb", "a\nb", "a\nb"},
                                           BreakCase{"aCRLFCRLFb", "a\r\n\r\nb", "a\n\nb"},
                                           BreakCase{"aLFCRb", "a\n\rb", "a\n\nb"},
                                           BreakCase{"aCRCRLFb", "a\r\r\nb", "a\n\nb"},
                                           BreakCase{"Empty", "", ""}),
                         CaseName());

TEST(ErrorReportTest, DecodesTheLogWithTheLocalesCodePage) {
  TConvErrorDialog dialog;
  const QString text = QStringLiteral("Feld \u00fcbersprungen");
  const QByteArray bytes = text.toLocal8Bit();
  // The length is passed along with the pointer, so the string takes exactly the encoded bytes,
  // however many the locale needs for the one letter outside ASCII.
  dialog.LoadLog(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  EXPECT_EQ(Memo1(dialog)->toPlainText(), text);
}

TEST(ErrorReportTest, OkAndEnterAcceptCancelAndEscapeReject) {
  TConvErrorDialog dialog;
  dialog.LoadLog("log");
  // RunModal gives kLeftOpen when the key does not close the dialog, which equals neither Accepted
  // nor Rejected, so an ignored key fails the test instead of hanging it.
  EXPECT_EQ(
      RunModal(dialog,
               [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }),
      QDialog::Accepted);
  // The dialog object is shown five times in this test, and its controls live as long as it does,
  // so these pointers hold for the later showings.
  QPushButton* ok = ControlOf<QPushButton>(dialog, "OKBtn");
  QPushButton* cancel = ControlOf<QPushButton>(dialog, "CancelBtn");
  EXPECT_EQ(RunModal(dialog, [&](QWidget*) { ok->click(); }), QDialog::Accepted);
  EXPECT_EQ(RunModal(dialog, [&](QWidget*) { cancel->click(); }), QDialog::Rejected);
  EXPECT_EQ(
      RunModal(dialog,
               [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }),
      QDialog::Rejected);
  EXPECT_EQ(RunModal(dialog, [](QWidget* modal) { modal->close(); }), QDialog::Rejected);
}

}  // namespace
}  // namespace tallyo::testing
