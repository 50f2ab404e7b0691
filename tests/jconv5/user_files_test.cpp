// The CSV files users have: values kept as written, Windows-1252 as well as
// UTF-8, semicolons and tabs as well as commas, every kind of line end, and
// the field description that mode 2 writes beside its CSV.
#include <cstdint>
#include <iterator>

#include <gtest/gtest.h>

#include "jconv5/cp1252_codec.h"
#include "jconv5/csv_reader.h"
#include "jconv5/error_log.h"
#include "jconv5/field_description.h"
#include "jconv5/pdb_reader.h"
#include "jconv5_test_support.h"
#include "support/named_cases.h"

namespace tallyo::jconv5 {
namespace {

using ::tallyo::testing::CsvToPdb;
using ::tallyo::testing::HandAppInfo;
using ::tallyo::testing::HandPdb;
using ::tallyo::testing::HandRecord;
using ::tallyo::testing::Mode1Result;
using ::tallyo::testing::Mode2Result;
using ::tallyo::testing::PdbToCsv;
using ::tallyo::testing::Readable;

// The values of the database's records, in Windows-1252.
std::vector<std::vector<std::string>> Records(std::string_view pdb) {
  PdbReader reader;
  ErrorLog log;
  std::vector<std::vector<std::string>> records;
  // When the database does not open, this adds a failure with the log and returns an empty list,
  // so the caller goes on to compare that list instead of reading from a reader that is not open.
  if (!reader.Open(pdb, log)) {
    ADD_FAILURE() << log.Text();
    return records;
  }
  // One vector of views is filled anew for each record. The strings made from it below own their
  // bytes, so the result stays valid after the next read and after the reader is gone.
  std::vector<std::string_view> values;
  for (std::size_t i = 0; i < reader.RecordCount(); ++i) {
    EXPECT_TRUE(reader.ReadRecord(i, values, log)) << log.Text();
    records.emplace_back(values.begin(), values.end());
  }
  return records;
}

// The way out that ends a message about a field's values.
const std::string kStringInIfo = ", or make the field a string in the .ifo file";
// These constants are built at start-up from kStringInIfo. Within one source file such objects are
// initialised in the order they stand, so kStringInIfo has to stay above them.
const std::string kIntegerWayOut =
    "write an integer as digits with an optional sign, such as -42 or 1 234" + kStringInIfo;
// The decimal comma is offered only for files whose values are not separated by commas. The "1,5"
// case below is in a file taken as comma separated, so it is refused with this text.
const std::string kFloatWayOut =
    "write a number as 3.50, 1,234.50 or 1.5E+3, or with a decimal comma as 3,50 or 1.234,50 "
    "where the values are not separated by commas" +
    kStringInIfo;
const std::string kBooleanWayOut = "write 1 or 0, true or false, yes or no" + kStringInIfo;
const std::string kDateWayOut =
    "write a date as YYYY-MM-DD, DD.MM.YYYY, DD/MM/YYYY or MM/DD/YYYY" + kStringInIfo;
const std::string kTimeWayOut = "write a time as HH:MM or HH:MM:SS" + kStringInIfo;

// One value of one type, in quotes in the CSV: accepted and stored as
// written (booleans as 1 or 0), or refused with the exact log line.
struct StoredCase {
  const char* type;
  std::string value;  // as the CSV holds it, unquoted
  bool accepted;
  // Read according to accepted: the stored text when it is true, otherwise the whole of the only
  // log line, compared to the letter.
  std::string storedOrLog;
};

// GoogleTest finds this through argument-dependent lookup when it prints a parameter, so it has to
// stay in the namespace of StoredCase.
void PrintTo(const StoredCase& c, std::ostream* out) {
  *out << c.type << " \"" << Readable(c.value) << "\"";
}

class StoredValueTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredValueTest, IsStoredAsWrittenOrRefusedWithItsLine) {
  const StoredCase& c = GetParam();
  const Mode1Result mode1 =
      CsvToPdb("Price\r\n\"" + c.value + "\"\r\n", std::string("Price,") + c.type + "\n");
  if (!c.accepted) {
    EXPECT_FALSE(mode1.ok);
    // The whole log is compared, so a second message about the same value fails the case too.
    EXPECT_EQ(mode1.log, std::vector<std::string>{c.storedOrLog});
    return;
  }
  ASSERT_TRUE(mode1.ok) << ::testing::PrintToString(mode1.log);
  EXPECT_EQ(Records(mode1.pdb), std::vector<std::vector<std::string>>{{c.storedOrLog}});
  // Mode 2 gives back exactly what is stored.
  const std::string csv = PdbToCsv(mode1.pdb).csv;
  // The text is kept in a named variable because record.values are views; it has to outlive both
  // the reader and the record.
  CsvReader reader(csv);
  CsvRecord record;
  ErrorLog log;
  // The first Next reads the header and the second the row with the value. The && stops at the
  // first one that fails, and the log then says why.
  ASSERT_TRUE(reader.Next(record, log) && reader.Next(record, log)) << log.Text();
  EXPECT_EQ(record.values, std::vector<std::string_view>{c.storedOrLog});
}

// Several cases sit at an edge. -2147483648 is the lowest 32-bit integer and is taken, while
// 2147483648 is one past the highest and is refused. 2024 is a leap year and 2023 is not, so only
// one of the two 29 February dates is real. "1e" and "2E+" have an exponent without digits, and
// "9:30" lacks the second digit of the hour. Of the accepted values only the booleans change:
// "yes" is stored as 1 and "FALSE" as 0.
INSTANTIATE_TEST_SUITE_P(
    EveryType, StoredValueTest,
    ::testing::Values(
        StoredCase{"float", "3.50", true, "3.50"}, StoredCase{"float", "1.5E+3", true, "1.5E+3"},
        StoredCase{"float", "1e3", true, "1e3"}, StoredCase{"float", "-2.5E-07", true, "-2.5E-07"},
        StoredCase{"float", ".5", true, ".5"}, StoredCase{"float", "5.", true, "5."},
        StoredCase{"float", "+0.10", true, "+0.10"},
        StoredCase{"float", "1,5", false,
                   std::string("field \"Price\": 1 value is not a number: line 2 \"1,5\"; ") +
                       kFloatWayOut},
        StoredCase{"float", "0x10", false,
                   std::string("field \"Price\": 1 value is not a number: line 2 \"0x10\"; ") +
                       kFloatWayOut},
        StoredCase{"float", "inf", false,
                   std::string("field \"Price\": 1 value is not a number: line 2 \"inf\"; ") +
                       kFloatWayOut},
        StoredCase{"float", "nan", false,
                   std::string("field \"Price\": 1 value is not a number: line 2 \"nan\"; ") +
                       kFloatWayOut},
        StoredCase{"float", "1 5", false,
                   std::string("field \"Price\": 1 value is not a number: line 2 \"1 5\"; ") +
                       kFloatWayOut},
        StoredCase{"float", "1e", false,
                   std::string("field \"Price\": 1 value is not a number: line 2 \"1e\"; ") +
                       kFloatWayOut},
        StoredCase{"float", "2E+", false,
                   std::string("field \"Price\": 1 value is not a number: line 2 \"2E+\"; ") +
                       kFloatWayOut},
        StoredCase{"integer", "007", true, "007"}, StoredCase{"integer", "+5", true, "+5"},
        StoredCase{"integer", "-2147483648", true, "-2147483648"},
        StoredCase{
            "integer", "2147483648", false,
            std::string("field \"Price\": 1 value is not an integer: line 2 \"2147483648\"; ") +
                kIntegerWayOut},
        StoredCase{"integer", "12x", false,
                   std::string("field \"Price\": 1 value is not an integer: line 2 \"12x\"; ") +
                       kIntegerWayOut},
        StoredCase{"boolean", "yes", true, "1"}, StoredCase{"boolean", "FALSE", true, "0"},
        StoredCase{"boolean", "1", true, "1"},
        StoredCase{"boolean", "maybe", false,
                   std::string("field \"Price\": 1 value is not a boolean: line 2 \"maybe\"; ") +
                       kBooleanWayOut},
        StoredCase{"date", "2024-02-29", true, "2024-02-29"},
        StoredCase{
            "date", "2023-02-29", false,
            std::string("field \"Price\": 1 value is not a real date: line 2 \"2023-02-29\"; ") +
                kDateWayOut},
        StoredCase{"time", "09:30", true, "09:30"},
        StoredCase{"time", "23:59:59", true, "23:59:59"},
        StoredCase{
            "time", "9:30", false,
            std::string("field \"Price\": 1 value is not a time: line 2 \"9:30\"; ") + kTimeWayOut},
        StoredCase{"string", " 3.50 ", true, " 3.50 "}));

// The same table in every form a user's file may take.
const std::vector<std::vector<std::string>> kTable = {
    {"Item", "Qty", "Price", "In stock", "Since", "At", "Note"},
    {"Bolt, M4", "007", "3.50", "yes", "2024-02-29", "09:30", "caf\xC3\xA9 cr\xC3\xA8me"},
    {"Nut; small", "+5", "1.5E+3", "0", "1999-12-31", "23:59:59",
     "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC 5"},
    {"Washer\tflat", "-12", ".5", "TRUE", "", "", "two\r\nlines"},
    {"", "", "", "", "", "", "say \"hi\""},
};
// The names and their order are those of the first row of kTable, so a column added there needs a
// line here. The third part is a width and may be left out.
constexpr std::string_view kTableIfo =
    "Item,string,120\nQty,integer\nPrice,float\nIn stock,boolean,40\nSince,date\nAt,time\n"
    "Note,string\n";

// The table as CSV text with the separator and line end given, each value
// quoted when it holds the separator, a quote or a line break.
std::string TableText(char separator, std::string_view lineEnd) {
  std::string text;
  for (const auto& row : kTable) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::string& value = row[i];
      if (i > 0) {
        text += separator;
      }
      // The separator is part of the set, so the same value can be quoted in one form and plain in
      // another: "Bolt, M4" gets quotes with ',' and none with ';'.
      if (value.find_first_of(std::string("\"\r\n") + separator) == std::string::npos) {
        text += value;
        continue;
      }
      text += '"';
      for (char c : value) {
        // A quote inside a quoted value is doubled: say "hi" is written as "say ""hi""".
        text += c == '"' ? "\"\"" : std::string(1, c);
      }
      text += '"';
    }
    // Only the ends of rows follow lineEnd, the last row included. The break inside "two\r\nlines"
    // stays CR LF in every form, so a file with LF or CR rows holds mixed line breaks.
    text += lineEnd;
  }
  return text;
}

