// Files a run reads or clears must never be its output or its source: a
// destination that is the source's field description, a PDB to CSV run whose
// field description would be its source, and a source or destination that is
// one of the staging files in the working folder are refused before anything
// is deleted, by Convert File, Convert All and --convert alike.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "e2e_fixture.h"
#include "run_paths.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

struct OwnFileCase : NamedCase {
  const char* kind;
  // Paths under the test's root; "app dir" is the program's directory and
  // the working folder.
  const char* source;
  const char* destination;
  const char* linkedTo;  // when not empty, the source is a link to this file
  const char* told;      // the refusal, with the root's path left out
};

const OwnFileCase kCases[] = {
    {"TheDestinationIsTheSourcesFieldDescription", "1", "data dir/stock.csv", "data dir/stock.ifo",
     "", "The destination <root>/data dir/stock.ifo is the field description of the source"},
    {"TheDestinationsFieldDescriptionIsTheSource", "2", "data dir/stock.ifo", "data dir/stock.csv",
     "", "The field description of the destination, <root>/data dir/stock.ifo, is the source"},
    {"TheSourceIsTheInputStagingFile", "1", "app dir/input.tmp", "out dir/stock.pdb", "",
     "The source <root>/app dir/input.tmp is one of Tallyo's staging files"},
    {"TheSourceIsTheOutputStagingFile", "2", "app dir/out.tmp", "out dir/stock.csv", "",
     "The source <root>/app dir/out.tmp is one of Tallyo's staging files"},
    {"TheSourceIsTheFieldDescriptionStagingFile", "1", "app dir/ifo.tmp", "out dir/stock.pdb", "",
     "The source <root>/app dir/ifo.tmp is one of Tallyo's staging files"},
    {"TheSourceIsALinkToAStagingFile", "1", "data dir/linked.csv", "out dir/stock.pdb",
     "app dir/out.tmp", "The source <root>/data dir/linked.csv is one of Tallyo's staging files"},
    {"TheDestinationIsAStagingFile", "1", "data dir/stock.csv", "app dir/out.tmp", "",
     "The destination <root>/app dir/out.tmp is one of Tallyo's staging files"},
};

// Every file under a directory, links as links, with its contents.
std::map<std::string, std::string> Snapshot(const std::string& directory) {
  std::map<std::string, std::string> seen;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (entry.is_symlink()) {
      seen[entry.path().string()] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      seen[entry.path().string()] = ReadFileText(entry.path().string());
    }
  }
  return seen;
}

class OwnFiles : public EndToEndTest,
                 public ::testing::WithParamInterface<std::tuple<OwnFileCase, RunPath>> {
 protected:
  const std::string dataDir = root.MakeDir("data dir");
  const std::string outDir = root.MakeDir("out dir");
};

TEST_P(OwnFiles, AreRefusedBeforeAnythingIsDeletedOrRun) {
  const auto& [c, path] = GetParam();
  WriteScript("app dir/jconv5.exe", "touch \"$(dirname \"$0\")/../ran\"\ncat \"$2\" > \"$3\"\n");
  root.Write("data dir/stock.csv", "Name\r\nBolt\r\n");
  root.Write("data dir/stock.ifo", "Name,string\n");
  root.Write("out dir/stock.pdb", "the last good output");
  const std::string source = root / c.source;
  if (*c.linkedTo != '\0') {
    root.Write(c.linkedTo, "a staging file");
    ASSERT_EQ(::symlink((root / c.linkedTo).c_str(), source.c_str()), 0);
  } else if (!std::filesystem::exists(source)) {
    root.Write(c.source, "the user's own file");
  }
  const auto before = Snapshot(root.Path());

  PathRunner runner(appDir);
  const PathResult result = runner.Run(
      path, {TProjectRow{"Stock", "", source, root / c.destination, "Stock", c.kind, ""}}, 0);

  std::string told = c.told;
  told.replace(told.find("<root>"), 6, root.Path());
  EXPECT_FALSE(result.succeeded) << result;
  EXPECT_TRUE(result.Told(told)) << result;
  EXPECT_FALSE(result.Told("not created")) << result;
  if (path == RunPath::CommandLine) {
    EXPECT_EQ(result.exitCode, kExitFailure);
    // The command line wrote its list; nothing else changed.
    std::filesystem::remove(InApp("gridz.tlp"));
  }
  EXPECT_EQ(Snapshot(root.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnFiles, OnEveryRunPath(kCases), CaseOnRunPathName());

}  // namespace
}  // namespace tallyo::testing
