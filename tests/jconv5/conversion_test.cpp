// CSV -> database -> CSV through the convertor's parts, in-process.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "jconv5/error_log.h"
#include "jconv5/field_text.h"
#include "jconv5/field_type.h"
#include "jconv5/field_value.h"
#include "jconv5_test_support.h"
#include "support/named_cases.h"

namespace tallyo::jconv5 {
namespace {

// One line per field, as name and type, and one field for each type name used in this document. A
// CSV read with it must carry the same six names in the same order, or the header itself is
// refused before values matter, as the "Qtty" case below shows.
constexpr std::string_view kAllTypesIfo =
    "Name,string\nQty,integer\nPrice,float\nOk,boolean\nWhen,date\nAt,time\n";

// The way out that ends a message about a field's values.
const std::string kIntegerForms =
    "write an integer as digits with an optional sign, such as -42 or 1 234, or make the field a "
    "string in the .ifo file";
const std::string kFloatForms =
    "write a number as 3.50, 1,234.50 or 1.5E+3, or with a decimal comma as 3,50 or 1.234,50 "
    "where the values are not separated by commas, or make the field a string in the .ifo file";
const std::string kDateForms =
    "write a date as YYYY-MM-DD, DD.MM.YYYY, DD/MM/YYYY or MM/DD/YYYY, or make the field a string "
    "in the .ifo file";

using ::tallyo::testing::CsvToPdb;
using ::tallyo::testing::Mode1Result;

// The leading :: picks the support function over this one of the same name. A failed conversion is
// noted with EXPECT_TRUE because gtest's ASSERT macros return void and cannot stand in a function
// that returns a string. The test then goes on with whatever text came back, so a second failure
// on the comparison is a follow-up of the first.
std::string PdbToCsv(std::string_view pdb) {
  const ::tallyo::testing::Mode2Result mode2 = ::tallyo::testing::PdbToCsv(pdb);
  EXPECT_TRUE(mode2.ok) << ::testing::PrintToString(mode2.log);
  return mode2.csv;
}

// The csv text is both the input and the expected output, so it must already be in the form the
// convertor writes: CR LF after each record, and quotes just where a value needs them. An empty
// ifo stands for a conversion without a field description.
struct RoundTripCase : tallyo::testing::NamedCase {
  std::string_view ifo;
  std::string csv;
};

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// The conversion to the database is asserted first, since without one there would be nothing to
// read back and the second failure would only hide the log of the first.
TEST_P(RoundTripTest, CanonicalCsvComesBackByteForByte) {
  const Mode1Result mode1 = CsvToPdb(GetParam().csv, GetParam().ifo);
  ASSERT_TRUE(mode1.ok) << ::testing::PrintToString(mode1.log);
  EXPECT_EQ(PdbToCsv(mode1.pdb), GetParam().csv);
}

// Builds a header "Field 1" to "Field 50" and two equal records of 3, 6 and so on to 150. The
// comma goes before each item but the first, so no line ends in a separator, which would add an
// empty fifty-first value.
std::string FiftyFields() {
  std::string header, row;
  for (int i = 1; i <= 50; ++i) {
    header += (i > 1 ? "," : "") + std::string("Field ") + std::to_string(i);
    row += (i > 1 ? "," : "") + std::to_string(i * 3);
  }
  return header + "\r\n" + row + "\r\n" + row + "\r\n";
}

// The first case puts the limits side by side: the smallest and largest 32-bit integers, leap
// days, years 1 and 9999, and a record whose six values are empty. In the one-field case an empty
// value is written as two quotes, because a bare empty line could be taken for no record. In the
// accented header "be" is spelled \x62\x65, since a plain b and e after \x9C would be read as more
// hex digits of that escape.
INSTANTIATE_TEST_SUITE_P(
    Canonical, RoundTripTest,
    ::testing::Values(
        RoundTripCase{
            "every type", kAllTypesIfo,
            "Name,Qty,Price,Ok,When,At\r\n"
            "\"Smith, J\",12,1.5,1,2023-01-05,09:30\r\n"
            ",,,,,\r\n"
            "\"say \"\"hi\"\"\",-2147483648,-0.25,0,2024-02-29,23:59:59\r\n"
            "\"two\nlines\",2147483647,1000,1,1999-12-31,00:00\r\n"
            "\"lf\nonly\",0,0.001,0,0001-01-01,12:00:00\r\n"
            "\xC3\x89lan caf\xC3\xA9 \xC3\xB1 \xE2\x82\xAC \xC5\x93,3,2,1,2000-02-29,01:02\r\n"
            "\" padded \",7,3,1,9999-12-31,01:02\r\n"},
        RoundTripCase{"no description, no records", {}, "A,B\r\n"},
        RoundTripCase{"one field with empty values", {}, "Only\r\n\"\"\r\nx\r\n\"\"\r\n"},
        RoundTripCase{"header names quoted and accented",
                      {},
                      "\"a,b\",\"q\"\"\",\xC3\x9C\x62\x65r\r\n1,2,3\r\n"},
        RoundTripCase{"fifty fields", {}, FiftyFields()}));

// The records differ from one another, so a lost, doubled or swapped one shows in the comparison.
// Ids run from -30000 to 35534, and the day is 1 + i % 9, which stays one digit and so always
// makes a real date from 2023-01-01 to 2023-01-09.
TEST(RoundTripLimitsTest, MostRecordsADatabaseHolds) {
  std::string csv = "Id,Name,When\r\n";
  for (int i = 0; i < 65535; ++i) {
    csv += std::to_string(i - 30000) + ",n" + std::to_string(i) + ",2023-01-0" +
           std::to_string(1 + i % 9) + "\r\n";
  }
  const Mode1Result mode1 = CsvToPdb(csv, "Id,integer\nName,string\nWhen,date\n");
  ASSERT_TRUE(mode1.ok) << ::testing::PrintToString(mode1.log);
  // The record count stands in bytes 76 and 77 of a PDB header, high byte first, and 65535 is 255
  // * 256 + 255, the most that two bytes hold. The casts are needed where char is signed: a byte
  // of 0xFF would otherwise count as -1.
  EXPECT_EQ(
      static_cast<unsigned char>(mode1.pdb[76]) * 256 + static_cast<unsigned char>(mode1.pdb[77]),
      65535);
  EXPECT_EQ(PdbToCsv(mode1.pdb), csv);
}

// The sum is 4 + 65,499 + 1 + 0 + 1 = 65,505, exactly the limit. Giving the second field the
// single byte "y" makes it 65,506, so the two conversions stand on either side of the limit.
TEST(RoundTripLimitsTest, LargestRecordIsAccepted) {
  // Two fields: 4 bytes of lengths, then values of 65,499 and 0 bytes plus NULs.
  const std::string big(65505 - 4 - 2, 'x');
  const std::string csv = "A,B\r\n" + big + ",\r\n";
  const Mode1Result mode1 = CsvToPdb(csv);
  ASSERT_TRUE(mode1.ok) << ::testing::PrintToString(mode1.log);
  EXPECT_EQ(PdbToCsv(mode1.pdb), csv);
  const Mode1Result tooBig = CsvToPdb("A,B\r\n" + big + ",y\r\n");
  EXPECT_EQ(tooBig.log,
            std::vector<std::string>{"line 2: the record is 65506 bytes, more than 65505"});
}

// The input mixes what a reader must take in its stride: a byte-order mark, LF, a lone CR, an
// empty line between records and a last line without an end. The output has CR LF throughout and
// "plain" loses the quotes it does not need. Numbers, dates and times keep their spelling, so
// +0012 stays +0012, while TRUE, No and yes become 1, 0 and 1.
TEST(AsWrittenTest, AcceptedValuesComeBackAsWrittenAndBooleansAsOneOrZero) {
  const std::string csv =
      "\xEF\xBB\xBFName,Qty,Price,Ok,When,At\n"
      "\"plain\",+0012,0012.500,TRUE,2023-01-05,09:30\n"
      "\n"
      "x,-0,-.0,No,,23:59:00\r"
      "y,007,1.5E+3,yes,2024-02-29,00:00";
  const Mode1Result mode1 = CsvToPdb(csv, kAllTypesIfo);
  ASSERT_TRUE(mode1.ok) << ::testing::PrintToString(mode1.log);
  EXPECT_EQ(PdbToCsv(mode1.pdb),
            "Name,Qty,Price,Ok,When,At\r\n"
            "plain,+0012,0012.500,1,2023-01-05,09:30\r\n"
            "x,-0,-.0,0,,23:59:00\r\n"
            "y,007,1.5E+3,1,2024-02-29,00:00\r\n");
}

// The log holds the complete list of messages in their order. A case therefore fails on a message
// too many or out of place as well as on a missing one.
struct ErrorCase : tallyo::testing::NamedCase {
  std::string csv;
  std::string_view ifo;
  std::string palmName;
  std::vector<std::string> log;
};

class InputErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// A conversion with any of these problems must leave the database empty, not partly filled, even
// when some records before the fault were good.
TEST_P(InputErrorTest, ReportsEveryProblemAndWritesNothing) {
  const ErrorCase& c = GetParam();
  const Mode1Result mode1 = CsvToPdb(c.csv, c.ifo, c.palmName);
  EXPECT_FALSE(mode1.ok) << c.name;
  EXPECT_TRUE(mode1.pdb.empty());
  EXPECT_EQ(mode1.log, c.log) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InputErrorTest,
    ::testing::Values(
        ErrorCase{
            "bad integer and bad date",
            "Name,Qty,Price,Ok,When,At\r\n"
            "a,12,1,1,2023-01-01,10:00\r\n"
            "b,12x,1,1,2023-02-30,10:00\r\n",
            kAllTypesIfo,
            "DB",
            {"field \"Qty\": 1 value is not an integer: line 3 \"12x\"; " + kIntegerForms,
             "field \"When\": 1 value is not a real date: line 3 \"2023-02-30\"; " + kDateForms}},
        ErrorCase{
            "bad float, boolean and time on a multi-line record",
            "Name,Qty,Price,Ok,When,At\r\n\"x\ny\",1,1.2.3,maybe,,25:00\r\n",
            kAllTypesIfo,
            "DB",
            {"field \"Price\": 1 value is not a number: line 2 \"1.2.3\"; " + kFloatForms,
             "field \"Ok\": 1 value is not a boolean: line 2 \"maybe\"; write 1 or 0, true or "
             "false, yes or no, or make the field a string in the .ifo file",
             "field \"At\": 1 value is not a time: line 2 \"25:00\"; write a time as HH:MM or "
             "HH:MM:SS, or make the field a string in the .ifo file"}},
        ErrorCase{"a value past the last column",
                  "A,B,C\r\n1,2\r\n1,2,3,,\r\n1,2,3,4\r\n1;2,3,\"\",,\r\n",
                  {},
                  "DB",
                  {"line 4: 4 values, but the first line has 3 (separated by commas); a value "
                   "past the last column would be lost"}},
        ErrorCase{"Palm name over 31 bytes",
                  "A\r\n1\r\n",
                  {},
                  std::string(32, 'p'),
                  {"Palm name \"pppppppppppppppppppppppppppppppp\" is 32 bytes in Windows-1252, "
                   "more than 31"}},
        ErrorCase{"Palm name empty", "A\r\n", {}, "", {"Palm name is empty"}},
        ErrorCase{"Palm name outside Windows-1252",
                  "A\r\n",
                  {},
                  "DB \xCE\xA9",
                  {"Palm name \"DB \xCE\xA9\": character \"\xCE\xA9\" (U+03A9) is not in "
                   "Windows-1252"}},
        ErrorCase{
            "character outside Windows-1252 in a value",
            "Name,Note\r\nok \xE2\x82\xAC,fine\r\n\xCE\xA9hm,x\r\n",
            {},
            "DB",
            {"line 3, field \"Name\": character \"\xCE\xA9\" (U+03A9) is not in Windows-1252"}},
        ErrorCase{
            "text that is not UTF-8 is read as Windows-1252",
            "Name,Qty\r\nab\xFF,1\xC3\r\nc\x81,2\r\n",
            "Name,string\nQty,integer\n",
            "DB",
            {"the file is not UTF-8 and was read as Windows-1252",
             "line 3, field \"Name\": byte 0x81 is no character in Windows-1252",
             "field \"Qty\": 1 value is not an integer: line 2 \"1\xC3\x83\"; " + kIntegerForms}},
        ErrorCase{"NUL in a value",
                  std::string("A\r\na\0b\r\n", 7),
                  {},
                  "DB",
                  {"line 2, field \"A\": the value holds a NUL character"}},
        ErrorCase{"header does not match the description",
                  "Name,Qtty,Price,Ok,When,At\r\n",
                  kAllTypesIfo,
                  "DB",
                  {"line 1 (separator: comma), field 2: header name \"Qtty\" does not match "
                   "\"Qty\" of the field description"}},
        ErrorCase{"header has other field count than the description",
                  "Name,Qty\r\n",
                  kAllTypesIfo,
                  "DB",
                  {"line 1 (separator: comma): the header has 2 fields, the field description "
                   "has 6"}},
        ErrorCase{"header name too long, repeated, outside the code page",
                  "ok,ok,abcdefghijklmnopqrstu,\xE2\x84\xA6,Quantity in stock (units)\r\n",
                  {},
                  "DB",
                  {"line 1 (separator: comma), field 2: field name \"ok\" is used twice; each "
                   "field needs a name of its own (when the first line is data, add a line of "
                   "names before it)",
                   "line 1 (separator: comma), field 4: field name \"\xE2\x84\xA6\": character "
                   "\"\xE2\x84\xA6\" (U+2126) is not in Windows-1252",
                   "line 1 (separator: comma): a database holds field names of at most 20 "
                   "characters; these are longer: \"abcdefghijklmnopqrstu\" (21), \"Quantity in "
                   "stock (units)\" (25); shorten them in the first line"}},
        ErrorCase{"empty file", "", {}, "DB", {"line 1: the file has no header line"}},
        ErrorCase{"unclosed quote",
                  "A\r\n1\r\n\"2\r\n",
                  {},
                  "DB",
                  {"line 3: a quoted value is not closed"}}));

TEST(InputErrorLimitsTest, ValuesThatFailTheirTypeAreOneMessageForTheirField) {
  std::string csv = "Qty,Price\r\n";
  for (int i = 0; i < 150; ++i) {
    csv += "bad" + std::to_string(i) + (i == 75 ? ",x" : ",1") + "\r\n";
  }
  const Mode1Result mode1 = CsvToPdb(csv, "Qty,integer\nPrice,float\n");
  EXPECT_EQ(mode1.log,
            (std::vector<std::string>{
                "field \"Qty\": 150 values are not an integer: line 2 \"bad0\", line 3 \"bad1\", "
                "line 4 \"bad2\" and 147 more; " +
                    kIntegerForms,
                "field \"Price\": 1 value is not a number: line 77 \"x\"; " + kFloatForms}));
}

// The limit applies to the encoded name. Were it checked on the UTF-8 text, this name would be
// refused at twice the limit.
TEST(InputErrorLimitsTest, AcceptsAPalmNameOf31BytesInWindows1252) {
  std::string name;
  for (int i = 0; i < 31; ++i) {
    name += "\xC3\xA9";  // 62 bytes of UTF-8, 31 in Windows-1252
  }
  EXPECT_TRUE(CsvToPdb("A\r\n", {}, name).ok);
}

TEST(InputErrorLimitsTest, MoreThan100ProblemsKeepThe100FirstAndCountTheRest) {
  std::string csv = "Note\r\n";
  for (int i = 0; i < 150; ++i) {
    csv += "\xCE\xA9" + std::to_string(i) + "\r\n";
  }
  const Mode1Result mode1 = CsvToPdb(csv);
  // The size is asserted, not just expected, because front() and back() below are undefined on an
  // empty vector.
  ASSERT_EQ(mode1.log.size(), 100u);
  EXPECT_EQ(mode1.problemCount, 150u);
  const std::string omega = "character \"\xCE\xA9\" (U+03A9) is not in Windows-1252";
  EXPECT_EQ(mode1.log.front(), "line 2, field \"Note\": " + omega);
  EXPECT_EQ(mode1.log.back(), "line 101, field \"Note\": " + omega);
  // The same limit seen on the log alone: Text() gives the kept messages a line each and closes
  // with the number left out, here 150 - 100 = 50.
  ErrorLog log;
  for (int i = 0; i < 150; ++i) {
    log.Add("p" + std::to_string(i));
  }
  const std::string text = log.Text();
  EXPECT_EQ(text.substr(0, 6), "p0\np1\n");
  // The tail starts with a line feed so that "p98" has to be a whole line and the count has to
  // follow "p99" directly.
  const std::string tail = "\np98\np99\nand 50 more problems\n";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(InputErrorLimitsTest, RefusesMoreThan65535Records) {
  std::string csv = "A\r\n";
  for (int i = 0; i < 65536; ++i) {
    csv += "r\r\n";
  }
  const Mode1Result mode1 = CsvToPdb(csv);
  EXPECT_FALSE(mode1.ok);
  EXPECT_EQ(mode1.log, std::vector<std::string>{"line 65537: more than 65535 records"});
}

TEST(ValueRulesTest, EveryValueIsStoredAsTheValueRulesSayWhereverItStands) {
  // Random values of every length up to a little over sixteen bytes, loose
  // pieces and the shapes of numbers, dates and times, each converted alone
  // for each type: once with many bytes of the file after it, once at the
  // very end of the file. Either way it is refused exactly when the value
  // rules refuse it, or stored as they store it.
  static const char* const kPieces[] = {
      "0",        "1",         "7", "9", "00",   "12",   "-",        "+",
      ".",        "e",         "E", ":", "T",    "rue",  "y",        "es",
      "n",        "o",         " ", "x", "\x7F", "\x01", "\xC3\xA9", "\xE2\x82\xAC",
      "\xCE\xA9", "2147483648"};
  // A fixed seed gives a failing value again on the next run. The generator wraps modulo 2^32,
  // which is defined for unsigned arithmetic, and hands out just the upper 16 bits because the low
  // bits of such a generator repeat after short periods.
  std::uint32_t seed = 5;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  // Gives exactly count digits, leading zeros included, and an empty string for 0.
  const auto digits = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      text += static_cast<char>('0' + next() % 10);
    }
    return text;
  };
  std::vector<std::string> values = {"", std::string(1, '\0'), "a\0b"};
  // The four shapes take turns, 150 values each. None of them may hold a comma, a quote or a line
  // break: the values go into the CSV unquoted, and such a byte would change the record instead of
  // testing the value.
  for (int n = 0; n < 600; ++n) {
    std::string value;
    switch (n % 4) {
      case 0:
        // The number of pieces, 0 to 7, is drawn once in the loop's first part. Drawn in the
        // condition it would change on each turn.
        for (std::size_t i = 0, pieces = next() % 8; i < pieces; ++i) {
          value += kPieces[next() % std::size(kPieces)];
        }
        break;
      case 1:
        // A number has 1 to 12 digits, so some pass the range of a 32-bit integer, and a point may
        // be followed by no digit at all, as in "12.".
        value = (next() % 3 == 0 ? "-" : "") + digits(1 + next() % 12) +
                (next() % 2 ? "." + digits(next() % 5) : "");
        break;
      case 2:
        // Month and day are any two digits, 00 to 99, so many of these look like dates and are not
        // real ones.
        value = digits(4) + "-" + digits(2) + "-" + digits(2);
        break;
      default:
        value = digits(2) + ":" + digits(2) + (next() % 2 ? ":" + digits(2) : "");
        break;
    }
    values.push_back(value);
  }
  static const char* const kTypes[] = {"string", "integer", "float", "boolean", "date", "time"};
  // Each value is counted once for each place it is tried in, so a value that fits adds two to
  // accepted.
  int accepted = 0, refused = 0;
  for (const char* const typeName : kTypes) {
    // The result is used without a check, so each name in kTypes has to be one that
    // FieldTypeFromName knows.
    const FieldType type = *FieldTypeFromName(typeName);
    for (const std::string& value : values) {
      std::string stored;
      ErrorLog ignored;
      // This is the expectation: the rule functions are called directly, and the whole conversion
      // has to come to the same answer. Text goes through the encoder, since it can be refused for
      // its characters, and the other types go through their value rules.
      const bool fits = type == FieldType::kString ? AppendAsCp1252(value, stored, "", ignored)
                                                   : AppendStoredValue(type, value, stored);
      // The value stands after a text field, so that an empty one is no
      // empty line.
      std::string record;
      ::tallyo::testing::PutU16(record, 2);
      ::tallyo::testing::PutU16(record, static_cast<std::uint32_t>(stored.size() + 1));
      // The lengths put in before count the closing NUL of each value: 2 for "w", and 3 for a
      // stored value of two bytes. The explicit length 2 keeps the NUL that would otherwise end
      // the literal.
      record += std::string("w\0", 2) + stored + '\0';
      // The forty line feeds give the value bytes to follow it without adding records, as empty
      // lines hold none in a file of two fields.
      for (const std::string& after : {std::string(40, '\n'), std::string()}) {
        const Mode1Result mode1 = CsvToPdb("W,V\r\nw," + value + "\r\n" + after,
                                           "W,string\nV," + std::string(typeName) + "\n");
        const std::string where = std::string(typeName) + " \"" +
                                  ::tallyo::testing::Readable(value) + "\"" +
                                  (after.empty() ? " at the end" : "");
        ASSERT_EQ(mode1.ok, fits) << where;
        if (fits) {
          // The only record is the last thing in the database, so its bytes are compared with the
          // end of the file. Without the size check the subtraction below could wrap around to a
          // huge offset.
          ASSERT_GE(mode1.pdb.size(), record.size()) << where;
          EXPECT_EQ(mode1.pdb.substr(mode1.pdb.size() - record.size()), record) << where;
        } else {
          EXPECT_EQ(mode1.log.size(), 1u) << where;
        }
        // The conditional yields the counter itself, so the increment reaches one of the two
        // variables.
        ++(fits ? accepted : refused);
      }
    }
  }
  // Both kinds are well represented.
  EXPECT_GT(accepted, 1500);
  // Guards the test itself: if the generator drifted to values that are nearly always refused, or
  // nearly always taken, the comparisons above would still pass but prove little.
  EXPECT_GT(refused, 1500);
}

}  // namespace
}  // namespace tallyo::jconv5
