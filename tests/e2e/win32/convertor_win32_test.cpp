// The CSV and PDB transfers on the Win32 layer, with the stand-in program
// copied into the program directory as jconv5.exe.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/named_cases.h"
#include "win32_e2e_fixture.h"

namespace tallyo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

class ConvertorEndToEnd : public EndToEndTest {
 protected:
  // Declaration order matters: the base class has already made the root, and this directory must
  // exist before the source is written into it.
  const std::string dataDir = root.MakeDir("data dir");
  const std::string outDir = root.MakeDir("out dir");
  // Transfers are checked byte for byte against this text, including its CRLF line breaks.
  const std::string source = root.Write("data dir\\stock.csv", "Name,Count\r\nPens,4\r\n");

  void InstallConvertor(const std::string& instruction) {
    PlaceStandIn("app dir\\jconv5.exe", instruction);
  }
  std::vector<std::string> Arguments() const { return Lines(ReadFileText(InApp("args.txt"))); }
  std::string ConvertorDirectory() const {
    const std::vector<std::string> lines = Lines(ReadFileText(InApp("cwd.txt")));
    return lines.empty() ? std::string() : lines.front();
  }
  // A staging file as the convertor is told of it: through the short form of
  // the program directory.
  std::string Staged(const std::string& name) const {
    return NameInDir(files->ShortForm(appDir), kWindowsPaths, name);
  }
};

struct ModeCase : NamedCase {
  const char* kind;
  const char* palmName;
  const char* destination;  // under the root
  const char* ifo;          // beside the CSV file
  // Whether the Palm name is passed on, as it is for kind "1" even when empty; kind "2" leaves it
  // out.
  bool palmNameArgument;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ConvertorModes : public ConvertorEndToEnd, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ConvertorModes, PassesTheArgumentsAndRunsInTheDestinationDirectory) {
  const ModeCase& c = GetParam();
  InstallConvertor("deliver");
  root.Write(c.ifo, "Name:text Count:int");
  const std::string destination = root / c.destination;

  // The row carries a different name, "row name", from the one passed separately, so the argument
  // check shows which of the two reaches the convertor.
  conversion.ConvertProject(TProjectRow{"Stock", "", source, destination, "row name", c.kind, ""},
                            c.palmName);

  // The program directory holds a blank; the staging names the convertor
  // gets hold none.
  ASSERT_THAT(files->ShortForm(appDir), Not(HasSubstr(" ")));
  // Kind "1" gives five arguments: kind, input, output, Palm name, ifo. Kind "2" gives four, with
  // the ifo directly after the output.
  std::vector<std::string> expected = {c.kind, Staged("input.tmp"), Staged("out.tmp")};
  if (c.palmNameArgument) {
    expected.push_back(c.palmName);
  }
  expected.push_back(Staged("ifo.tmp"));
  EXPECT_THAT(Arguments(), ElementsAreArray(expected));
  EXPECT_EQ(ConvertorDirectory(), outDir);
  EXPECT_EQ(ReadFileText(InApp("ifo-seen.txt")), "Name:text Count:int");
  EXPECT_EQ(ReadFileText(destination), "Name,Count\r\nPens,4\r\n");
  ASSERT_FALSE(ui.events.empty());
  // Only the last event is pinned here; the tests below check whole event lists.
  EXPECT_EQ(ui.events.back(), std::string(c.kind) == "1"
                                  ? "information: Transfer completed to PDB"
                                  : "information: Transfer completed to CSV");
  // Of the staging files only ifo.tmp stays.
  EXPECT_TRUE(PathExists(InApp("ifo.tmp")));
  EXPECT_FALSE(PathExists(InApp("input.tmp")));
  EXPECT_FALSE(PathExists(InApp("out.tmp")));
}

// The two adjacent blanks in "Stock  Room DB" must arrive as they are within one argument, and an
// empty name must still arrive as an argument of its own.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConvertorModes,
    ::testing::Values(
        ModeCase{"CsvToPdb", "1", "Stock  Room DB", "out dir\\stock.pdb", "data dir\\stock.ifo",
                 true},
        ModeCase{"EmptyPalmName", "1", "", "out dir\\stock.pdb", "data dir\\stock.ifo", true},
        ModeCase{"PdbToCsv", "2", "ignored", "out dir\\stock.csv", "out dir\\stock.ifo", false}),
    CaseName());

