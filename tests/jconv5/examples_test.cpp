// The sample in examples/: a CSV file with every field type, its field
// description, and the database jconv5.exe made from them.
#include <set>

#include <gtest/gtest.h>

#include "jconv5/error_log.h"
#include "jconv5/pdb_reader.h"
#include "jconv5_test_support.h"

namespace tallyo::testing {
namespace {

const std::filesystem::path kExamples = JCONV5_EXAMPLES;

// Runs the real program instead of the in-process conversion, so argument handling and file output
// are covered too. The leading "1" selects conversion from CSV to a database.
TEST(ExamplesTest, TheDatabaseIsWhatTheCsvAndItsDescriptionMake) {
  TempDir dir;
  const ProcessResult result =
      RunProgram(JCONV5_EXE,
                 {"1", (kExamples / "stock.csv").string(), (dir / "stock.pdb").string(), "Stock",
                  (kExamples / "stock.ifo").string()},
                 dir.Path());
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::string made = ReadFile(dir / "stock.pdb");
  const std::string shipped = ReadFile(kExamples / "stock.pdb");
  // The eight bytes replaced below are 36 to 43, so a file shorter than 44 bytes must stop the
  // test here.
  ASSERT_GE(made.size(), 44u);
  made.replace(36, 8, shipped.substr(36, 8));  // creation and modification dates
  EXPECT_EQ(made, shipped);
}

TEST(ExamplesTest, TheDatabaseHoldsEveryFieldTypeAndConvertsBackToTheCsv) {
  const std::string pdb = ReadFile(kExamples / "stock.pdb");
  jconv5::PdbReader reader;
  jconv5::ErrorLog log;
  ASSERT_TRUE(reader.Open(pdb, log)) << log.Text();
  std::set<jconv5::FieldType> types;
  for (const auto& field : reader.Fields()) {
    types.insert(field.type);
  }
  // The set drops repeats, so a size of six means that string, integer, float, boolean, date and
  // time each occur at least once.
  EXPECT_EQ(types.size(), 6u);
  const Mode2Result mode2 = PdbToCsv(pdb);
  ASSERT_TRUE(mode2.ok) << ::testing::PrintToString(mode2.log);
  EXPECT_EQ(mode2.csv, ReadFile(kExamples / "stock.csv"));
  // The recovered description is judged by the database it makes, because its wording may differ,
  // for example in comments or omitted widths.
  EXPECT_EQ(CsvToPdb(mode2.csv, mode2.ifo, "Stock").pdb,
            CsvToPdb(mode2.csv, ReadFile(kExamples / "stock.ifo"), "Stock").pdb);
}

}  // namespace
}  // namespace tallyo::testing
