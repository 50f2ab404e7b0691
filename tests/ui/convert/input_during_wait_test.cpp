// A press of "Convert File" while a run waits for its program, made the way
// the window system delivers a click, is dropped: the project runs once, not
// again when the wait is over.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <string>

#include "support/named_cases.h"
#include "waiting_run_fixture.h"

namespace tallyo::testing {
namespace {

enum class When {
  // The press comes in an early wait; the program ends some waits later.
  WhileItRuns,
  // The program has ended when the press comes, before the run has noticed.
  AsItEnds,
};

struct PressCase : NamedCase {
  bool external;
  When when;
};

class PressDuringWaitTest : public WaitingRunTest,
                            public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressDuringWaitTest, RunsTheProjectOnce) {
  const PressCase& c = GetParam();
  Start(c.external ? ExternalProject() : ConvertorProject());
  bool pressed = false;
  launcher.beforeWait = [&](int wait, RunningProgram& program) {
    if (c.when == When::WhileItRuns) {
      if (wait == 1) {
        PostClick(ConvertButton());
        pressed = true;
      } else if (wait == 4) {
        Release();
      }
    } else if (wait == 1) {
      Release();
      ASSERT_TRUE(program.WaitFor(std::chrono::seconds(30)));
      PostClick(ConvertButton());
      pressed = true;
    }
  };

  QTest::mouseClick(ConvertButton(), Qt::LeftButton);
  launcher.beforeWait = {};
  // Back in the event loop: whatever was kept back is handled now.
  QCoreApplication::processEvents();

  ASSERT_TRUE(pressed);
  EXPECT_EQ(Starts(), 1);

  // The same press made when no run waits does start the project.
  PostClick(ConvertButton());
  QCoreApplication::processEvents();
  EXPECT_EQ(Starts(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    ConvertorAndExternal, PressDuringWaitTest,
    ::testing::Values(PressCase{"ConvertorWhileItRuns", false, When::WhileItRuns},
                      PressCase{"ConvertorAsItEnds", false, When::AsItEnds},
                      PressCase{"ExternalWhileItRuns", true, When::WhileItRuns},
                      PressCase{"ExternalAsItEnds", true, When::AsItEnds}),
    CaseName());

}  // namespace
}  // namespace tallyo::testing
