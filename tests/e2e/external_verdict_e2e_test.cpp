// An external program that could not start, exited with a code other than
// 0, was killed or ran into the time limit: Convert File says nothing about
// it, as an external run never does, while Convert All and --convert count it
// as a failure and say why, and --convert ends with 1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <tuple>

#include "e2e_fixture.h"
#include "run_paths.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

using ::testing::ElementsAre;

struct EndCase : NamedCase {
  const char* body;  // the stand-in program's script
  mode_t mode;
  const char* failure;  // the reason Convert All and --convert give, or "" for a success
};

const EndCase kCases[] = {
    {"CannotStart", "exit 0\n", 0644, "could not start: Permission denied"},
    {"ExitsWithOne", "exit 1\n", 0755, "exited with code 1"},
    {"KillsItself", "kill -KILL $$\n", 0755, "ended by signal 9"},
    {"RunsIntoTheTimeLimit", "sleep 60\n", 0755, "ended after 1 second"},
    {"ExitsWithZero", "exit 0\n", 0755, ""},
};

class ExternalVerdict : public EndToEndTest,
                        public ::testing::WithParamInterface<std::tuple<EndCase, RunPath>> {};

TEST_P(ExternalVerdict, IsAFailureWithItsReasonOutsideConvertFile) {
  const auto& [c, path] = GetParam();
  const std::string program = WriteScript("tool.sh", c.body, c.mode);
  const std::string outDir = root.MakeDir("out dir");
  const bool timesOut = std::string(c.name) == "RunsIntoTheTimeLimit";

  PathRunner runner(appDir);
  runner.externalTimeLimit = std::chrono::seconds(1);
  const PathResult result =
      runner.Run(path, {TProjectRow{"Tool", "", "in.csv", outDir + "/x.csv", "", "3", program}}, 0);

  const bool fails = *c.failure != '\0';
  switch (path) {
    case RunPath::ConvertFile:
      // Silence, as ever, but for the time limit's own warning.
      if (timesOut) {
        EXPECT_THAT(result.told,
                    ElementsAre("progress: WaitingForExternal",
                                "warning: Timed out wating for conversion", "progress hidden"));
      } else {
        EXPECT_THAT(result.told, ElementsAre("progress: WaitingForExternal", "progress hidden"));
      }
      break;
    case RunPath::ConvertAll:
      EXPECT_EQ(result.succeeded, !fails) << result;
      if (fails) {
        EXPECT_TRUE(result.Told(std::string("Failure: ") + c.failure)) << result;
      } else {
        EXPECT_TRUE(result.told.empty()) << result;
      }
      break;
    case RunPath::CommandLine:
      EXPECT_EQ(result.exitCode, fails ? kExitFailure : kExitSuccess) << result;
      if (fails) {
        EXPECT_TRUE(result.Told(std::string("Failure: ") + c.failure)) << result;
        EXPECT_TRUE(result.Told("Verdict: failure")) << result;
      } else {
        EXPECT_TRUE(result.Told("Verdict: success")) << result;
      }
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExternalVerdict, OnEveryRunPath(kCases), CaseOnRunPathName());

}  // namespace
}  // namespace tallyo::testing
