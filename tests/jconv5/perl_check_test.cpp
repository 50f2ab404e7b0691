// Databases written by jconv5.exe, read back by Perl's Palm::PDB and
// Palm::Raw, a reader that shares no code with the convertor.
#include <sstream>

#include <gtest/gtest.h>

#include "jconv5_test_support.h"

namespace tallyo::testing {
namespace {

// Runs the convertor on a CSV, has a Perl script dump the database it wrote, and compares that
// dump with one composed here byte by byte. ConvertAndDump does the writing and both program runs
// in the test's own directory, while ExpectedDump turns an Expected into the script's text format,
// with binary parts in hex. Both sides must agree on each byte of the appInfo block and the
// records, not just on the values. The expected data is in Windows-1252, as stored, whatever
// encoding the CSV had.
std::string Hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // Unsigned, so that a byte such as 0xE9 gives the indexes 14 and 9; as a negative char it would
  // index before the table.
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

struct Field {
  std::string nameCp1252;
  std::uint16_t typeCode;
  std::uint16_t width;
};

// Holds values as the database stores them, which can differ from the CSV: a boolean "yes" is "1"
// here.
struct Expected {
  std::string nameCp1252;
  std::vector<Field> fields;
  std::vector<std::vector<std::string>> records;  // values in Windows-1252
};

// The dump the Perl script prints for the database we mean to write.
std::string ExpectedDump(const Expected& e) {
  std::string appInfo;
  // The block has a fixed size whatever the number of fields: 50 x 21 names + 50 x 2 types + 2 + 2
  // + 51 x 2 widths + 450 zeros = 1706 bytes.
  for (std::size_t i = 0; i < 50; ++i) {
    std::string name = i < e.fields.size() ? e.fields[i].nameCp1252 : "";
    // Pads with NULs to the slot's width; a name over 20 bytes would lose its closing NUL or be
    // cut.
    name.resize(21, '\0');
    appInfo += name;
  }
  for (std::size_t i = 0; i < 50; ++i) {
    // Unused slots are not zero: they carry type 1, and width 80 below.
    PutU16(appInfo, i < e.fields.size() ? e.fields[i].typeCode : 1);
  }
  PutU16(appInfo, static_cast<std::uint32_t>(e.fields.size()));
  PutU16(appInfo, 576);
  // There are 51 widths for 50 slots, so the last one is 80 even when all fields are in use.
  for (std::size_t i = 0; i < 51; ++i) {
    PutU16(appInfo, i < e.fields.size() ? e.fields[i].width : 80);
  }
  appInfo.append(450, '\0');

  std::ostringstream dump;
  dump << "name " << Hex(e.nameCp1252) << "\ntype JfD5\ncreator JFi5\nbackup 1\nrecords "
       << e.records.size() << "\nappinfo " << appInfo.size() << " " << Hex(appInfo) << "\n";
  for (std::size_t i = 0; i < e.records.size(); ++i) {
    // The second number is the record's id, which counts from 1: the first line starts "record 0
    // 1".
    dump << "record " << i << " " << i + 1 << " - " << Hex(HandRecord(e.records[i], true)) << "\n";
  }
  return dump.str();
}

class PerlCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    // A skip in SetUp also keeps the test's body from running.
    GTEST_SKIP() << "Palm::PDB is a Perl module of the Linux runs; they read the same bytes";
#endif
  }

  // Writes csv (and ifo) and converts it; returns what Palm::PDB read.
  std::string ConvertAndDump(std::string_view csv, std::string_view ifo,
                             const std::string& palmName) {
    WriteFile(dir / "in.csv", csv);
    if (!ifo.empty()) {
      WriteFile(dir / "in.ifo", ifo);
    }
    // in.ifo is named even when none was written; the convertor then goes on without a
    // description. A second call with an empty ifo in the same test would still find the earlier
    // one.
    const ProcessResult convert =
        RunProgram(JCONV5_EXE, {"1", "in.csv", "out.pdb", palmName, "in.ifo"}, dir.Path());
    // EXPECT, not ASSERT, because ASSERT returns without a value and this function returns a
    // string.
    EXPECT_EQ(convert.exitCode, 0) << convert.err;
    ProcessResult perl;
    try {
      perl = RunProgram(JCONV5_PERL, {JCONV5_CHECK_PDB, "out.pdb"}, dir.Path());
    } catch (const std::exception& e) {
      ADD_FAILURE() << "perl (" << JCONV5_PERL << ") could not be started: " << e.what()
                    << "; install perl and the Debian package libpalm-pdb-perl";
      return {};
    }
    EXPECT_EQ(perl.exitCode, 0)
        << "check_pdb.pl failed; it needs perl with Palm::PDB and Palm::Raw (Debian package "
           "libpalm-pdb-perl):\n"
        << perl.err;
    return perl.out;
  }

  TempDir dir;
};

