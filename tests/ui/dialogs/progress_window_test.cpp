// The progress window: its stacked panels, what each says, and that the user
// cannot close it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "ui/inprogDlg/TprogDlg.h"

namespace tallyo::testing {
namespace {

using ::testing::ElementsAre;

// A point inside the panels' common bounds that no label or picture covers.
constexpr QPoint kPanelCorner(24 + 3, 20 + 3);

QFrame* TopmostPanelAt(TprogDlg& window, QPoint point) {
  for (QWidget* hit = window.childAt(point); hit != nullptr; hit = hit->parentWidget()) {
    if (hit == window.Panel1 || hit == window.Panel2 || hit == window.Panel3) {
      return static_cast<QFrame*>(hit);
    }
  }
  return nullptr;
}

TEST(ProgressWindowTest, ThePanelsLieOnTopOfEachOtherAndAllStartVisible) {
  TprogDlg window;
  window.show();
  EXPECT_EQ(window.windowTitle(), "Conversion in Progress");
  EXPECT_EQ(window.size(), QSize(311, 95));
  EXPECT_EQ(window.Panel1->geometry(), QRect(24, 20, 265, 53));
  EXPECT_EQ(window.Panel2->geometry(), window.Panel1->geometry());
  EXPECT_EQ(window.Panel3->geometry(), window.Panel1->geometry());
  EXPECT_TRUE(window.Panel1->isVisible());
  EXPECT_TRUE(window.Panel2->isVisible());
  EXPECT_TRUE(window.Panel3->isVisible());

  EXPECT_EQ(TopmostPanelAt(window, kPanelCorner), window.Panel3);
  window.Panel3->hide();
  EXPECT_EQ(TopmostPanelAt(window, kPanelCorner), window.Panel2);
  window.Panel2->hide();
  EXPECT_EQ(TopmostPanelAt(window, kPanelCorner), window.Panel1);
}

// The window as the user sees it with the given panels hidden.
QImage Look(TprogDlg& window, std::initializer_list<QFrame*> hidden) {
  for (QFrame* panel : {window.Panel1, window.Panel2, window.Panel3}) {
    panel->setVisible(std::find(hidden.begin(), hidden.end(), panel) == hidden.end());
  }
  return window.grab().toImage();
}

TEST(ProgressWindowTest, TheUppermostVisiblePanelHidesThoseBeneathIt) {
  TprogDlg window;
  window.show();
  const QImage allShown = Look(window, {});
  const QImage waitingOnly = Look(window, {window.Panel1, window.Panel2});
  const QImage exportingAndImporting = Look(window, {window.Panel3});
  const QImage importingOnly = Look(window, {window.Panel1, window.Panel3});
  const QImage exportingOnly = Look(window, {window.Panel2, window.Panel3});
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
  std::sort(items.begin(), items.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
  std::vector<QString> read;
  for (QLabel* item : items) {
    if (!item->pixmap().isNull()) {
      read.push_back(
          QStringLiteral("[%1x%2]").arg(item->pixmap().width()).arg(item->pixmap().height()));
    } else {
      read.push_back(item->text());
      const QFont font = item->font();
      EXPECT_TRUE(font.bold() && font.italic()) << item->text().toStdString();
      EXPECT_EQ(font.pixelSize(), 16);
    }
  }
  return read;
}

TEST(ProgressWindowTest, EachPanelSaysWhatIsUnderWay) {
  TprogDlg window;
  EXPECT_THAT(ReadLeftToRight(window.Panel1), ElementsAre("Exporting", "[32x32]", "to", "[35x36]"));
  EXPECT_THAT(ReadLeftToRight(window.Panel2), ElementsAre("Importing", "[35x36]", "to", "[32x32]"));
  EXPECT_THAT(ReadLeftToRight(window.Panel3), ElementsAre("Waiting for External Program"));
}

TEST(ProgressWindowTest, TheUserCannotCloseIt) {
  TprogDlg window;
  EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowSystemMenuHint);
  window.show();
  EXPECT_FALSE(window.close());
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  window.hide();
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace tallyo::testing
