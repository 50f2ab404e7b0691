// The CSV and PDB transfers with a script standing in for jconv5.exe.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "e2e_fixture.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Records its arguments, its current directory and the field description it
// was given beside itself; then does what `behaviour` says.
std::string ConvertorScript(const std::string& behaviour) {
  // Everything is recorded under the directory of $0, so the records land in the program directory
  // whatever the current directory is. The empty loop "for ifo" leaves the last argument in ifo,
  // which finds the field description whether four or five arguments came. Each argument is
  // printed on a line of its own, so an empty one shows as an empty line.
  return "here=$(dirname \"$0\")\n"
         ": > \"$here/args.txt\"\n"
         "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$here/args.txt\"; done\n"
         "pwd -P > \"$here/cwd.txt\"\n"
         "for ifo; do :; done\n"
         "if [ -f \"$ifo\" ]; then cat \"$ifo\" > \"$here/ifo-seen.txt\";"
         " else echo 'no ifo' > \"$here/ifo-seen.txt\"; fi\n" +
         behaviour;
}
// Copies argument 2 to argument 3 unchanged, so a test can tell a delivered output by the source's
// own text.
const std::string kDelivers = "cat \"$2\" > \"$3\"\n";
// The log has a relative name and so lands in the directory the convertor runs in. The output is
// written as well, which leaves the log as the only sign of failure.
const std::string kLeavesLog = "echo 'line 2: bad field' > jconv5.err\ncat \"$2\" > \"$3\"\n";

class ConvertorEndToEnd : public EndToEndTest {
 protected:
  const std::string dataDir = root.MakeDir("data dir");
  const std::string outDir = root.MakeDir("out dir");
  const std::string source = root.Write("data dir/stock.csv", "Name,Count\nPens,4\n");

  // With mode 0644 the file is there but cannot be executed, which gives a convertor that is found
  // and then fails to start.
  void InstallConvertor(const std::string& behaviour, mode_t mode = 0755) {
    WriteScript("app dir/jconv5.exe", ConvertorScript(behaviour), mode);
  }
  // Relies on one argument per line: an empty argument comes back as an empty string, but one
  // holding a line break would come back as two.
  std::vector<std::string> Arguments() const { return Lines(ReadFileText(InApp("args.txt"))); }
  // The at(0) throws if nothing was recorded, so a convertor that never ran fails the test instead
  // of comparing as an empty path.
  std::string ConvertorDirectory() const { return Lines(ReadFileText(InApp("cwd.txt"))).at(0); }
  bool InAppDir(const std::string& name) const { return std::filesystem::exists(InApp(name)); }
  // Lists one level only. The set sorts the names, so expectations do not depend on the order the
  // file system returns them in.
  static std::set<std::string> TempDirNames(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
};

struct ModeCase : NamedCase {
  const char* kind;
  const char* palmName;
  const char* destination;  // under the root directory
  const char* ifo;          // beside the CSV file
  // Whether the Palm name is expected among the arguments; for kind "2" it is handed in but must
  // not reach the convertor.
  bool palmNameArgument;
};

class ConvertorModes : public ConvertorEndToEnd, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ConvertorModes, PassesTheArgumentsAndRunsInTheDestinationDirectory) {
  const ModeCase& c = GetParam();
  InstallConvertor(kDelivers);
  root.Write(c.ifo, "Name:text Count:int");
  const std::string destination = root / c.destination;

  // The row holds "row name" while the Palm name is passed separately, so the arguments show which
  // of the two is used.
  conversion.ConvertProject(TProjectRow{"Stock", "", source, destination, "row name", c.kind, ""},
                            c.palmName);