// A failed conversion fails the calling test with the log as its message, and whatever was written
// to out until then is still returned.
std::string InCp1252(std::string_view utf8) {
  std::string out;
  ErrorLog log;
  EXPECT_TRUE(AppendUtf8AsCp1252(utf8, out, "", log)) << log.Text();
  return out;
}

// The name of the base class comes first in the braces of each case, ahead of the members declared
// here.
struct FormCase : ::tallyo::testing::NamedCase {
  // The test compares this text with the last two names only; with "utf-8" neither branch is taken
  // and the text stays as TableText made it.
  const char* encoding;  // "utf-8", "utf-8 with BOM" or "windows-1252"
  char separator;
  const char* lineEnd;
};

class FileFormTest : public ::testing::TestWithParam<FormCase> {};

// Each form is converted and compared with the database from the UTF-8 text with commas and CR LF.
// The case Utf8CommaCrLf converts that very text twice, so it also shows that two conversions of
// one file give the same bytes.
TEST_P(FileFormTest, GivesTheSameDatabaseByteForByte) {
  const FormCase& c = GetParam();
  std::string csv = TableText(c.separator, c.lineEnd);
  if (std::string_view(c.encoding) == "utf-8 with BOM") {
    // The byte order mark stands directly before the first header name. If it were taken as part
    // of that name, the databases would differ.
    csv = "\xEF\xBB\xBF" + csv;
  } else if (std::string_view(c.encoding) == "windows-1252") {
    csv = InCp1252(csv);
    // Text that still passed as UTF-8 would send this case down the UTF-8 path again. Here the
    // accented e becomes the single byte 0xE9 followed by a blank, which UTF-8 does not allow.
    ASSERT_FALSE(IsValidUtf8(csv));
  }
  const Mode1Result expected = CsvToPdb(TableText(',', "\r\n"), kTableIfo);
  ASSERT_TRUE(expected.ok) << ::testing::PrintToString(expected.log);
  const Mode1Result mode1 = CsvToPdb(csv, kTableIfo);
  ASSERT_TRUE(mode1.ok) << ::testing::PrintToString(mode1.log);
  EXPECT_EQ(mode1.pdb, expected.pdb);
  // The first row of kTable is the header, so its five rows give four records.
  EXPECT_EQ(Records(mode1.pdb).size(), kTable.size() - 1);
}

