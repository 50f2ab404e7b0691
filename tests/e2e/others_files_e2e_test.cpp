// A run never replaces a file another project of the list owns without a
// word: Convert File asks (No changes nothing, Yes replaces it), Convert All
// and --convert fail the project with the same sentence, and --convert
// --replace lets a script say yes. A project's own earlier output is
// replaced without a question.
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

struct OwnerCase : NamedCase {
  const char* destination;  // the new project's, under the root
  const char* hardLinkTo;   // when not empty, the destination is a hard link to this file
  const char* owned;        // the sentence's end: what the file is of "Old", or "" when no one's
};

const OwnerCase kCases[] = {
    {"AnotherProjectsDestination", "out dir/old.pdb", "", "the destination"},
    {"AnotherProjectsSource", "data dir/old.csv", "", "the source"},
    {"AnotherProjectsFieldDescription", "data dir/old.ifo", "", "the field description"},
    {"AHardLinkToAnotherProjectsDestination", "out dir/link.pdb", "out dir/old.pdb",
     "the destination"},
    {"ItsOwnEarlierOutput", "out dir/new.pdb", "", ""},
};

// How the project is run, and what the user or the script answers.
enum class Way { ConvertFileNo, ConvertFileYes, ConvertAll, CommandLine, CommandLineReplace };

const char* WayName(Way way) {
  switch (way) {
    case Way::ConvertFileNo:
      return "ConvertFileAnsweredNo";
    case Way::ConvertFileYes:
      return "ConvertFileAnsweredYes";
    case Way::ConvertAll:
      return "ConvertAll";
    case Way::CommandLine:
      return "CommandLine";
    case Way::CommandLineReplace:
      return "CommandLineWithReplace";
  }
  return "Unknown";
}

class OthersFiles : public EndToEndTest,
                    public ::testing::WithParamInterface<std::tuple<OwnerCase, Way>> {
 protected:
  const std::string dataDir = root.MakeDir("data dir");
  const std::string outDir = root.MakeDir("out dir");
};

TEST_P(OthersFiles, AreReplacedOnlyWhenTheUserOrTheScriptSaysSo) {
  const auto& [c, way] = GetParam();
  // Delivers for the new project only (Palm name "New"): the other
  // project's own run in Convert All changes nothing.
  WriteScript("app dir/jconv5.exe", "[ \"$4\" = New ] || exit 0\necho 'new output' > \"$3\"\n");
  root.Write("data dir/new.csv", "Name\r\nBolt\r\n");
  root.Write("data dir/old.csv", "the old project's source");
  root.Write("data dir/old.ifo", "the old project's field description");
  root.Write("out dir/old.pdb", "the old project's output");
  root.Write("out dir/new.pdb", "the new project's earlier output");
  const std::string destination = root / c.destination;
  if (*c.hardLinkTo != '\0') {
    ASSERT_EQ(::link((root / c.hardLinkTo).c_str(), destination.c_str()), 0);
  }
  const std::string before = ReadFileText(destination);
  const std::vector<TProjectRow> list = {
      {"New", "", dataDir + "/new.csv", destination, "New", "1", ""},
      {"Old", "", dataDir + "/old.csv", outDir + "/old.pdb", "Old", "1", ""},
  };

  PathRunner runner(appDir);
  runner.ui.answerYes = way == Way::ConvertFileYes;
  if (way == Way::CommandLineReplace) {
    runner.convertOptions = {"--replace"};
  }
  const RunPath path = way == Way::ConvertFileNo || way == Way::ConvertFileYes
                           ? RunPath::ConvertFile
                       : way == Way::ConvertAll ? RunPath::ConvertAll
                                                : RunPath::CommandLine;
  const PathResult result = runner.Run(path, list, 0);

  const bool owned = *c.owned != '\0';
  const std::string sentence = destination + " is " + c.owned + " of the project \"Old\".";
  const bool replaced = !owned || way == Way::ConvertFileYes || way == Way::CommandLineReplace;
  EXPECT_EQ(result.succeeded, replaced) << result;
  EXPECT_EQ(ReadFileText(destination), replaced ? "new output\n" : before);
  const bool asked = owned && (way == Way::ConvertFileNo || way == Way::ConvertFileYes);
  EXPECT_EQ(result.Told("question: " + sentence + " Replace it?"), asked) << result;
  if (owned && !replaced && path != RunPath::ConvertFile) {
    EXPECT_TRUE(result.Told("Failure: " + sentence)) << result;
  }
  if (owned && way == Way::ConvertFileNo) {
    // No ends the run with nothing more said and nothing changed.
    EXPECT_EQ(result.told.size(), 1u) << result;
  }
  if (path == RunPath::CommandLine) {
    EXPECT_EQ(result.exitCode, replaced ? kExitSuccess : kExitFailure) << result;
  }
  // The other project's files are as they were, but for the one replaced.
  for (const char* other : {"data dir/old.csv", "data dir/old.ifo", "out dir/old.pdb"}) {
    if (!replaced || !std::filesystem::equivalent(root / other, destination)) {
      EXPECT_NE(ReadFileText(root / other), "new output\n") << other;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OthersFiles,
    ::testing::Combine(::testing::ValuesIn(kCases),
                       ::testing::Values(Way::ConvertFileNo, Way::ConvertFileYes, Way::ConvertAll,
                                         Way::CommandLine, Way::CommandLineReplace)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + WayName(std::get<1>(info.param));
    });

}  // namespace
}  // namespace tallyo::testing
