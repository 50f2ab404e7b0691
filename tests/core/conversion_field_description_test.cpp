// A PDB to CSV transfer puts the database's field description, which the
// convertor writes to the staged .ifo, beside the CSV when none is there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "conversion_fixture.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

// Runs whole transfers against fake files, launcher and user interface and checks what ends up at
// the .ifo path beside the CSV. The start callback plays the convertor: it must be set before the
// transfer and must put out.tmp in the folder where that run is staged. The launcher and the
// transfers share one fake file map, so what the callback writes is what the transfer picks up and
// what the checks read afterwards.
constexpr const char* kCsv = "/out/stock.csv";
constexpr const char* kCsvIfo = "/out/stock.ifo";

struct DescriptionCase : NamedCase {
  bool toCsv;
  const char* ifoBefore;  // beside the destination, or null
  bool convertorWritesIfo;
  bool leavesLog;
  const char* ifoAfter;  // beside the destination, or null
};

// The working folder, where the run is staged, is not the program's
// directory here.
class FieldDescriptionCopy : public ConversionTest,
                             public ::testing::WithParamInterface<DescriptionCase> {
 protected:
  static constexpr const char* kWorkingFolder = "/home/user/.local/share/Tallyo";
  // Uses the same fakes as the inherited conversion and differs from it only in the last part of
  // its place, so out.tmp written to the program's directory would not be seen as its output.
  Conversion staged{files, launcher, ui, ProgramPlace{kAppDir, kPosixPaths, kWorkingFolder}};
};

TEST_P(FieldDescriptionCopy, GoesBesideTheCsvOnlyWhenNoneIsThere) {
  const DescriptionCase& c = GetParam();
  if (c.ifoBefore != nullptr) {
    files.files[kCsvIfo] = c.ifoBefore;
  }
  launcher.onStart = [this, c](const Command& command) {
    files.files[std::string(kWorkingFolder) + "/out.tmp"] = "converted";
    if (c.convertorWritesIfo) {
      // The staged .ifo is the last argument in both directions, so this needs no mode check. In
      // the UsersKept case the staged copy becomes "Name,string,80" while the user's
      // "Name,integer" stays.
      files.files[command.arguments.back()] = "Name,string,80\r\n";
    }
    if (c.leavesLog) {
      files.files[command.currentDirectory + "jconv5.err"] = "line 2: bad";
    }
  };

  if (c.toCsv) {
    staged.ConvertPdbToCsv(kSource, kCsv, kCsvIfo);
  } else {
    // The destination is the CSV name here too, so that a description copied by mistake would land
    // on the path checked below.
    files.files[kSourceIfo] = "Name,string\r\n";
    staged.ConvertCsvToPdb(kSource, kCsv, kSourceIfo, "Stock");
  }

  if (c.ifoAfter == nullptr) {
    EXPECT_FALSE(files.Exists(kCsvIfo));
  } else {
    EXPECT_EQ(files.files[kCsvIfo], c.ifoAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldDescriptionCopy,
    ::testing::Values(
        DescriptionCase{"NoneThere", true, nullptr, true, false, "Name,string,80\r\n"},
        DescriptionCase{"UsersKept", true, "Name,integer\r\n", true, false, "Name,integer\r\n"},
        DescriptionCase{"NoneWritten", true, nullptr, false, false, nullptr},
        DescriptionCase{"FailedRun", true, nullptr, true, true, nullptr},
        DescriptionCase{"CsvToPdbCopiesNothing", false, nullptr, true, false, nullptr}),
    CaseName());

TEST_F(ConversionTest, ADirectoryWhereTheIfoWouldGoIsLeftAlone) {
  files.directories.insert(kCsvIfo);
  launcher.onStart = [this](const Command& command) {
    files.files[Own("out.tmp")] = "converted";
    files.files[command.arguments.back()] = "Name,string,80\r\n";
  };

  // The missing description does not fail the transfer: the CSV itself was delivered.
  EXPECT_TRUE(conversion.ConvertPdbToCsv(kSource, kCsv, kCsvIfo));

  EXPECT_FALSE(files.IsFile(kCsvIfo));
  EXPECT_THAT(files.log, ::testing::Not(::testing::Contains("copy /opt/tallyo app/ifo.tmp -> " +
                                                            std::string(kCsvIfo))));
}

}  // namespace
}  // namespace tallyo::testing