// These are ten of the 27 possible combinations, chosen so that each encoding, each separator and
// each line end occurs at least twice.
INSTANTIATE_TEST_SUITE_P(Forms, FileFormTest,
                         ::testing::Values(FormCase{"Utf8CommaCrLf", "utf-8", ',', "\r\n"},
                                           FormCase{"Utf8BomCommaCrLf", "utf-8 with BOM", ',',
                                                    "\r\n"},
                                           FormCase{"Cp1252CommaCrLf", "windows-1252", ',', "\r\n"},
                                           FormCase{"Utf8SemicolonCrLf", "utf-8", ';', "\r\n"},
                                           FormCase{"Utf8TabCrLf", "utf-8", '\t', "\r\n"},
                                           FormCase{"Cp1252SemicolonLf", "windows-1252", ';', "\n"},
                                           FormCase{"Utf8BomTabCr", "utf-8 with BOM", '\t', "\r"},
                                           FormCase{"Cp1252TabCr", "windows-1252", '\t', "\r"},
                                           FormCase{"Utf8CommaCr", "utf-8", ',', "\r"},
                                           FormCase{"Utf8SemicolonLf", "utf-8", ';', "\n"}),
                         ::tallyo::testing::CaseName());

// A plain TEST can share the name of the parameterised fixture, because the suite above is
// registered as Forms/FileFormTest.
TEST(FileFormTest, APalmNameThatIsNotUtf8IsReadAsWindows1252) {
  const Mode1Result utf8 = CsvToPdb("A\r\n1\r\n", {}, "Caf\xC3\xA9");
  const Mode1Result cp1252 = CsvToPdb("A\r\n1\r\n", {}, "Caf\xE9");
  ASSERT_TRUE(utf8.ok);
  ASSERT_TRUE(cp1252.ok) << ::testing::PrintToString(cp1252.log);
  EXPECT_EQ(cp1252.pdb, utf8.pdb);
  // The length is given because the literal holds a zero byte: three letters, 0xE9 and the zero
  // that ends the name make five bytes. Without the length the string would stop before the zero,
  // and the end of the name would go unchecked.
  EXPECT_EQ(cp1252.pdb.substr(0, 5), std::string("Caf\xE9\0", 5));
  // A lone 0x81 is not valid UTF-8, so the name is read as Windows-1252, where that byte has no
  // character either. The conversion then has nothing left to try and reports the byte.
  EXPECT_EQ(CsvToPdb("A\r\n", {}, "x\x81").log,
            std::vector<std::string>{
                "Palm name: byte 0x81 is no character in Windows-1252 (read as Windows-1252)"});
}

