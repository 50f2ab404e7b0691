// Every window's texts fit the fixed geometry with the font used on this
// platform: no label runs into a neighbour and no text is cut.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "support/named_cases.h"
#include "support/qt_controls.h"
#include "ui/About1/TAboutBox.h"
#include "ui/DlgNewBat/TDlgNewBat.h"
#include "ui/ErrDlg/TConvErrorDialog.h"
#include "ui/comma1/TDlgNewCsvToPdb.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"
#include "ui/inprogDlg/TprogDlg.h"

namespace tallyo::testing {
namespace {

struct WindowCase : NamedCase {
  std::function<std::unique_ptr<QWidget>()> make;
};

class FormLayoutTest : public ::testing::TestWithParam<WindowCase> {};

bool IsPlainFrame(const QWidget* widget) {
  return widget->metaObject() == &QFrame::staticMetaObject;  // bevels and panels
}

TEST_P(FormLayoutTest, NoControlRunsIntoAnother) {
  std::unique_ptr<QWidget> window = GetParam().make();
  window->show();
  std::vector<QWidget*> parents = {window.get()};
  for (QFrame* frame : window->findChildren<QFrame*>()) {
    if (IsPlainFrame(frame)) {
      parents.push_back(frame);
    }
  }
  for (QWidget* parent : parents) {
    std::vector<QWidget*> controls;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->isVisible() && !IsPlainFrame(child)) {
        controls.push_back(child);
      }
    }
    for (size_t i = 0; i < controls.size(); ++i) {
      EXPECT_TRUE(parent->rect().contains(controls[i]->geometry()))
          << controls[i]->objectName().toStdString() << " leaves its parent";
      for (size_t j = i + 1; j < controls.size(); ++j) {
        EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
            << controls[i]->objectName().toStdString() << " overlaps "
            << controls[j]->objectName().toStdString();
      }
    }
  }
}

TEST_P(FormLayoutTest, EveryTextFitsItsControl) {
  std::unique_ptr<QWidget> window = GetParam().make();
  window->show();
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (label->text().isEmpty()) {
      continue;
    }
    const std::string name = label->objectName().toStdString();
    if (label->wordWrap()) {
      EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name;
    } else {
      EXPECT_LE(label->sizeHint().width(), label->width()) << name;
    }
  }
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    // Room for the text and a few pixels of the button's face on each side.
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 6, button->width())
        << button->objectName().toStdString();
  }
}

// The fit above means something only in the face the window asks for: where
// the system has no such face, it draws in a stand-in of its own (a serif one
// under Wine), with other widths.
TEST_P(FormLayoutTest, DrawsItsTextsInTheFaceItAsksFor) {
  std::unique_ptr<QWidget> window = GetParam().make();
  window->show();
  std::vector<QWidget*> texts;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    texts.push_back(label);
  }
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    texts.push_back(button);
  }
  ASSERT_FALSE(texts.empty());
  for (QWidget* text : texts) {
    EXPECT_EQ(QFontInfo(text->font()).family().toStdString(), text->font().family().toStdString())
        << text->objectName().toStdString();
  }
}

TEST_P(FormLayoutTest, IsCentredOnTheScreenWhenShown) {
  std::unique_ptr<QWidget> window = GetParam().make();
  window->move(0, 0);
  window->show();
  ASSERT_NE(window->screen(), nullptr);
  const QPoint offset =
      window->frameGeometry().center() - window->screen()->availableGeometry().center();
  EXPECT_LE(offset.manhattanLength(), 1) << offset.x() << "," << offset.y();
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FormLayoutTest,
    ::testing::Values(WindowCase{"CsvToPdb", [] { return std::make_unique<TDlgNewCsvToPdb>(); }},
                      WindowCase{"PdbToCsv", [] { return std::make_unique<TDlgNewPdbToCsv>(); }},
                      WindowCase{"NewBat", [] { return std::make_unique<TDlgNewBat>(); }},
                      WindowCase{"About", [] { return std::make_unique<TAboutBox>(); }},
                      WindowCase{"ErrorReport",
                                 [] { return std::make_unique<TConvErrorDialog>(); }},
                      WindowCase{"Progress",
                                 [] {
                                   auto window = std::make_unique<TprogDlg>();
                                   ControlOf<QFrame>(*window, "Panel3")->hide();
                                   ControlOf<QFrame>(*window, "Panel2")->hide();
                                   return window;
                                 }},
                      WindowCase{"ProgressImporting",
                                 [] {
                                   auto window = std::make_unique<TprogDlg>();
                                   ControlOf<QFrame>(*window, "Panel3")->hide();
                                   return window;
                                 }},
                      WindowCase{"ProgressWaiting", [] { return std::make_unique<TprogDlg>(); }}),
    CaseName());

// The title bar each dialog's form gives it, asked of the window manager in
// the flags and, for a dialog without minimise and maximise, in the window's
// type too: some window managers (Openbox) take those two buttons from the
// type alone and give every dialog both, and a toolbar-like window neither.
struct TitleBarCase : NamedCase {
  std::function<std::unique_ptr<QWidget>()> make;
  bool closeBox;
  bool maximise;
};

class TitleBarTest : public ::testing::TestWithParam<TitleBarCase> {};

TEST_P(TitleBarTest, AsksTheWindowManagerForTheButtonsOfItsForm) {
  const TitleBarCase& c = GetParam();
  std::unique_ptr<QWidget> window = c.make();
  window->show();
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(static_cast<bool>(flags & Qt::WindowMaximizeButtonHint), c.maximise);
  EXPECT_EQ(static_cast<bool>(flags & Qt::WindowCloseButtonHint), c.closeBox);
  EXPECT_EQ(window->testAttribute(Qt::WA_X11NetWmWindowTypeToolBar), !c.maximise);
  // A toolbar-like window is not given the focus on its own; it takes it.
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, TitleBarTest,
    ::testing::Values(
        TitleBarCase{{"CsvToPdb"}, [] { return std::make_unique<TDlgNewCsvToPdb>(); }, true, false},
        TitleBarCase{{"PdbToCsv"}, [] { return std::make_unique<TDlgNewPdbToCsv>(); }, true, false},
        TitleBarCase{{"NewBat"}, [] { return std::make_unique<TDlgNewBat>(); }, true, false},
        TitleBarCase{{"About"}, [] { return std::make_unique<TAboutBox>(); }, true, false},
        TitleBarCase{
            {"ErrorReport"}, [] { return std::make_unique<TConvErrorDialog>(); }, true, true},
        TitleBarCase{{"Progress"}, [] { return std::make_unique<TprogDlg>(); }, false, false}),
    CaseName());

}  // namespace
}  // namespace tallyo::testing
