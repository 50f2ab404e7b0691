// What the user did while a program ran is dropped when the wait ends, before
// any box can take it and before another press could start a run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "conversion_fixture.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

using ::testing::ElementsAreArray;

struct DropCase : NamedCase {
  const char* kind;
  // Waits until the program ends; negative: it outlives the time limit.
  int waitsUntilEnd;
  bool failToStart;
  // The events of the run, with "(input dropped)" where pending input goes.
  std::vector<std::string> expected;
};

const DropCase kDropCases[] = {
    {"ConvertorRun",
     "1",
     2,
     false,
     {"progress: Exporting", "(input dropped)", "progress hidden",
      "information: Transfer completed to PDB"}},
    {"ConvertorThatEndsAtOnce",
     "2",
     0,
     false,
     {"progress: Importing", "(input dropped)", "progress hidden",
      "information: Transfer completed to CSV"}},
    {"ConvertorThatCannotStart",
     "1",
     0,
     true,
     {"progress: Exporting", "progress hidden", "error: Output file not created"}},
    {"ExternalRunInTime",
     "3",
     2,
     false,
     {"progress: WaitingForExternal", "(input dropped)", "progress hidden"}},
    {"ExternalRunPastTheLimit",
     "3",
     -1,
     false,
     {"progress: WaitingForExternal", "(input dropped)", "warning: Timed out wating for conversion",
      "progress hidden"}},
};

class InputDropTest : public ConversionTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(InputDropTest, PendingInputIsDroppedOnceTheWaitEndsAndBeforeAnyBox) {
  const DropCase& c = GetParam();
  constexpr const char* kProgram = "/bin/tool";
  files.files[kProgram] = "";
  launcher.waitsUntilEnd = c.waitsUntilEnd;
  launcher.failToStart = c.failToStart;
  launcher.onStart = [this](const Command& command) {
    // The convertor writes its output into out.tmp.
    if (command.program == Own("jconv5.exe")) {
      files.files[Own("out.tmp")] = "converted";
    }
  };
  conversion.SetExternalTimeLimit(std::chrono::milliseconds(20));
  // The fake program answers at once; a repaint takes a little time instead.
  ui.onWait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
  const std::string destination = c.kind == std::string("2") ? "/out/stock.csv" : kDestination;

  conversion.ConvertProject(Project(c.kind, kSource, destination, kProgram), "Stock");

  std::vector<std::string> seen = ui.events;
  for (auto at = ui.inputDroppedAfter.rbegin(); at != ui.inputDroppedAfter.rend(); ++at) {
    seen.insert(seen.begin() + static_cast<std::ptrdiff_t>(*at), "(input dropped)");
  }
  EXPECT_THAT(seen, ElementsAreArray(c.expected));
}

INSTANTIATE_TEST_SUITE_P(EachWait, InputDropTest, ::testing::ValuesIn(kDropCases), CaseName());

}  // namespace
}  // namespace tallyo::testing