TEST(FileFormTest, ProblemsInAWindows1252FileSayHowItWasRead) {
  const Mode1Result mode1 =
      CsvToPdb("Name,Qty\r\nCaf\xE9,12x\r\nok,1\r\n\x81,2\r\n", "Name,string\nQty,integer\n");
  // Said once, at the top.
  EXPECT_EQ(mode1.log,
            (std::vector<std::string>{
                "the file is not UTF-8 and was read as Windows-1252",
                "line 4, field \"Name\": byte 0x81 is no character in Windows-1252",
                "field \"Qty\": 1 value is not an integer: line 2 \"12x\"; " + kIntegerWayOut}));
  // A UTF-8 file's log says nothing of it.
  EXPECT_EQ(CsvToPdb("Qty\r\n12x\r\n", "Qty,integer\n").log,
            std::vector<std::string>{"field \"Qty\": 1 value is not an integer: line 2 \"12x\"; " +
                                     kIntegerWayOut});
}

TEST(FileFormTest, ACrOnlyFileIsNoEmptyDatabase) {
  // If a lone CR did not end a line, this whole text would be one header line and the database
  // would have no records. The CR inside the quotes must not end the record, so two records are
  // expected and not three.
  const Mode1Result mode1 = CsvToPdb("Name,Qty\r\"a\rb\",1\rc,2\r", "Name,string\nQty,integer\n");
  ASSERT_TRUE(mode1.ok) << ::testing::PrintToString(mode1.log);
  // The line break inside the value is a line feed, as Palm text has it.
  EXPECT_EQ(Records(mode1.pdb), (std::vector<std::vector<std::string>>{{"a\nb", "1"}, {"c", "2"}}));
}