// Always UTF-8 with commas, also beside the Windows-1252 CSV with semicolons. The four fields
// without a width get 80.
const char* const kMixedIfo =
    "Caf\xC3\xA9,string,120\nQty,integer\nOk,boolean,20\nDay,date\nAt,time\nPrice,float\n";

// The database of the mixed CSV below, in whichever form it comes.
Expected MixedDatabase() {
  // Numbers, dates and times keep their spelling: "+12" its sign, "1.50" its zero, "07:45" no
  // seconds. The record of empty values is kept as a record.
  return {"Caf\xE9 list",
          {{"Caf\xE9", 0x0001, 120},
           {"Qty", 0x0008, 80},
           {"Ok", 0x0002, 20},
           {"Day", 0x0004, 80},
           {"At", 0x0020, 80},
           {"Price", 0x0010, 80}},
          {{"cr\xE8me, br\xFBl\xE9\x80", "+12", "1", "2024-02-29", "07:45", "1.50"},
           {"", "", "", "", "", ""},
           // A line break inside a value is stored as a line feed.
           {"two\nlines", "-3", "0", "1999-12-31", "23:59:59", "-1.25E-1"}}};
}

TEST_F(PerlCheckTest, ReadsWhatWeMeantToWrite) {
  const std::string dump = ConvertAndDump(
      "Caf\xC3\xA9,Qty,Ok,Day,At,Price\r\n"
      "\"cr\xC3\xA8me, br\xC3\xBBl\xC3\xA9\xE2\x82\xAC\",+12,yes,2024-02-29,07:45,1.50\r\n"
      ",,,,,\r\n"
      "\"two\r\nlines\",-3,0,1999-12-31,23:59:59,-1.25E-1\r\n",
      kMixedIfo, "Caf\xC3\xA9 list");
  EXPECT_EQ(dump, ExpectedDump(MixedDatabase()));
}

// Only the form of the input differs from the test above, so the dump must be identical. The
// quoted value holds CR LF although the lines end in CR alone, and still becomes one line feed.
TEST_F(PerlCheckTest, ReadsTheSameDatabaseFromAWindows1252FileWithSemicolonsAndCrLineEnds) {
  const std::string dump = ConvertAndDump(
      "Caf\xE9;Qty;Ok;Day;At;Price\r"
      "cr\xE8me, br\xFBl\xE9\x80;+12;yes;2024-02-29;07:45;1.50\r"
      ";;;;;\r"
      "\"two\r\nlines\";-3;0;1999-12-31;23:59:59;-1.25E-1\r",
      kMixedIfo, "Caf\xE9 list");
  EXPECT_EQ(dump, ExpectedDump(MixedDatabase()));
}

TEST_F(PerlCheckTest, ReadsTheDatabaseMadeFromWhatModeTwoWrote) {
  // Called for the out.pdb it leaves behind; its dump is not needed here.
  ConvertAndDump(
      "Caf\xC3\xA9,Qty,Ok,Day,At,Price\r\n"
      "\"cr\xC3\xA8me, br\xC3\xBBl\xC3\xA9\xE2\x82\xAC\",+12,yes,2024-02-29,07:45,1.50\r\n"
      ",,,,,\r\n"
      "\"two\r\nlines\",-3,0,1999-12-31,23:59:59,-1.25E-1\r\n",
      kMixedIfo, "Caf\xC3\xA9 list");
  const ProcessResult back =
      RunProgram(JCONV5_EXE, {"2", "out.pdb", "back.csv", "back.ifo"}, dir.Path());
  // Stops the test here on failure, since back.csv and back.ifo may then not exist to be read.
  ASSERT_EQ(back.exitCode, 0) << back.err;
  // The CSV and field description of mode 2 make the same database again.
  EXPECT_EQ(
      ConvertAndDump(ReadFile(dir / "back.csv"), ReadFile(dir / "back.ifo"), "Caf\xC3\xA9 list"),
      ExpectedDump(MixedDatabase()));
}

TEST_F(PerlCheckTest, ReadsADatabaseWithoutRecordsOrDescription) {
  const std::string dump = ConvertAndDump("Name,Note\r\n", "", "Empty one");
  // Without a description each column is text: type 1, width 80.
  EXPECT_EQ(dump, ExpectedDump({"Empty one", {{"Name", 1, 80}, {"Note", 1, 80}}, {}}));
}

TEST_F(PerlCheckTest, ReadsTheMostRecordsWithTheirIds) {
  std::string csv = "N\r\n";
  Expected expected{"Many", {{"N", 1, 80}}, {}};
  // 65535 is the most that the header's 16-bit record count can hold; the last record has index
  // 65534 and id 65535.
  for (int i = 0; i < 65535; ++i) {
    csv += std::to_string(i) + "\r\n";
    expected.records.push_back({std::to_string(i)});
  }
  EXPECT_EQ(ConvertAndDump(csv, "", "Many"), ExpectedDump(expected));
}

}  // namespace
}  // namespace tallyo::testing
