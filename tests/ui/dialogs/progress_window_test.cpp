// The progress window: its stacked panels, what each says, and that the user
// cannot close it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "support/named_cases.h"
#include "support/qt_controls.h"
#include "ui/inprogDlg/TprogDlg.h"

namespace tallyo::testing {
namespace {

using ::testing::ElementsAre;

// A point inside the panels' common bounds that no label or picture covers.
constexpr QPoint kPanelCorner(24 + 3, 20 + 3);

// Each test gets a fresh fixture, so a panel hidden in one test is visible again in the next. The
// panels are fetched once by name, and the tests then compare or hide them through these pointers.
class ProgressWindowTest : public ::testing::Test {
 protected:
  // childAt() returns the innermost visible child, which may be a label inside a panel, so the
  // loop climbs the parents until it meets one of the three panels. A hidden panel is passed over,
  // which lets a test peel the stack by hiding panels. The result is null where the point meets no
  // panel.
  QFrame* TopmostPanelAt(QPoint point) {
    for (QWidget* hit = window.childAt(point); hit != nullptr; hit = hit->parentWidget()) {
      if (hit == Panel1 || hit == Panel2 || hit == Panel3) {
        return static_cast<QFrame*>(hit);
      }
    }
    return nullptr;
  }

  // The window as the user sees it with the given panels hidden.
  QImage Look(std::initializer_list<QFrame*> hidden) {
    // Every panel is set, shown as well as hidden, so a call does not depend on the one before:
    // Look({Panel3}) brings Panel1 and Panel2 back after Look({Panel1, Panel2}).
    for (QFrame* panel : {Panel1, Panel2, Panel3}) {
      panel->setVisible(std::find(hidden.begin(), hidden.end(), panel) == hidden.end());
    }
    // Converted to QImage because that type compares by picture content; QPixmap has no such
    // comparison.
    return window.grab().toImage();
  }