struct SeparatorCase {
  // This is the start of a file and not just its header: many cases have rows after the first
  // line, because those rows can decide between separators.
  std::string_view header;
  char separator;
};

void PrintTo(const SeparatorCase& c, std::ostream* out) {
  *out << Readable(c.header);
}

class SeparatorTest : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(SeparatorTest, IsFoundFromTheHeaderLine) {
  EXPECT_EQ(FindSeparator(GetParam().header), GetParam().separator);
}

// Where the header alone does not settle it, the rows do. "Price, EUR;Qty" splits in two by either
// sign, but its rows split only by ';'. With the single field "Price", the comma in 1,5 would
// split a value, so ';' is the answer; once that value is in quotes and a row holds 3;1, it is the
// comma that splits nothing. In "a\rb;c\r" the CR ends the header after "a", so the semicolon
// belongs to a row and would split it, which leaves the comma.
INSTANTIATE_TEST_SUITE_P(
    Headers, SeparatorTest,
    ::testing::Values(SeparatorCase{"a,b\r\n1;2\r\n", ','}, SeparatorCase{"a;b\r\n1,2\r\n", ';'},
                      SeparatorCase{"a\tb\n", '\t'}, SeparatorCase{"a;b,c\n", ','},
                      SeparatorCase{"\"a,b\";c\n", ';'}, SeparatorCase{"\"a;b\"\tc\n", '\t'},
                      SeparatorCase{"a;b\tc\n", ';'}, SeparatorCase{"a\tb;c\n", '\t'},
                      SeparatorCase{"single\n1,2;3\n", '\t'}, SeparatorCase{"", ','},
                      SeparatorCase{"\xEF\xBB\xBF\r\n\r\na;b\r\n", ';'},
                      SeparatorCase{"\"x\r\ny,z\";w\r\n", ';'}, SeparatorCase{"a\rb;c\r", ','},
                      SeparatorCase{"\"a\"\"b\";c\n", ';'},
                      // A comma in a semicolon file's header is part of a name.
                      SeparatorCase{"Name;Price, EUR;Qty\r\nBolt;6,09;3\r\n", ';'},
                      SeparatorCase{"Price, EUR;Qty\r\n6;3\r\n7;4\r\n", ';'},
                      // Short rows (distro-info-data's debian.csv) split by commas.
                      SeparatorCase{"version,codename,series,created,release,eol\n"
                                    "1.1,Buzz,buzz,1993-08-16,1996-06-17,1997-06-05\n"
                                    "14,Forky,forky,2025-08-09\n",
                                    ','},
                      SeparatorCase{"a|b|c\n1|2|3\n", '|'},
                      // A value that a comma would split more than the header.
                      SeparatorCase{"Item;Price\nBolt;6,09\nNut;1,5\n", ';'},
                      SeparatorCase{"Item\tNote\nBolt\tsmall, round; M4\n", '\t'},
                      // One field: a separator that splits no value.
                      SeparatorCase{"Price\n2.664,47\n1,5\n", ';'},
                      SeparatorCase{"Price\n\"2,5\"\n3;1\n", ','}));

