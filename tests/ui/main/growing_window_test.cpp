// The main window starts at its form's size with every control where the
// form puts it, and grows: the grid and the text fields take the growth, the
// labels and the button keep their distances to their edges.
#include <QApplication>
#include <QGroupBox>
#include <QMenuBar>

#include <map>
#include <string>

#include "main_window_fixture.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

constexpr int kWider = 230;
constexpr int kTaller = 170;

// How a control follows the window: how much of the growth it moves by and
// how much it grows by, as fractions (0 or 1) of the width and height gained.
struct GrowthCase : NamedCase {
  int moveDown;
  int growWide;
  int growTall;
};

// clang-format off
const GrowthCase kControls[] = {
    {{"GroupBox1"}, 0, 1, 1},
    {{"SGStrat"}, 0, 1, 1},
    {{"Label1"}, 1, 0, 0},
    {{"LabelProjectType"}, 1, 0, 0},
    {{"LabelP"}, 1, 0, 0},
    {{"MemoProjectDescription"}, 1, 1, 0},
    {{"LabelArg1"}, 1, 0, 0},
    {{"EditSrc"}, 1, 1, 0},
    {{"LabelArg2"}, 1, 0, 0},
    {{"EditDest"}, 1, 1, 0},
    {{"Label5"}, 1, 0, 0},
    {{"EditConvertor"}, 1, 1, 0},
    {{"PanelPDBStuff"}, 1, 0, 0},
    {{"Button4"}, 1, 0, 0},
};
// clang-format on

class GrowingWindowTest : public ProgramTest, public ::testing::WithParamInterface<GrowthCase> {
 protected:
  void SetUp() override { Start({"A,d,/in/a.csv,/out/a.pdb,P,1,c"}); }
  QWidget* Control() const { return FormControl<QWidget>(GetParam().name); }
  // Resizes the window's client area below the menu to `size`.
  void ResizeClientArea(QSize size) {
    form->resize(size.width(), size.height() + FormControl<QMenuBar>("MainMenu1")->height());
    ASSERT_EQ(form->centralWidget()->size(), size);
  }
};

TEST_P(GrowingWindowTest, MovesAndGrowsByItsAnchors) {
  const GrowthCase& c = GetParam();
  const QRect first = Control()->geometry();

  ResizeClientArea(QSize(602 + kWider, 414 + kTaller));

  const QRect grown = Control()->geometry();
  EXPECT_EQ(grown.left(), first.left());
  EXPECT_EQ(grown.top(), first.top() + c.moveDown * kTaller);
  EXPECT_EQ(grown.width(), first.width() + c.growWide * kWider);
  EXPECT_EQ(grown.height(), first.height() + c.growTall * kTaller);
}

TEST_P(GrowingWindowTest, IsBackWhereTheFormPutsItAtTheFirstSize) {
  const QRect first = Control()->geometry();

  ResizeClientArea(QSize(602 + kWider, 414 + kTaller));
  ResizeClientArea(QSize(602, 414));

  EXPECT_EQ(Control()->geometry(), first);
}

INSTANTIATE_TEST_SUITE_P(Controls, GrowingWindowTest, ::testing::ValuesIn(kControls), CaseName());

class GrowingWindowSizeTest : public ProgramTest {};

TEST_F(GrowingWindowSizeTest, StartsAtTheFormsSizeAndGetsNoSmaller) {
  Start({});
  EXPECT_EQ(form->centralWidget()->size(), QSize(602, 414));
  EXPECT_EQ(form->minimumSize(), form->size());
  EXPECT_GT(form->maximumSize().width(), form->size().width());
  EXPECT_GT(form->maximumSize().height(), form->size().height());
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);

  form->resize(300, 200);
  EXPECT_EQ(form->centralWidget()->size(), QSize(602, 414));
}

TEST_F(GrowingWindowSizeTest, AMaximisedWindowKeepsTheButtonsDistanceToTheBottom) {
  Start({});
  QWidget* group = FormControl<QGroupBox>("GroupBox1");
  const int belowButton = group->height() - Button("Button4")->geometry().bottom();
  const int rightOfField = group->width() - Edit("EditSrc")->geometry().right();

  form->showMaximized();
  // The window system's new size arrives as an event.
  QApplication::processEvents();
  ASSERT_TRUE(form->isMaximized());
  ASSERT_GT(form->centralWidget()->height(), 414);

  EXPECT_EQ(group->height() - Button("Button4")->geometry().bottom(), belowButton);
  EXPECT_EQ(group->width() - Edit("EditSrc")->geometry().right(), rightOfField);
  EXPECT_GT(SGStrat()->height(), 133);
}

}  // namespace
}  // namespace tallyo::testing
