// Reading databases built by hand: JFile 3, 4 and 5, and damaged files.
#include "jconv5/pdb_reader.h"

#include <gtest/gtest.h>

#include "jconv5/pdb_to_csv.h"
#include "jconv5_test_support.h"
#include "support/named_cases.h"

namespace tallyo::jconv5 {
namespace {

using ::tallyo::testing::HandAppInfo;
using ::tallyo::testing::HandField;
using ::tallyo::testing::HandPdb;
using ::tallyo::testing::HandRecord;
using ::tallyo::testing::HandRecordEntry;

// Builds small databases in memory, converts them to CSV and compares the text or the logged
// problems with what is expected. ValidJFile5 is the sound starting point: the truncation test
// cuts it at each length, and the damage tests overwrite a few of its bytes. Convert runs each
// file with a new log, so one conversion's problems never show up in another's. The damage offsets
// and the numbers in the expected messages follow from the exact sizes of kFields and the two
// records, so a change to either means working them out again.
const std::vector<HandField> kFields = {{"Name", 0x0001}, {"Qty", 0x0008}, {"Caf\xE9", 0x0002}};

// The file a JFile 5 database of two records would be.
std::string ValidJFile5() {
  // The second record has only empty values, which still take three lengths of 1 and three NUL
  // bytes, 9 bytes in all. The file thus ends in a NUL that the last value needs, and losing even
  // that one byte must be an error.
  return HandPdb("Stock", "JfD5", "JFi5", HandAppInfo(kFields, 50),
                 {HandRecord({"Bolt, M4", "12", "1"}, true), HandRecord({"", "", ""}, true)});
}

struct CsvOrLog {
  bool ok;
  std::string csv;
  std::vector<std::string> log;
};

// The field list that the conversion also fills is dropped here; these tests compare only the
// outcome, the CSV and the log.
CsvOrLog Convert(std::string_view pdb) {
  CsvOrLog result;
  ErrorLog log;
  std::vector<FieldSpec> fields;
  result.ok = ConvertPdbToCsv(pdb, result.csv, fields, log);
  result.log = log.Kept();
  return result;
}

TEST(PdbReaderTest, ReadsEveryJFileVersion) {
  struct Case {
    const char* type;
    const char* creator;
    std::size_t slots;
    bool lengthTable;
  };
  // JFile 3 differs twice: its appInfo has 20 field slots instead of 50, and its records have no
  // length table, so a value's end is found by its NUL alone.
  const Case cases[] = {
      {"JfD5", "JFi5", 50, true}, {"JfDb", "JFil", 50, true}, {"JbDb", "JBas", 20, false}};
  for (const Case& c : cases) {
    // The bytes 0x93, 0x94 and 0x80 are curly quotes and the euro sign in Windows-1252 and take
    // three bytes each in UTF-8. "007" must keep its zeros: a typed value is checked but not
    // rewritten.
    const std::string pdb = HandPdb("Old", c.type, c.creator, HandAppInfo(kFields, c.slots),
                                    {HandRecord({"\x93quoted\x94 \x80", "007", "1"}, c.lengthTable),
                                     HandRecord({"", "-3", "0"}, c.lengthTable)});
    const CsvOrLog result = Convert(pdb);
    EXPECT_TRUE(result.ok) << c.type << ::testing::PrintToString(result.log);
    EXPECT_EQ(result.csv,
              "Name,Qty,Caf\xC3\xA9\r\n"
              "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC,007,1\r\n"
              ",-3,0\r\n")
        << c.type;
  }
}

// Attribute 0x80 marks a deleted record, which is left out; 0x40 marks a changed one, which must
// stay. A reader that dropped records with any attribute set would lose "last". Type 0x0040 is
// none the convertor knows, so "any text" passes unchecked.
TEST(PdbReaderTest, LeavesOutDeletedRecordsAndUnknownTypesPassAsText) {
  const std::vector<HandField> fields = {{"A", 0x0001}, {"Pop", 0x0040}};
  const std::string pdb =
      HandPdb("D", "JfD5", "JFi5", HandAppInfo(fields, 50),
              std::vector<HandRecordEntry>{{HandRecord({"kept", "any text"}, true), 0},
                                           {HandRecord({"gone", "x"}, true), 0x80},
                                           {HandRecord({"last", "y"}, true), 0x40}});
  EXPECT_EQ(Convert(pdb).csv, "A,Pop\r\nkept,any text\r\nlast,y\r\n");
}

TEST(PdbReaderTest, EveryTruncationIsReportedNotOverread) {
  // Each cut of a valid file is either read whole (nothing lost that was
  // needed) or refused with a message; under AddressSanitizer this also
  // shows that no cut reads past the buffer.
  const std::string whole = ValidJFile5();
  // Runs from the empty file to one byte short of the whole, sizes 0 to 1830.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    // A copy of exactly this size, so that a read past it is caught.
    const std::string cut = whole.substr(0, size);
    const CsvOrLog result = Convert(cut);
    EXPECT_FALSE(result.ok) << "size " << size;
    // Exactly one problem: the reader has to stop at the first thing the cut broke and not report
    // what follows from it.
    EXPECT_EQ(result.log.size(), 1u) << "size " << size;
  }
  // Shows that the failures above come from the cuts and not from the file itself.
  EXPECT_TRUE(Convert(whole).ok);
}

struct DamageCase : tallyo::testing::NamedCase {
  std::size_t at;     // where to write
  // Bytes that include a NUL are given with an explicit length, since a string made from a plain
  // literal would end at the first NUL and overwrite too little.
  std::string bytes;  // what to write there
  std::string log;    // the one problem expected
};

class PdbDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PdbDamageTest, ReportsTheDamage) {
  std::string pdb = ValidJFile5();
  const DamageCase& c = GetParam();
  // Replaces as many bytes as it writes, so the file keeps its 1831 bytes and everything behind
  // the damage stays at its offset.
  pdb.replace(c.at, c.bytes.size(), c.bytes);
  const CsvOrLog result = Convert(pdb);
  EXPECT_FALSE(result.ok);
  // Compares the whole log, so a second message caused by the same damage fails the test too.
  EXPECT_EQ(result.log, std::vector<std::string>{c.log}) << c.name;
}