TEST(SeparatorTest, QuotingIsTheSameForEachSeparator) {
  for (const char separator : {',', ';', '\t'}) {
    // For ',' this gives "a,""b",c followed by CR LF: a separator and a doubled quote inside one
    // quoted value, then a plain value. The reader has to give a,"b and c.
    std::string text = "\"a" + std::string(1, separator) + "\"\"b\"" + separator + "c\r\n";
    CsvReader reader(text, separator);
    CsvRecord record;
    ErrorLog log;
    ASSERT_TRUE(reader.Next(record, log)) << log.Text();
    // The first view points into a temporary string that lives until the comparison is done. Moved
    // into a variable of its own, this vector would hold a dangling view.
    EXPECT_EQ(record.values,
              (std::vector<std::string_view>{"a" + std::string(1, separator) + "\"b", "c"}));
  }
}

// A database's fields come back with the CSV: the field description of mode
// 2 and the CSV convert to the database they came from.
TEST(FieldsComeBackTest, ADatabaseConvertsBackToItselfByteForByte) {
  // The number beside each name is its type, and the expected description below shows which is
  // which: 0x0008 comes out as integer and 0x0010 as float, for example. All six types occur,
  // string twice.
  std::string appInfo = HandAppInfo({{"Item", 0x0001},
                                     {"Qty", 0x0008},
                                     {"Price", 0x0010},
                                     {"Ok", 0x0002},
                                     {"Since", 0x0004},
                                     {"At", 0x0020},
                                     {"Caf\xE9, \"#1\"", 0x0001}},
                                    50);
  for (std::size_t i = 0; i < 7; ++i) {  // widths 30, 40, ... 90
    // A width takes two bytes with the low byte last, so field 0 is set at offset 1155 and field 6
    // at 1167. The high bytes stay as HandAppInfo left them, which is enough for widths up to 90.
    appInfo[1154 + 2 * i + 1] = static_cast<char>(30 + 10 * i);
  }
  // 0x93 and 0x94 are the curly quotes of Windows-1252. They go through the UTF-8 of the CSV and
  // have to come back as the same single bytes. The second record is empty in each field and must
  // not be dropped.
  const std::string pdb = HandPdb(
      "Stock", "JfD5", "JFi5", appInfo,
      {HandRecord({"Bolt \x93M4\x94", "007", "3.50", "1", "2024-02-29", "09:30", "x"}, true),
       HandRecord({"", "", "", "", "", "", ""}, true)});
  const Mode2Result mode2 = PdbToCsv(pdb);
  ASSERT_TRUE(mode2.ok) << ::testing::PrintToString(mode2.log);
  // The first line is a comment, which the conversion back has to skip. The last name holds a
  // comma and quotes, so it is quoted and its quotes are doubled.
  EXPECT_EQ(mode2.ifo,
            "# name,type,width: one field a line, in the order of the CSV header\r\n"
            "Item,string,30\r\nQty,integer,40\r\nPrice,float,50\r\nOk,boolean,60\r\n"
            "Since,date,70\r\nAt,time,80\r\n\"Caf\xC3\xA9, \"\"#1\"\"\",string,90\r\n");
  // The name "Stock" is in neither the CSV nor the description, so it is passed again; without it
  // the two databases could not be equal.
  const Mode1Result back = CsvToPdb(mode2.csv, mode2.ifo, "Stock");
  ASSERT_TRUE(back.ok) << ::testing::PrintToString(back.log);
  EXPECT_EQ(back.pdb, pdb);
}

TEST(FieldsComeBackTest, ACsvConvertsBackToItselfWithTheWrittenDescription) {
  const std::string csv = TableText(',', "\r\n");
  const Mode1Result mode1 = CsvToPdb(csv, kTableIfo);
  ASSERT_TRUE(mode1.ok) << ::testing::PrintToString(mode1.log);
  const Mode2Result mode2 = PdbToCsv(mode1.pdb);
  ASSERT_TRUE(mode2.ok) << ::testing::PrintToString(mode2.log);
  // Booleans come back in JFile's form, a line break inside a value as a
  // line feed, everything else as written.
  std::string expected = csv;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{",yes,", ",1,"},
                                 {",TRUE,", ",1,"},
                                 {"two\r\nlines", "two\nlines"}}) {
    // Each pair replaces the first place where its text is found. If kTable changes so that a text
    // no longer occurs, find gives npos and replace throws std::out_of_range. The commas around
    // yes and TRUE limit the match to a whole value.
    expected.replace(expected.find(from), from.size(), to);
  }
  EXPECT_EQ(mode2.csv, expected);
  const Mode1Result again = CsvToPdb(mode2.csv, mode2.ifo);
  ASSERT_TRUE(again.ok) << ::testing::PrintToString(again.log);
  // The values that came back changed, such as 1 for yes, are already in their stored form, so the
  // second conversion gives the same bytes as the first.
  EXPECT_EQ(again.pdb, mode1.pdb);
}