  // Must stay above the panel pointers: members are initialised in the order declared, and the
  // pointers are looked up in the finished window.
  TprogDlg window;
  QFrame* const Panel1 = ControlOf<QFrame>(window, "Panel1");
  QFrame* const Panel2 = ControlOf<QFrame>(window, "Panel2");
  QFrame* const Panel3 = ControlOf<QFrame>(window, "Panel3");
};

TEST_F(ProgressWindowTest, ThePanelsLieOnTopOfEachOtherAndAllStartVisible) {
  window.show();
  EXPECT_EQ(window.windowTitle(), "Conversion in Progress");
  // The form's 311 x 95 with a row below it for the Cancel button.
  EXPECT_EQ(window.size(), QSize(311, 126));
  EXPECT_EQ(ControlOf<QFrame>(window, "Bevel1")->geometry(), QRect(8, 8, 297, 77));
  EXPECT_EQ(Panel1->geometry(), QRect(24, 20, 265, 53));
  // With equal bounds, only the stacking order decides which panel is seen.
  EXPECT_EQ(Panel2->geometry(), Panel1->geometry());
  EXPECT_EQ(Panel3->geometry(), Panel1->geometry());
  // isVisible() stays true for a widget covered by its siblings, but is false while the window is
  // not shown, hence the show() above.
  EXPECT_TRUE(Panel1->isVisible());
  EXPECT_TRUE(Panel2->isVisible());
  EXPECT_TRUE(Panel3->isVisible());

  // The point is (27, 23), 3 pixels inside the panels' corner at (24, 20). Hiding from the top
  // down gives the order 3, 2, 1.
  EXPECT_EQ(TopmostPanelAt(kPanelCorner), Panel3);
  Panel3->hide();
  EXPECT_EQ(TopmostPanelAt(kPanelCorner), Panel2);
  Panel2->hide();
  EXPECT_EQ(TopmostPanelAt(kPanelCorner), Panel1);
}

TEST_F(ProgressWindowTest, TheUppermostVisiblePanelHidesThoseBeneathIt) {
  window.show();
  const QImage allShown = Look({});
  const QImage waitingOnly = Look({Panel1, Panel2});
  const QImage exportingAndImporting = Look({Panel3});
  const QImage importingOnly = Look({Panel1, Panel3});
  const QImage exportingOnly = Look({Panel2, Panel3});
  // These equalities would fail if the upper panel let anything beneath it show through. The
  // inequalities below prove that the panels differ in looks, without which the equalities would
  // say nothing.
  EXPECT_EQ(allShown, waitingOnly);
  EXPECT_EQ(exportingAndImporting, importingOnly);
  EXPECT_NE(importingOnly, exportingOnly);
  EXPECT_NE(waitingOnly, importingOnly);
}

// What a panel shows from left to right: label texts, and pictures by size.
std::vector<QString> ReadLeftToRight(QFrame* panel) {
  std::vector<QLabel*> items;
  for (QLabel* label : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    items.push_back(label);
  }
  // findChildren() does not order by position, so the labels are sorted by their left edge.
  std::sort(items.begin(), items.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
  std::vector<QString> read;
  for (QLabel* item : items) {
    if (!item->pixmap().isNull()) {
      read.push_back(
          QStringLiteral("[%1x%2]").arg(item->pixmap().width()).arg(item->pixmap().height()));
    } else {
      read.push_back(item->text());
      const QFont font = item->font();
      // Checked here so that every text label read is covered; a failure names the label and the
      // reading goes on.
      EXPECT_TRUE(font.bold() && font.italic()) << item->text().toStdString();
      EXPECT_EQ(font.pixelSize(), 16);
    }
  }
  return read;
}

TEST_F(ProgressWindowTest, EachPanelSaysWhatIsUnderWay) {
  EXPECT_THAT(ReadLeftToRight(Panel1), ElementsAre("Exporting", "[32x32]", "to", "[35x36]"));
  EXPECT_THAT(ReadLeftToRight(Panel2), ElementsAre("Importing", "[35x36]", "to", "[32x32]"));
  EXPECT_THAT(ReadLeftToRight(Panel3), ElementsAre("Waiting for External Program"));
}

TEST_F(ProgressWindowTest, TheUserCannotCloseIt) {
  EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowSystemMenuHint);
  window.show();
  // close() returns false when the window refuses the close event.
  EXPECT_FALSE(window.close());
  // Escape would dismiss a plain QDialog, so it is tried as well as close().
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  // The program itself can still take the window down with hide().
  window.hide();
  EXPECT_FALSE(window.isVisible());
}

// A window manager that takes the title bar's buttons from the window's type
// (Openbox) draws minimise and maximise on a dialog; on a toolbar-like window
// it draws neither, and the flags ask every other one for none at all.
TEST_F(ProgressWindowTest, AsksTheWindowManagerForATitleBarWithoutButtons) {
  // The attribute is set only on showing, so the same check before and after show() pins down
  // when.
  EXPECT_FALSE(window.testAttribute(Qt::WA_X11NetWmWindowTypeToolBar));
  window.show();
  EXPECT_TRUE(window.testAttribute(Qt::WA_X11NetWmWindowTypeToolBar));
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                        Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST_F(ProgressWindowTest, CancelBelowThePanelsIsTheOnlyAddition) {
  window.show();
  auto* cancel = ControlOf<QPushButton>(window, "CancelBtn");
  EXPECT_EQ(cancel->text(), "Cancel");
  EXPECT_TRUE(cancel->isVisible());
  // The right edge, 230 + 75 = 305, lines up with the bevel's, 8 + 297. The bottom, 94 + 25 = 119,
  // leaves 7 pixels of the window's 126.
  EXPECT_EQ(cancel->geometry(), QRect(230, 94, 75, 25));
  EXPECT_EQ(ControlOf<QLabel>(window, "BatchNote")->text(), "");
  EXPECT_FALSE(window.CancelRequested());
}

struct PressCase : NamedCase {
  // A plain function pointer, so the lambdas below capture nothing and are handed the window to
  // act on.
  void (*press)(TprogDlg&);
};

class ProgressCancelTest : public ProgressWindowTest,
                           public ::testing::WithParamInterface<PressCase> {};

TEST_P(ProgressCancelTest, APressAsksTheRunToStopOnce) {
  window.show();
  auto* cancel = ControlOf<QPushButton>(window, "CancelBtn");
  GetParam().press(window);
  EXPECT_TRUE(window.CancelRequested());
  // The disabled button takes no second click until ResetCancel() enables it again.
  EXPECT_FALSE(cancel->isEnabled());
  // A press only records the request; the window stays up until the program hides it.
  EXPECT_TRUE(window.isVisible());
  window.ResetCancel();
  EXPECT_FALSE(window.CancelRequested());
  EXPECT_TRUE(cancel->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Presses, ProgressCancelTest,
    ::testing::Values(
        PressCase{{"CancelButton"},
                  [](TprogDlg& window) {
                    QTest::mouseClick(ControlOf<QPushButton>(window, "CancelBtn"), Qt::LeftButton);
                  }},
        PressCase{{"Escape"}, [](TprogDlg& window) { QTest::keyClick(&window, Qt::Key_Escape); }}),
    CaseName());

TEST_F(ProgressWindowTest, SaysWhichProjectOfABatchRuns) {
  window.SetNote(QStringLiteral("Project 3 of 12: Stock"));
  EXPECT_EQ(ControlOf<QLabel>(window, "BatchNote")->text(), "Project 3 of 12: Stock");
  // A null string clears the note, leaving no text of an earlier batch behind.
  window.SetNote(QString());
  EXPECT_EQ(ControlOf<QLabel>(window, "BatchNote")->text(), "");
}

}  // namespace
}  // namespace tallyo::testing
