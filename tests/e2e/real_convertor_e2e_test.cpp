// Convert File's transfers with the real jconv5.exe in the program's
// directory: CSV to PDB and back, the field description that comes back
// with the CSV, and a log that names the line and the field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_fixture.h"

namespace tallyo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Values as a spreadsheet writes them, in the form the convertor writes
// back: CR LF, commas, booleans as 1 and 0.
const std::string kCsv =
    "Item,Qty,Price,In stock,Since,At\r\n"
    "\"Bolt, M4\",007,3.50,1,2024-02-29,09:30\r\n"
    "Caf\xC3\xA9 table,3,1.5E+3,0,,\r\n";
// Qty, Since and At have no width here; the description that comes back gives each of them 80,
// while the widths 120, 50 and 30 return as written.
const std::string kIfo =
    "Item,string,120\nQty,integer\nPrice,float,50\nIn stock,boolean,30\nSince,date\nAt,time\n";
const std::string kWrittenIfo =
    "# name,type,width: one field a line, in the order of the CSV header\r\n"
    "Item,string,120\r\nQty,integer,80\r\nPrice,float,50\r\nIn stock,boolean,30\r\n"
    "Since,date,80\r\nAt,time,80\r\n";

class RealConvertorEndToEnd : public EndToEndTest {
 protected:
  // The base class's root is constructed before these members, so their initializers can use it.
  const std::string dataDir = root.MakeDir("data dir");
  const std::string outDir = root.MakeDir("out dir");
  const std::string backDir = root.MakeDir("back dir");

  void SetUp() override {
    // The copy keeps the permissions of the built convertor, so it can be started from the
    // program's directory.
    std::filesystem::copy_file(JCONV5_EXE, InApp("jconv5.exe"));
    root.Write("data dir/stock.csv", kCsv);
    root.Write("data dir/stock.ifo", kIfo);
  }

  void Convert(const char* kind, const std::string& source, const std::string& destination) {
    // Clearing first lets each check see the events of the latest run alone. Kind "1" goes from
    // CSV to PDB, "2" from PDB to CSV.
    ui.events.clear();
    conversion.ConvertProject(TProjectRow{"Stock", "", source, destination, "Stock", kind, ""},
                              "Stock");
  }
};

TEST_F(RealConvertorEndToEnd, ACsvComesBackAsWrittenWithItsFieldDescriptionBesideIt) {
  Convert("1", dataDir + "/stock.csv", outDir + "/stock.pdb");
  EXPECT_THAT(ui.events, ElementsAre("progress: Exporting", "progress hidden",
                                     "information: Transfer completed to PDB"));

  Convert("2", outDir + "/stock.pdb", backDir + "/stock.csv");

  EXPECT_THAT(ui.events, ElementsAre("progress: Importing", "progress hidden",
                                     "information: Transfer completed to CSV"));
  // The values return as text, not as recomputed numbers: 007 keeps its zeros, 1.5E+3 its
  // exponent, and the empty date and time stay empty.
  EXPECT_EQ(ReadFileText(backDir + "/stock.csv"), kCsv);
  EXPECT_EQ(ReadFileText(backDir + "/stock.ifo"), kWrittenIfo);

  // The pair converts to the same database again.
  Convert("1", backDir + "/stock.csv", outDir + "/again.pdb");
  std::string first = ReadFileText(outDir + "/stock.pdb");
  std::string again = ReadFileText(outDir + "/again.pdb");
  // Stops here on different lengths, before the bytes at fixed offsets are patched.
  ASSERT_EQ(first.size(), again.size());
  // A Palm database header holds its creation and modification times at offsets 36 and 40, four
  // bytes each, so two runs can differ there by the clock alone.
  again.replace(36, 8, first.substr(36, 8));  // the dates of the run
  EXPECT_EQ(again, first);
}

TEST_F(RealConvertorEndToEnd, ASecondRunLeavesTheUsersEditedFieldDescription) {
  Convert("1", dataDir + "/stock.csv", outDir + "/stock.pdb");
  Convert("2", outDir + "/stock.pdb", backDir + "/stock.csv");
  // Shows that the convertor's own description was in place, so the text written next is a real
  // change to it.
  ASSERT_EQ(ReadFileText(backDir + "/stock.ifo"), kWrittenIfo);
  const std::string edited =
      "# mine\nItem,string,160\nQty,integer\nPrice,float\n"
      "In stock,boolean\nSince,date\nAt,time\n";
  root.Write("back dir/stock.ifo", edited);
  // Stale text in the CSV proves that the second run replaces the CSV even though it leaves the
  // description beside it.
  root.Write("back dir/stock.csv", "stale");

  Convert("2", outDir + "/stock.pdb", backDir + "/stock.csv");

  EXPECT_EQ(ui.events.back(), "information: Transfer completed to CSV");
  EXPECT_EQ(ReadFileText(backDir + "/stock.csv"), kCsv);
  EXPECT_EQ(ReadFileText(backDir + "/stock.ifo"), edited);
}

TEST_F(RealConvertorEndToEnd, TheLogNamesTheLineAndFieldAndNoStagingFile) {
  root.Write("data dir/stock.csv", "Item,Qty,Price,In stock,Since,At\r\nBolt,12x,1,1,,\r\n");

  Convert("1", dataDir + "/stock.csv", outDir + "/stock.pdb");

  // The report with the convertor's reason comes before the error box, and the progress is hidden
  // before both.
  EXPECT_THAT(ui.events,
              ElementsAre("progress: Exporting", "progress hidden",
                          "error report: field \"Qty\": 1 value is not an integer: line 2 "
                          "\"12x\"; write an integer as digits with an optional sign, such as -42 "
                          "or 1 234, or make the field a string in the .ifo file\n",
                          "error: Output file not created"));
  EXPECT_THAT(ReadFileText(outDir + "/jconv5.err"), Not(HasSubstr(".tmp")));
  EXPECT_FALSE(std::filesystem::exists(outDir + "/stock.pdb"));
}

TEST_F(RealConvertorEndToEnd, AFailedPdbToCsvRunBringsNoFieldDescription) {
  // These 14 bytes are shorter than a Palm database header, so there is nothing to convert.
  root.Write("out dir/broken.pdb", "not a database");

  Convert("2", outDir + "/broken.pdb", backDir + "/broken.csv");

  EXPECT_EQ(ui.events.back(), "error: CSV Output file not created");
  EXPECT_FALSE(std::filesystem::exists(backDir + "/broken.csv"));
  // A description left by a failed run would be taken for the user's own and kept by the next good
  // run.
  EXPECT_FALSE(std::filesystem::exists(backDir + "/broken.ifo"));
}

}  // namespace
}  // namespace tallyo::testing