TEST(FieldsComeBackTest, NamesThatNeedQuotesComeBack) {
  // Names a description or a header could take for something else: a
  // comment, a separator, a quote, blanks at the ends, a line break.
  const std::vector<std::string> names = {"#hash",       "a,b",        "q\"",      " lead",
                                          "line\nbreak", "semi;colon", "tab\there"};
  std::vector<FieldSpec> fields;
  for (const std::string& name : names) {
    // Only the two names are set. The rest of the field keeps its defaults and is not compared.
    FieldSpec field;
    field.name = name;
    field.pdbName = name;
    fields.push_back(field);
  }
  std::vector<FieldSpec> read;
  ErrorLog log;
  ASSERT_TRUE(ReadFieldDescription(FieldDescriptionText(fields), read, log)) << log.Text();
  // The size is asserted before the loop uses it: if "#hash" were read back as a comment there
  // would be six fields, and read[6] would be past the end.
  ASSERT_EQ(read.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(read[i].name, names[i]);
  }
  // The last two names stand without quotes here, so they hold together only if the comma is found
  // as the separator. Mode 2 writes them in quotes, as the check below expects, so the two headers
  // differ in text and not in names.
  std::string header = "\"#hash\",\"a,b\",\"q\"\"\",\" lead\",\"line\nbreak\",semi;colon,tab\there";
  // One record, so that each name is used: the header names are checked.
  const Mode1Result mode1 = CsvToPdb(header + "\r\n1,2,3,4,5,6,7\r\n");
  ASSERT_TRUE(mode1.ok) << ::testing::PrintToString(mode1.log);
  const Mode2Result mode2 = PdbToCsv(mode1.pdb);
  // "#hash" needs no quotes in the CSV header, since a # begins a comment only in a description.
  EXPECT_TRUE(mode2.csv.starts_with(
      "#hash,\"a,b\",\"q\"\"\",\" lead\",\"line\nbreak\",\"semi;colon\",\"tab\there\"\r\n"))
      << Readable(mode2.csv);
  const Mode1Result back = CsvToPdb(mode2.csv, mode2.ifo);
  ASSERT_TRUE(back.ok) << ::testing::PrintToString(back.log);
  EXPECT_EQ(back.pdb, mode1.pdb);
}

TEST(FieldsComeBackTest, AOneFieldHeaderWithASemicolonStaysOneField) {
  // The quotes keep the semicolon of the header from splitting it, and a semicolon would cut x;y
  // in two, so the file has one field. Mode 2 has to write the quotes again, or the way back could
  // find two fields, a and b.
  const Mode1Result mode1 = CsvToPdb("\"a;b\"\r\nx;y\r\n");
  ASSERT_TRUE(mode1.ok) << ::testing::PrintToString(mode1.log);
  const Mode2Result mode2 = PdbToCsv(mode1.pdb);
  EXPECT_EQ(mode2.csv, "\"a;b\"\r\nx;y\r\n");
  EXPECT_EQ(CsvToPdb(mode2.csv).pdb, mode1.pdb);
}

TEST(FieldsComeBackTest, ADescriptionCountsEveryKindOfLineEnd) {
  std::vector<FieldSpec> fields;
  ErrorLog log;
  EXPECT_FALSE(ReadFieldDescription(
      "# c\rA,integer\r\nB,date,20\rC,time\n\r\"two\r\nlines\",string\nbad,number", fields, log));
  EXPECT_EQ(log.Kept(), std::vector<std::string>{"ifo line 8: unknown type \"number\""});
  // The call returns false, yet the four fields read before the bad line are in the list.
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[2].name, "C");
  // A line break in a quoted name is a line feed, as in a CSV header.
  EXPECT_EQ(fields[3].name, "two\nlines");
}

