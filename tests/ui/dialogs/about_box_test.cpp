// The About box: its texts, and which keys and buttons close it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ui/About1/TAboutBox.h"
#include "ui/dialogs/modal_runner.h"

namespace tallyo::testing {
namespace {

TEST(AboutBoxTest, ShowsTheProgramsNameVersionAndPurpose) {
  TAboutBox box;
  EXPECT_EQ(box.windowTitle(), "About");
  EXPECT_EQ(box.size(), QSize(287, 168));
  EXPECT_EQ(box.maximumSize(), QSize(287, 168));
  EXPECT_EQ(box.ProductName->text(), "Tallyo Database Manager");
  EXPECT_EQ(box.Version->text(), "Version 3.2");
  EXPECT_TRUE(box.Copyright->text().startsWith("Copyright (C) "));
  const QString intro =
      "A simple project manager for use with JFile. Feedback, comments, requests to ";
  EXPECT_TRUE(box.Comments->text().startsWith(intro));
  EXPECT_TRUE(box.Comments->text().mid(intro.size()).contains('@'));
  EXPECT_TRUE(box.Comments->wordWrap());
  EXPECT_EQ(box.Comments->size(), QSize(259, 26));
  const QLabel* image = box.findChild<QLabel*>("Image1");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixmap().size(), QSize(32, 32));
}

TEST(AboutBoxTest, EscapeLeavesItOpenAndOkClosesIt) {
  TAboutBox box;
  bool openAfterEscape = false;
  const int result = RunModal(box, [&](QWidget* modal) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : modal,
                    Qt::Key_Escape);
    openAfterEscape = box.isVisible();
    QTest::mouseClick(box.OKButton, Qt::LeftButton);
  });
  EXPECT_TRUE(openAfterEscape);
  EXPECT_EQ(result, QDialog::Accepted);
}

TEST(AboutBoxTest, EnterAndTheCloseBoxCloseItEveryTime) {
  TAboutBox box;
  EXPECT_EQ(
      RunModal(box, [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }),
      QDialog::Accepted);
  EXPECT_NE(RunModal(box, [](QWidget* modal) { modal->close(); }), kLeftOpen);
  EXPECT_EQ(box.Version->text(), "Version 3.2");  // the same box, shown again
  EXPECT_FALSE(box.isVisible());
}

}  // namespace
}  // namespace tallyo::testing