TEST_F(ConvertorEndToEnd, ALogInTheDestinationDirectoryCostsTheOutput) {
  InstallConvertor("log");
  const std::string destination = outDir + "\\stock.pdb";

  EXPECT_FALSE(conversion.ConvertCsvToPdb(source, destination, dataDir + "\\stock.ifo", "Stock"));

  EXPECT_THAT(ui.events,
              ElementsAre("progress: Exporting", "progress hidden",
                          "error report: line 2: bad field\n", "error: Output file not created"));
  EXPECT_FALSE(PathExists(destination));
  EXPECT_EQ(ReadFileText(outDir + "\\jconv5.err"), "line 2: bad field\n");
}

TEST_F(ConvertorEndToEnd, ARunWithoutIfoGetsNoStaleOne) {
  InstallConvertor("deliver");
  root.Write("app dir\\ifo.tmp", "fields of an earlier run");

  EXPECT_TRUE(
      conversion.ConvertCsvToPdb(source, outDir + "\\stock.pdb", dataDir + "\\stock.ifo", "S"));

  EXPECT_EQ(ReadFileText(InApp("ifo-seen.txt")), "no ifo\n");
}

// Two levels are missing, "new dir" and "sub", and both must exist before the convertor can run in
// the inner one.
TEST_F(ConvertorEndToEnd, AMissingDestinationDirectoryIsCreatedAndRunIn) {
  InstallConvertor("deliver");
  const std::string destination = root / "new dir\\sub\\stock.pdb";

  EXPECT_TRUE(conversion.ConvertCsvToPdb(source, destination, dataDir + "\\stock.ifo", "S"));

  EXPECT_EQ(ui.events.front(), "message: Destination directory Had to be created");
  EXPECT_EQ(ConvertorDirectory(), root / "new dir\\sub");
  EXPECT_EQ(ReadFileText(destination), "Name,Count\r\nPens,4\r\n");
}

// A text file under the program's name is found but cannot be started as a process. The staged
// input must still be cleared away, and the old output must keep its contents.
TEST_F(ConvertorEndToEnd, AConvertorThatCannotStartMakesNoOutputAndKeepsTheEarlierOne) {
  root.Write("app dir\\jconv5.exe", "not a program");
  const std::string destination = outDir + "\\stock.pdb";
  root.Write("out dir\\stock.pdb", "from an earlier run");

  EXPECT_FALSE(conversion.ConvertCsvToPdb(source, destination, dataDir + "\\stock.ifo", "S"));

  EXPECT_THAT(ui.events, ElementsAre("progress: Exporting", "progress hidden",
                                     "error: Output file not created"));
  EXPECT_EQ(ReadFileText(destination), "from an earlier run");
  EXPECT_FALSE(PathExists(InApp("input.tmp")));
}

// A leftover out.tmp of a killed run never passes for this run's output.
TEST_F(ConvertorEndToEnd, ALeftoverOutputIsNotPassedOffAsThisRunsOutput) {
  // "record" notes the call without writing out.tmp; "deliver" would overwrite the leftover and
  // hide the mistake.
  InstallConvertor("record");
  root.Write("app dir\\out.tmp", "left by a killed run");
  const std::string destination = outDir + "\\stock.pdb";

  EXPECT_FALSE(conversion.ConvertCsvToPdb(source, destination, dataDir + "\\stock.ifo", "S"));

  EXPECT_THAT(ui.events, ElementsAre("progress: Exporting", "progress hidden",
                                     "error: Output file not created"));
  EXPECT_FALSE(PathExists(destination));
}

// The source under another spelling is still the source: nothing is deleted.
TEST_F(ConvertorEndToEnd, ADestinationThatIsTheSourceIsRefused) {
  InstallConvertor("deliver");
  // Windows ignores case in names and drops the "." component, so this spelling reaches data
  // dir\stock.csv.
  const std::string destination = root / "DATA DIR\\.\\STOCK.CSV";

  EXPECT_FALSE(conversion.ConvertCsvToPdb(source, destination, dataDir + "\\stock.ifo", "S"));

  EXPECT_THAT(ui.events, ElementsAre("message: The source and the destination are the same file"));
  EXPECT_EQ(ReadFileText(source), "Name,Count\r\nPens,4\r\n");
  EXPECT_FALSE(PathExists(InApp("args.txt")));
}

}  // namespace
}  // namespace tallyo::testing
