// Every window of the program carries its icon, at the sizes that the
// desktop's menu and the installed icon theme use.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <vector>

#include "app/tallyo_application.h"
#include "main_window_fixture.h"
#include "ui/About1/TAboutBox.h"
#include "ui/DlgNewBat/TDlgNewBat.h"
#include "ui/ErrDlg/TConvErrorDialog.h"
#include "ui/comma1/TDlgNewCsvToPdb.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"
#include "ui/inprogDlg/TprogDlg.h"
#include "ui/program_icon.h"

namespace tallyo::testing {
namespace {

// QIcon::pixmap scales down but not up, so an icon that lacks a size gives a smaller picture and
// fails the comparison. Both sides are brought to one pixel format, as images are compared in the
// same format.
QImage Picture(const QIcon& icon, int size) {
  return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A file that cannot be read gives a null image and no error.
QImage File(const char* path) {
  return QImage(QString::fromUtf8(path)).convertToFormat(QImage::Format_ARGB32);
}

TEST_F(ProgramTest, EveryWindowShowsTheInstalledIconAndTheAboutBoxPicture) {
  // Stops at once under another application class, where the icon checks would tell nothing about
  // the program.
  ASSERT_NE(dynamic_cast<TallyoApplication*>(QCoreApplication::instance()), nullptr);
  StartWithoutList();
  const std::vector<QWidget*> all = {
      windows.Form1,           windows.DlgNewPdbToCsv, windows.AboutBox, windows.DlgNewCsvToPdb,
      windows.ConvErrorDialog, windows.progDlg,        windows.DlgNewBat};
  const QImage small = ProgramIcon().toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage medium = File(TALLYO_ICON_48);
  const QImage large = File(TALLYO_ICON_256);
  // Rules out a null image from an unreadable file before it is used as the expected picture.
  ASSERT_EQ(medium.size(), QSize(48, 48));
  ASSERT_EQ(large.size(), QSize(256, 256));
  for (QWidget* window : all) {
    ASSERT_NE(window, nullptr);
    const QIcon icon = window->windowIcon();
    // The window's object name in the message tells which one lacks the icon.
    EXPECT_EQ(Picture(icon, 32), small) << window->objectName().toStdString();
    EXPECT_EQ(Picture(icon, 48), medium) << window->objectName().toStdString();
    EXPECT_EQ(Picture(icon, 256), large) << window->objectName().toStdString();
  }
}

}  // namespace
}  // namespace tallyo::testing