  // The convertor is given staging files in the program directory, not the user's paths. Kind "1"
  // expects five arguments: 1, input.tmp, out.tmp, the Palm name, ifo.tmp. Kind "2" expects four,
  // without the name.
  std::vector<std::string> expected = {c.kind, InApp("input.tmp"), InApp("out.tmp")};
  if (c.palmNameArgument) {
    expected.push_back(c.palmName);
  }
  expected.push_back(InApp("ifo.tmp"));
  EXPECT_THAT(Arguments(), ElementsAreArray(expected));
  EXPECT_EQ(ConvertorDirectory(), outDir);
  EXPECT_EQ(ReadFileText(InApp("ifo-seen.txt")), "Name:text Count:int");
  EXPECT_EQ(ReadFileText(destination), "Name,Count\nPens,4\n");
  // The conversion to std::string makes this compare text; two const char pointers would compare
  // addresses.
  EXPECT_EQ(ui.events.back(), std::string(c.kind) == "1"
                                  ? "information: Transfer completed to PDB"
                                  : "information: Transfer completed to CSV");
  // Of the staging files only ifo.tmp stays.
  EXPECT_TRUE(InAppDir("ifo.tmp"));
  EXPECT_FALSE(InAppDir("input.tmp"));
  EXPECT_FALSE(InAppDir("out.tmp"));
}

// The two blanks in "Stock  Room DB" would be lost if the name were split and joined again. The
// empty name must still hold fourth place, or ifo.tmp would move up into it.
INSTANTIATE_TEST_SUITE_P(Kinds, ConvertorModes,
                         ::testing::Values(ModeCase{"CsvToPdb", "1", "Stock  Room DB",
                                                    "out dir/stock.pdb", "data dir/stock.ifo",
                                                    true},
                                           ModeCase{"EmptyPalmName", "1", "", "out dir/stock.pdb",
                                                    "data dir/stock.ifo", true},
                                           ModeCase{"PdbToCsv", "2", "ignored", "out dir/stock.csv",
                                                    "out dir/stock.ifo", false}),
                         CaseName());

TEST_F(ConvertorEndToEnd, ALogInTheDestinationDirectoryCostsTheOutput) {
  InstallConvertor(kLeavesLog);
  const std::string destination = outDir + "/stock.pdb";

  EXPECT_FALSE(conversion.ConvertCsvToPdb(source, destination, dataDir + "/stock.ifo", "Stock"));

  EXPECT_THAT(ui.events,
              ElementsAre("progress: Exporting", "progress hidden",
                          "error report: line 2: bad field\n", "error: Output file not created"));
  // The script did fill argument 3, so a missing destination means the finished output was held
  // back because of the log.
  EXPECT_FALSE(std::filesystem::exists(destination));
  EXPECT_EQ(ReadFileText(outDir + "/jconv5.err"), "line 2: bad field\n");
}

// A log in the destination directory fails a run, as the test above shows, so an old one left in
// place would fail this good run too. The script never touches the log, so its absence afterwards
// is the conversion's doing.
TEST_F(ConvertorEndToEnd, AStaleLogIsClearedBeforeTheRun) {
  InstallConvertor(kDelivers);
  root.Write("out dir/jconv5.err", "from an earlier run\n");

  EXPECT_TRUE(conversion.ConvertPdbToCsv(source, outDir + "/stock.csv", outDir + "/stock.ifo"));

  EXPECT_THAT(ui.events, ElementsAre("progress: Importing", "progress hidden",
                                     "information: Transfer completed to CSV"));
  EXPECT_FALSE(std::filesystem::exists(outDir + "/jconv5.err"));
}

TEST_F(ConvertorEndToEnd, ARunWithoutIfoGetsNoStaleOne) {
  InstallConvertor(kDelivers);
  // A run leaves ifo.tmp behind, so the next one can meet it. No stock.ifo is written here, and
  // the convertor must find no file at its last argument rather than the old fields.
  root.Write("app dir/ifo.tmp", "fields of an earlier run");

  EXPECT_TRUE(
      conversion.ConvertCsvToPdb(source, outDir + "/stock.pdb", dataDir + "/stock.ifo", "S"));

  EXPECT_EQ(ReadFileText(InApp("ifo-seen.txt")), "no ifo\n");
}

TEST_F(ConvertorEndToEnd, AMissingDestinationDirectoryIsCreated) {
  InstallConvertor(kDelivers);
  // Two levels are missing, so creating only the last directory would not be enough.
  const std::string destination = root / "new dir/sub/stock.pdb";

  EXPECT_TRUE(conversion.ConvertCsvToPdb(source, destination, dataDir + "/stock.ifo", "S"));

  EXPECT_EQ(ui.events.front(), "message: Destination directory Had to be created");
  EXPECT_EQ(ConvertorDirectory(), root / "new dir/sub");
  EXPECT_EQ(ReadFileText(destination), "Name,Count\nPens,4\n");
}