// The valid file: header 78, record list 2 x 8 + 2 (appInfo at 96), appInfo
// 1706 (records at 1802 and 1802 + 6 + 9 + 3 + 2 = 1822, end 1831).
constexpr std::size_t kAppInfo = 96;
// Record 1 starts with three 2-byte lengths, so its values begin at kRecord1 + 6: "Bolt, M4" with
// its NUL at + 14, then "12" at + 15.
constexpr std::size_t kRecord1 = 1802;

// Header offsets used: name 0, attributes 32, appInfo offset 52, type 60, next record list 72,
// record count 76. The record entries start at 78 and 86, each with a 4-byte offset. In the
// appInfo, 50 names of 21 bytes and 50 types of 2 put the field count at 1150. Moving record 1 to
// 0x70 = 112 leaves 112 - 96 = 16 bytes of appInfo; moving it to 0x720 = 1824 puts it behind
// record 2 at 1822, so record 2 is the one reported. A stored length counts the NUL, hence at
// least 1.
INSTANTIATE_TEST_SUITE_P(
    Damage, PdbDamageTest,
    ::testing::Values(
        DamageCase{
            "other type", 60, "TEXt",
            "the file is a Palm database, but not JFile's: type \"TEXt\" and creator \"JFi5\" are "
            "not those of a JFile 3, 4 or 5 database"},
        DamageCase{"no NUL in the name", 0, std::string(32, 'x'),
                   "the file is not a Palm database (a file of another kind, such as text or a "
                   ".pdb of another program): its first 78 bytes are no database header"},
        DamageCase{"a type of control bytes", 60, std::string("\x01\x02\x03\x04", 4),
                   "the file is not a Palm database (a file of another kind, such as text or a "
                   ".pdb of another program): its first 78 bytes are no database header"},
        DamageCase{"resource database", 32, std::string("\x00\x01", 2),
                   "the file is a resource database, not a JFile database"},
        DamageCase{"record count past the file", 76, "\xFF\xFF",
                   "the record list of 65535 records needs 524358 bytes, the file has 1831"},
        DamageCase{"no appInfo", 52, std::string(4, '\0'),
                   "the database has no appInfo block with its fields"},
        DamageCase{"appInfo past the file", 52, "\x7F\xFF\xFF\xFF",
                   "the appInfo offset 2147483647 lies outside 94 to 1830"},
        DamageCase{"second record list", 72, std::string("\x00\x00\x00\x01", 4),
                   "the database continues in a second record list, which is not supported"},
        DamageCase{"record past the file", 86, std::string("\x00\x01\x00\x00", 4),
                   "record 2: offset 65536 lies outside the data or before the previous record"},
        DamageCase{"records out of order", 78, std::string("\x00\x00\x07\x20", 4),
                   "record 2: offset 1822 lies outside the data or before the previous record"},
        DamageCase{"appInfo cut short by the first record", 78, std::string("\x00\x00\x00\x70", 4),
                   "the appInfo block is 16 bytes, too short for 50 field slots (1152 bytes)"},
        DamageCase{"too many fields", kAppInfo + 1150, std::string("\x00\x33", 2),
                   "the appInfo block gives 51 fields, expected 1 to 50"},
        DamageCase{"no fields", kAppInfo + 1150, std::string("\x00\x00", 2),
                   "the appInfo block gives 0 fields, expected 1 to 50"},
        DamageCase{"value length past the record", kRecord1, std::string("\x01\x00", 2),
                   "record 1, field \"Name\": length 256 runs past the end of the record"},
        DamageCase{"value length zero", kRecord1 + 2, std::string("\x00\x00", 2),
                   "record 1, field \"Qty\": length 0, expected at least 1"},
        DamageCase{"value without its NUL", kRecord1 + 6 + 8, "!",
                   "record 1, field \"Name\": the value does not end in a NUL byte"},
        DamageCase{"value with a NUL inside", kRecord1 + 6 + 4, std::string(1, '\0'),
                   "record 1, field \"Name\": the value holds a NUL byte before its end"},
        DamageCase{"typed value that does not fit", kRecord1 + 6 + 9, "x",
                   "record 1, field \"Qty\": \"x2\" is not an integer"},
        DamageCase{"byte with no character", kRecord1 + 6, "\x81",
                   "record 1, field \"Name\": byte 0x81 is no character in Windows-1252"},
        DamageCase{"field name with no character", kAppInfo + 21, "\x8D",
                   "field 2: name byte 0x8D is no character in Windows-1252"}));

// Two values for three fields: without a length table the search for the third value starts at the
// record's end and finds no NUL. The message names the field in UTF-8, although the file holds it
// in Windows-1252.
TEST(PdbReaderTest, JFile3RecordWithoutAllItsValuesIsReported) {
  const std::string pdb =
      HandPdb("Old", "JbDb", "JBas", HandAppInfo(kFields, 20), {HandRecord({"a", "1"}, false)});
  EXPECT_EQ(Convert(pdb).log,
            std::vector<std::string>{"record 1, field \"Caf\xC3\xA9\": the record "
                                     "ends before the value's NUL byte"});
}

}  // namespace
}  // namespace tallyo::jconv5
