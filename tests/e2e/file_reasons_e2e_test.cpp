// A file problem in Convert All and on the command line names the file and
// gives the system's reason, after the box's own text; Convert File keeps
// the box's text alone. Run as an ordinary user, for whom a read-only folder
// refuses new files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "run_paths.h"
#include "support/named_cases.h"
#include "support/ordinary_user.h"
#include "support/posix_temp_dir.h"

namespace tallyo::testing {
namespace {

struct ReasonCase : NamedCase {
  bool sourceThere;
  bool folderReadOnly;
  const char* box;     // the box's text, on every way
  const char* reason;  // the file's problem, after its path
};

const ReasonCase kCases[] = {
    {"AMissingSource", false, false, "The source file does not exist", "No such file or directory"},
    {"AReadOnlyDestinationFolder", true, true, "Output file not created", "Permission denied"},
};

class FileReasons : public ::testing::TestWithParam<std::tuple<ReasonCase, RunPath>> {};

TEST_P(FileReasons, NameTheFileAndTheSystemsReasonOutsideTheBoxes) {
  const auto& [c, path] = GetParam();
  AsOrdinaryUser([&c = c, path = path] {
    TempDir root("tallyo reasons ");
    const std::string appDir = root.MakeDir("app dir");
    const std::string outDir = root.MakeDir("out dir");
    root.MakeDir("data dir");
    root.Write("app dir/jconv5.exe", "#!/bin/sh\necho converted > \"$3\"\n", 0755);
    const std::string source = root / "data dir/stock.csv";
    if (c.sourceThere) {
      root.Write("data dir/stock.csv", "Name\r\nBolt\r\n");
    }
    const std::string destination = outDir + "/stock.pdb";
    root.Write("out dir/stock.pdb", "the last good output");
    if (c.folderReadOnly) {
      ASSERT_EQ(::chmod(outDir.c_str(), 0555), 0);
    }

    PathRunner runner(appDir);
    const PathResult result =
        runner.Run(path, {TProjectRow{"Stock", "", source, destination, "Stock", "1", ""}}, 0);

    ::chmod(outDir.c_str(), 0755);
    EXPECT_FALSE(result.succeeded) << result;
    EXPECT_TRUE(result.Told(c.box)) << result;
    const std::string file = c.sourceThere ? destination : source;
    const std::string failure = "Failure: " + file + ": " + c.reason;
    EXPECT_EQ(result.Told(failure), path != RunPath::ConvertFile) << result;
    EXPECT_FALSE(result.Told(c.reason) && path == RunPath::ConvertFile) << result;
    EXPECT_EQ(ReadFileText(destination), "the last good output");
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, FileReasons, OnEveryRunPath(kCases), CaseOnRunPathName());

}  // namespace
}  // namespace tallyo::testing
