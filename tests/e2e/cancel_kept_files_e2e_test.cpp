// Cancel removes only what the stopped run made: an external program that
// appends to argument 2 and to the log beside it is stopped, a file that was
// there when the run started stays (and the user is told it may be
// incomplete), and one the run made goes. By Convert File, Convert All and
// --convert with Ctrl+C alike.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "e2e_fixture.h"
#include "run_paths.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

struct KeptCase : NamedCase {
  bool outputBefore;  // argument 2 was there when the run started
  bool logBefore;     // and so was jconv5.err beside it
};

const KeptCase kCases[] = {
    {"AnExistingOutputAndLog", true, true},
    {"AnExistingOutputAndANewLog", true, false},
    {"ANewOutputAndAnExistingLog", false, true},
    {"ANewOutputAndLog", false, false},
};

class CancelKeepsFiles : public EndToEndTest,
                         public ::testing::WithParamInterface<std::tuple<KeptCase, RunPath>> {
 protected:
  const std::string outDir = root.MakeDir("out dir");
  const std::string marker = root / "appended";
};

TEST_P(CancelKeepsFiles, RemovesOnlyWhatTheStoppedRunMade) {
  const auto& [c, path] = GetParam();
  // Appends to its output and to the log beside it, says so, and would then
  // run for a minute.
  const std::string program =
      WriteScript("tool.sh",
                  "echo more >> \"$2\"\necho 'half a log' >> \"$(dirname \"$2\")/jconv5.err\"\n"
                  "touch '" +
                      marker + "'\nsleep 60\n");
  const std::string output = outDir + "/x.csv";
  const std::string log = outDir + "/jconv5.err";
  if (c.outputBefore) {
    root.Write("out dir/x.csv", "the user's data\n");
  }
  if (c.logBefore) {
    root.Write("out dir/jconv5.err", "an earlier log\n");
  }

  PathRunner runner(appDir);
  runner.cancelWhen = [this] { return std::filesystem::exists(marker); };
  const PathResult result =
      runner.Run(path, {TProjectRow{"Tool", "", "in.csv", output, "", "3", program}}, 0);

  EXPECT_FALSE(result.succeeded) << result;
  ASSERT_TRUE(std::filesystem::exists(marker));
  const std::string incomplete = "Conversion cancelled; " + output +
                                 " was there before the run and is kept, but the stopped "
                                 "program may have left it incomplete";
  if (c.outputBefore) {
    EXPECT_EQ(ReadFileText(output), "the user's data\nmore\n");
    EXPECT_TRUE(result.Told(incomplete)) << result;
  } else {
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_TRUE(result.Told("Conversion cancelled")) << result;
    EXPECT_FALSE(result.Told("incomplete")) << result;
  }
  if (c.logBefore) {
    EXPECT_EQ(ReadFileText(log), "an earlier log\nhalf a log\n");
  } else {
    EXPECT_FALSE(std::filesystem::exists(log));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CancelKeepsFiles, OnEveryRunPath(kCases), CaseOnRunPathName());

}  // namespace
}  // namespace tallyo::testing