// Long values of every kind of character, in a file of either encoding:
// each is stored as its Windows-1252 bytes, and comes back as it was.
TEST(LongTextTest, LongValuesOfAnyCharactersAreStoredAndComeBack) {
  static const char* const kPieces[] = {
      "plain words ", "caf\xC3\xA9 ",  "\xE2\x82\xAC 5, ", "\xE2\x80\x9Cquoted\xE2\x80\x9D ",
      "\"inch\" ",    "two\r\nlines ", "lone\rcr ",        "tab\there "};
  // The seed is fixed and unsigned arithmetic wraps around, so each run builds the same twelve
  // values and a failure can be repeated.
  std::uint32_t seed = 99;
  std::vector<std::string> values;
  for (int v = 0; v < 12; ++v) {
    std::string value;
    const std::size_t size = 9 + static_cast<std::size_t>(v) * 300;  // short to 3 kB
    while (value.size() < size) {
      seed = seed * 1103515245u + 12345u;
      // The low bits of such a generator repeat after a few steps; with eight pieces, taking them
      // directly would give the same eight in a circle. The shift picks from the better high bits.
      value += kPieces[(seed >> 16) % std::size(kPieces)];
    }
    values.push_back(value);
  }
  // Writes rows of three values, each in quotes. The number of texts has to be a multiple of
  // three, or the inner loop would read past the end; twelve values give four rows.
  const auto csvOf = [](const std::vector<std::string>& texts) {
    std::string csv = "A,B,C\r\n";
    for (std::size_t v = 0; v < texts.size(); v += 3) {
      for (std::size_t i = v; i < v + 3; ++i) {
        std::string quoted = "\"";
        for (char c : texts[i]) {
          quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        }
        csv += quoted + (i + 1 < v + 3 ? "\"," : "\"\r\n");
      }
    }
    return csv;
  };
  // Each line break is stored as one line feed, and comes back so.
  std::vector<std::string> stored;
  for (const std::string& value : values) {
    std::string lineFeeds;
    for (std::size_t i = 0; i < value.size(); ++i) {
      lineFeeds += value[i] == '\r' ? '\n' : value[i];
      // Steps over the LF of a CR LF pair, whose CR has just been written as a line feed.
      // "two\r\nlines" becomes "two\nlines" with one break, and a lone CR becomes one line feed
      // too.
      i += value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n' ? 1 : 0;
    }
    stored.push_back(lineFeeds);
  }
  const std::string csv = csvOf(values);
  for (const bool cp1252 : {false, true}) {
    const Mode1Result mode1 = CsvToPdb(cp1252 ? InCp1252(csv) : csv);
    ASSERT_TRUE(mode1.ok) << ::testing::PrintToString(mode1.log);
    const auto records = Records(mode1.pdb);
    ASSERT_EQ(records.size(), 4u);
    for (std::size_t v = 0; v < values.size(); ++v) {
      // Value v is in row v / 3 and column v % 3, so value 7 is field 1 of record 2. The expected
      // bytes are the same for both encodings of the file.
      EXPECT_EQ(records[v / 3][v % 3], InCp1252(stored[v])) << v;
    }
    // The CSV comes back in UTF-8 whichever encoding went in. csvOf quotes each value, so the
    // match also requires mode 2 to quote every one of them.
    EXPECT_EQ(PdbToCsv(mode1.pdb).csv, csvOf(stored)) << cp1252;
  }
}

TEST(LongTextTest, ATypedValueWithQuotesIsShownWithoutTheirDoubling) {
  // The message shows the value after unquoting: 1""2 in the file is the value 1"2, and the log
  // then puts its own quotes around that.
  EXPECT_EQ(CsvToPdb("Qty\r\n\"1\"\"2\"\r\n", "Qty,integer\n").log,
            std::vector<std::string>{"field \"Qty\": 1 value is not an integer: line 2 \"1\"2\"; " +
                                     kIntegerWayOut});
}

}  // namespace
}  // namespace tallyo::jconv5