// On POSIX a backslash is part of the file name: no directory "a\" is made,
// the convertor runs in the destination's directory, and its log is found
// there, so the failure reads as one.
TEST_F(ConvertorEndToEnd, ABackslashInTheDestinationIsPartOfItsName) {
  InstallConvertor(kLeavesLog);
  const std::string destination = outDir + "/a\\b.pdb";

  EXPECT_FALSE(conversion.ConvertCsvToPdb(source, destination, dataDir + "/stock.ifo", "S"));

  EXPECT_THAT(ui.events,
              ElementsAre("progress: Exporting", "progress hidden",
                          "error report: line 2: bad field\n", "error: Output file not created"));
  EXPECT_EQ(ConvertorDirectory(), outDir);
  // The exact match rules out both a directory named "a" and an output under any spelling of the
  // name.
  EXPECT_THAT(TempDirNames(outDir), ElementsAre("jconv5.err"));
}

TEST_F(ConvertorEndToEnd, ABackslashNameIsDeliveredBesideTheOthers) {
  InstallConvertor(kDelivers);
  const std::string destination = outDir + "/a\\b.pdb";

  EXPECT_TRUE(conversion.ConvertCsvToPdb(source, destination, dataDir + "/stock.ifo", "S"));

  EXPECT_THAT(TempDirNames(outDir), ElementsAre("a\\b.pdb"));
  EXPECT_EQ(ReadFileText(destination), "Name,Count\nPens,4\n");
}

TEST_F(ConvertorEndToEnd, AConvertorThatCannotStartMakesNoOutputAndKeepsTheEarlierOne) {
  // The file exists, so the run gets past the "not found" check and fails only at the start, after
  // the progress display has appeared.
  InstallConvertor(kDelivers, 0644);
  const std::string destination = outDir + "/stock.pdb";
  root.Write("out dir/stock.pdb", "from an earlier run");

  EXPECT_FALSE(conversion.ConvertCsvToPdb(source, destination, dataDir + "/stock.ifo", "S"));

  EXPECT_THAT(ui.events, ElementsAre("progress: Exporting", "progress hidden",
                                     "error: Output file not created"));
  EXPECT_EQ(ReadFileText(destination), "from an earlier run");
  // The script writes args.txt early on, so its absence shows that the script never ran.
  EXPECT_FALSE(std::filesystem::exists(InApp("args.txt")));
  EXPECT_FALSE(InAppDir("input.tmp"));
}

struct RefusalCase : NamedCase {
  bool sourceThere;
  bool convertorThere;
  const char* message;
};

class ConvertorRefusals : public ConvertorEndToEnd,
                          public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ConvertorRefusals, ShowOnlyTheirMessage) {
  const RefusalCase& c = GetParam();
  if (c.convertorThere) {
    InstallConvertor(kDelivers);
  } else {
    // A directory takes the convertor's name, so a check that the path merely exists would let it
    // through.
    root.MakeDir("app dir/jconv5.exe");
  }
  const std::string missing = dataDir + "/missing.csv";
  // A run that goes ahead clears this log, so finding it unchanged shows that the refusal came
  // before that step.
  root.Write("out dir/jconv5.err", "kept");

  EXPECT_FALSE(conversion.ConvertCsvToPdb(c.sourceThere ? source : missing, outDir + "/stock.pdb",
                                          dataDir + "/stock.ifo", "S"));

  EXPECT_THAT(ui.events, ElementsAre(c.message));
  EXPECT_EQ(ReadFileText(outDir + "/jconv5.err"), "kept");
  EXPECT_FALSE(std::filesystem::exists(InApp("args.txt")));
}

// Each case breaks one condition and meets the other, so the message shown belongs to that one
// check.
INSTANTIATE_TEST_SUITE_P(Checks, ConvertorRefusals,
                         ::testing::Values(RefusalCase{"MissingSource", false, true,
                                                       "message: The source file does not exist"},
                                           RefusalCase{"ConvertorIsADirectory", true, false,
                                                       "message: Jconv5.exe not found!"}),
                         CaseName());

}  // namespace
}  // namespace tallyo::testing
