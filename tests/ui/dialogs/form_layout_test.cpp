// Every window's texts fit the fixed geometry with the font used on this
// platform: no label runs into a neighbour and no text is cut.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QScreen>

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

}  // namespace
}  // namespace tallyo::testing
