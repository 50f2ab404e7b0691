// A run that fails keeps the output of the last good one: with the real
// convertor and with stand-ins, by Convert File, Convert All and --convert,
// the destination is replaced only by a complete new output, in one step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "e2e_fixture.h"
#include "run_paths.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

// What the convertor in the program's directory is.
enum class Convertor { Real, WritesOutputAndLog, WritesNothing, NotExecutable };

struct KeptCase : NamedCase {
  const char* kind;
  const char* source;  // the source file's contents
  Convertor convertor;
  bool leftoverThatStays;  // an out.tmp that cannot be removed before the run
  bool succeeds;
  const char* verdict;  // the text of the result box
};

const std::string kIfo = "Name,string\nSince,date\n";
const std::string kGoodCsv = "Name,Since\r\nBolt,2024-02-29\r\n";
const std::string kBadCsv = "Name,Since\r\nBolt,2023-02-30\r\n";

const KeptCase kCases[] = {
    {"ABadDateWithTheRealConvertor", "1", kBadCsv.c_str(), Convertor::Real, false, false,
     "Output file not created"},
    {"ADamagedDatabaseWithTheRealConvertor", "2", "not a database at all", Convertor::Real, false,
     false, "CSV Output file not created"},
    {"AnOutputWithALog", "1", kGoodCsv.c_str(), Convertor::WritesOutputAndLog, false, false,
     "Output file not created"},
    {"NoOutput", "2", "a database", Convertor::WritesNothing, false, false,
     "CSV Output file not created"},
    {"AConvertorThatCannotStart", "1", kGoodCsv.c_str(), Convertor::NotExecutable, false, false,
     "Output file not created"},
    {"AStagingFileThatCannotBeCleared", "1", kGoodCsv.c_str(), Convertor::Real, true, false,
     "Output file not created"},
    {"AGoodRunReplacesTheOldOutput", "1", kGoodCsv.c_str(), Convertor::Real, false, true,
     "Transfer completed to PDB"},
};

class KeptOutput : public EndToEndTest,
                   public ::testing::WithParamInterface<std::tuple<KeptCase, RunPath>> {
 protected:
  const std::string dataDir = root.MakeDir("data dir");
  const std::string outDir = root.MakeDir("out dir");

  // Each file of the destination's folder but the convertor's log, with its
  // contents.
  std::map<std::string, std::string> OutputFolder() const {
    std::map<std::string, std::string> seen;
    for (const auto& entry : std::filesystem::directory_iterator(outDir)) {
      const std::string name = entry.path().filename().string();
      if (name != "jconv5.err") {
        seen[name] = ReadFileText(entry.path().string());
      }
    }
    return seen;
  }
};

TEST_P(KeptOutput, LeavesTheLastGoodOutputUnlessANewOneIsComplete) {
  const auto& [c, path] = GetParam();
  const bool toPdb = std::string(c.kind) == "1";
  switch (c.convertor) {
    case Convertor::Real:
      std::filesystem::copy_file(JCONV5_EXE, InApp("jconv5.exe"));
      break;
    case Convertor::WritesOutputAndLog:
      WriteScript("app dir/jconv5.exe", "echo 'line 2: bad' > jconv5.err\ncat \"$2\" > \"$3\"\n");
      break;
    case Convertor::WritesNothing:
      WriteScript("app dir/jconv5.exe", "exit 0\n");
      break;
    case Convertor::NotExecutable:
      WriteScript("app dir/jconv5.exe", "cat \"$2\" > \"$3\"\n", 0644);
      break;
  }
  if (c.leftoverThatStays) {
    root.MakeDir("app dir/out.tmp");
  }
  const std::string source =
      root.Write(toPdb ? "data dir/stock.csv" : "data dir/stock.pdb", c.source);
  root.Write("data dir/stock.ifo", kIfo);
  const std::string destination = outDir + (toPdb ? "/stock.pdb" : "/stock.csv");
  root.Write(toPdb ? "out dir/stock.pdb" : "out dir/stock.csv", "the last good output");
  if (!toPdb) {
    root.Write("out dir/stock.ifo", kIfo);
  }
  const auto before = OutputFolder();

  PathRunner runner(appDir);
  const PathResult result =
      runner.Run(path, {TProjectRow{"Stock", "", source, destination, "Stock", c.kind, ""}}, 0);

  EXPECT_EQ(result.succeeded, c.succeeds) << result;
  EXPECT_TRUE(result.Told(c.verdict)) << result;
  if (c.succeeds) {
    // The new database, and nothing else beside it: no copy under another name.
    EXPECT_NE(ReadFileText(destination), "the last good output");
    EXPECT_EQ(OutputFolder().size(), before.size());
  } else {
    EXPECT_EQ(OutputFolder(), before);
  }
  EXPECT_FALSE(std::filesystem::exists(InApp("input.tmp")));
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptOutput, OnEveryRunPath(kCases), CaseOnRunPathName());

}  // namespace
}  // namespace tallyo::testing
