// The About box: its texts, and which keys and buttons close it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "support/qt_controls.h"
#include "ui/About1/TAboutBox.h"
#include "ui/dialogs/modal_runner.h"

namespace tallyo::testing {
namespace {

QLabel* Label(const TAboutBox& box, const char* name) {
  return ControlOf<QLabel>(box, name);
}

TEST(AboutBoxTest, ShowsTheProgramsNameVersionAndPurpose) {
  TAboutBox box;
  EXPECT_EQ(box.windowTitle(), "About");
  EXPECT_EQ(box.size(), QSize(287, 168));
  // The maximum equals the size just checked, so the box cannot be made any larger.
  EXPECT_EQ(box.maximumSize(), QSize(287, 168));
  EXPECT_EQ(Label(box, "ProductName")->text(), "Tallyo Database Manager");
  // The two adjacent literals are joined at compile time, so TALLYO_VERSION has to be defined as a
  // quoted string.
  EXPECT_EQ(Label(box, "Version")->text(), "Version " TALLYO_VERSION);
  EXPECT_TRUE(Label(box, "Copyright")->text().startsWith("Copyright (C) "));
  const QString intro =
      "A simple project manager for use with JFile. Feedback, comments, requests to ";
  EXPECT_TRUE(Label(box, "Comments")->text().startsWith(intro));
  // Only the text behind the intro is searched for the at sign, so this shows that an address
  // follows without spelling it out here.
  EXPECT_TRUE(Label(box, "Comments")->text().mid(intro.size()).contains('@'));
  EXPECT_TRUE(Label(box, "Comments")->wordWrap());
  EXPECT_EQ(Label(box, "Comments")->size(), QSize(259, 26));
  EXPECT_EQ(Label(box, "Image1")->pixmap().size(), QSize(32, 32));
}

TEST(AboutBoxTest, EscapeLeavesItOpenAndOkClosesIt) {
  TAboutBox box;
  bool openAfterEscape = false;
  const int result = RunModal(box, [&](QWidget* modal) {
    // The key goes to whichever widget has the focus, as real typing would, and to the box itself
    // when none has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : modal,
                    Qt::Key_Escape);
    // Read before the click on OK: once RunModal has returned, the box is closed and can no longer
    // tell what Escape did.
    openAfterEscape = box.isVisible();
    QTest::mouseClick(ControlOf<QPushButton>(box, "OKButton"), Qt::LeftButton);
  });
  EXPECT_TRUE(openAfterEscape);
  EXPECT_EQ(result, QDialog::Accepted);
}

TEST(AboutBoxTest, EnterAndTheCloseBoxCloseItEveryTime) {
  TAboutBox box;
  EXPECT_EQ(
      RunModal(box, [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }),
      QDialog::Accepted);
  // The exact result of the close box is not fixed here; it only has to differ from kLeftOpen.
  EXPECT_NE(RunModal(box, [](QWidget* modal) { modal->close(); }), kLeftOpen);
  EXPECT_EQ(Label(box, "Version")->text(), "Version " TALLYO_VERSION);  // the same box, shown again
  EXPECT_FALSE(box.isVisible());
}

}  // namespace
}  // namespace tallyo::testing
