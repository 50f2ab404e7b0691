// The CSV files spreadsheets write in their usual settings: LibreOffice's
// export (UTF-8, commas, LF, a line break in a cell as LF in quotes) and
// Excel's (CSV UTF-8 with a byte-order mark and CR LF; semicolons and
// decimal commas in a European locale; "Unicode Text", UTF-16 with tabs),
// with the empty cells, short rows, headerless columns and local numbers
// and dates they hold. Each converts, and keeps every value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "jconv5/cp1252_codec.h"
#include "jconv5/csv_reader.h"
#include "jconv5/error_log.h"
#include "jconv5/pdb_reader.h"
#include "jconv5/text_encoding.h"
#include "jconv5_test_support.h"
#include "support/named_cases.h"

namespace tallyo::jconv5 {
namespace {

using ::tallyo::testing::CsvToPdb;
using ::tallyo::testing::Mode1Result;
using ::tallyo::testing::PdbToCsv;
using Records = std::vector<std::vector<std::string>>;

// The database's field names and records, in Windows-1252.
struct Database {
  std::vector<std::string> fields;
  Records records;
  // Comparing whole databases lets one EXPECT_EQ cover the names, the records and their order.
  // Field types are not held here, so a wrong type does not show in this comparison.
  bool operator==(const Database&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when an EXPECT_EQ on two
// databases fails. It has to stay in the namespace of Database.
void PrintTo(const Database& db, std::ostream* out) {
  *out << ::testing::PrintToString(db.fields) << " " << ::testing::PrintToString(db.records);
}

// Goes through the project's own reader, so a test sees what a user of the database would. It
// returns a value, which rules out the ASSERT macros: a failure is recorded and the caller carries
// on with what was read.
Database Read(std::string_view pdb) {
  Database db;
  PdbReader reader;
  ErrorLog log;
  if (!reader.Open(pdb, log)) {
    ADD_FAILURE() << log.Text();
    // An empty database comes back on top of the recorded failure, so a comparison in the caller
    // usually fails as well.
    return db;
  }
  for (const PdbFieldInfo& field : reader.Fields()) {
    db.fields.emplace_back(field.name);
  }
  std::vector<std::string_view> values;
  for (std::size_t i = 0; i < reader.RecordCount(); ++i) {
    EXPECT_TRUE(reader.ReadRecord(i, values, log)) << log.Text();
    // The views own no bytes and the vector is reused for the next record, so each value is copied
    // into a string of its own.
    db.records.emplace_back(values.begin(), values.end());
  }
  return db;
}

// UTF-16 of UTF-8 text (no characters beyond U+FFFF in these tests), with
// its byte-order mark.
std::string Utf16(std::string_view utf8, bool bigEndian) {
  // The mark goes in first, in the chosen byte order. A caller that wants text without it cuts off
  // two bytes.
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (std::size_t i = 0; i < utf8.size();) {
    // Plain char may be signed, and a lead byte such as 0xE2 would then be negative and fail the
    // comparisons below.
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t cp = b;
    std::size_t length = 1;
    if (b >= 0xE0) {
      // The euro sign E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC. Nothing checks that the two
      // following bytes exist, so the input must be well-formed UTF-8.
      cp = (b & 0x0F) << 12 | (utf8[i + 1] & 0x3F) << 6 | (utf8[i + 2] & 0x3F);
      length = 3;
    } else if (b >= 0xC0) {
      // C3 A9 gives 0xC0 | 0x29 = 0xE9, the letter é.
      cp = (b & 0x1F) << 6 | (utf8[i + 1] & 0x3F);
      length = 2;
    }
    const char high = static_cast<char>(cp >> 8), low = static_cast<char>(cp & 0xFF);
    // The braces build a string of exactly two characters, so the NUL that is the high byte of an
    // ASCII letter is kept. 0x20AC becomes 20 AC in big-endian order and AC 20 in little-endian
    // order.
    out += bigEndian ? std::string{high, low} : std::string{low, high};
    i += length;
  }
  return out;
}

// The first string of each case below initializes the base, then the members follow in this order.
// An empty ifo means no field is described, and the values are then expected as written: "6,09"
// stays "6,09" there, but becomes "6.09" in a case that declares the field a float.
struct ExportCase : tallyo::testing::NamedCase {
  std::string csv;
  std::string ifo;
  Database stored;
};

class SpreadsheetExportTest : public ::testing::TestWithParam<ExportCase> {};

// Each case runs the full circle: CSV to database, database to CSV and .ifo, and those two to a
// database again. The ASSERTs stop the test where the next step would have nothing to work on.
TEST_P(SpreadsheetExportTest, ConvertsAndKeepsEveryValue) {
  const ExportCase& c = GetParam();
  const Mode1Result mode1 = CsvToPdb(c.csv, c.ifo);
  ASSERT_TRUE(mode1.ok) << ::testing::PrintToString(mode1.log);
  EXPECT_EQ(Read(mode1.pdb), c.stored);
  // What mode 2 writes converts to the same database.
  const auto mode2 = PdbToCsv(mode1.pdb);
  ASSERT_TRUE(mode2.ok) << ::testing::PrintToString(mode2.log);
  const Mode1Result back = CsvToPdb(mode2.csv, mode2.ifo);
  ASSERT_TRUE(back.ok) << ::testing::PrintToString(back.log);
  // Whole databases are compared here, not what Read returns, so a difference in anything Read
  // leaves out, such as a field's type, fails too.
  EXPECT_EQ(back.pdb, mode1.pdb);
}

// Written in UTF-8 and turned into UTF-16 by the cases that use it. The accented letters and the
// euro sign must each come out as one Windows-1252 byte (E9, C5, 80), and the tab that ends the
// last row stands for an empty Note.
const std::string kUnicodeText =
    "Name\tPrice\tNote\r\nCaf\xC3\xA9\t3.50\t\xE2\x82\xAC 5\r\n\xC3\x85lesund\t1.25\t\r\n";

// Some expected values depend on the whole column or row. In HeaderlessColumnsNamed the third
// column is dropped but still counts, so the last one is "Field 5". In UsNumbersAndDates
// 12/31/2023 can only be month first, which makes 1/5/2024 the fifth of January. In StatedForms
// the stated decimal comma makes the point in "1.234" a grouping mark, so 1234 is stored.
INSTANTIATE_TEST_SUITE_P(
    Exports, SpreadsheetExportTest,
    ::testing::Values(
        // A one-column sheet: an empty cell is an empty line.
        ExportCase{"OneColumnEmptyCells",
                   "Name\nAnn\n\nBob\n\nCy\n",
                   "",
                   {{"Name"}, {{"Ann"}, {""}, {"Bob"}, {""}, {"Cy"}}}},
        ExportCase{
            "OneColumnEmptyLastCell", "Name\r\nAnn\r\n\r\n", "", {{"Name"}, {{"Ann"}, {""}}}},
        // Several columns: an empty line is no record.
        ExportCase{"EmptyLineBetweenRows",
                   "A,B\n1,2\n\n3,4\n",
                   "",
                   {{"A", "B"}, {{"1", "2"}, {"3", "4"}}}},
        // A line break in a cell, however written, is one line feed.
        ExportCase{"LineBreaksInCells",
                   "\xEF\xBB\xBFItem,Note\r\nBolt,\"two\nlines\"\r\nNut,\"cr\r\nlf\"\r\nWasher,"
                   "\"lone\rcr\"\r\n",
                   "",
                   {{"Item", "Note"},
                    {{"Bolt", "two\nlines"}, {"Nut", "cr\nlf"}, {"Washer", "lone\ncr"}}}},
        // distro-info-data's debian.csv: older releases leave out the last columns.
        ExportCase{"ShortRowsArePadded",
                   "version,codename,series,created,release,eol,eol-lts\n"
                   "1.1,Buzz,buzz,1993-08-16,1996-06-17,1997-06-05\n"
                   "12,Bookworm,bookworm,2021-08-14,2023-06-10,2026-06-10,2028-06-30\n"
                   "14,Forky,forky,2025-08-09\n",
                   "version,string\ncodename,string\nseries,string\ncreated,date\nrelease,date\n"
                   "eol,date\neol-lts,date\n",
                   {{"version", "codename", "series", "created", "release", "eol", "eol-lts"},
                    {{"1.1", "Buzz", "buzz", "1993-08-16", "1996-06-17", "1997-06-05", ""},
                     {"12", "Bookworm", "bookworm", "2021-08-14", "2023-06-10", "2026-06-10",
                      "2028-06-30"},
                     {"14", "Forky", "forky", "2025-08-09", "", "", ""}}}},
        // Rows longer than the header, with only empty cells past it.
        ExportCase{"EmptyCellsPastTheHeader",
                   "A,B\n1,2,,\n3,4,\"\"\n",
                   "",
                   {{"A", "B"}, {{"1", "2"}, {"3", "4"}}}},
        // Columns with no header and no values are left out; a column with
        // values and no header is named after its place.
        ExportCase{"EmptyTrailingColumnsLeftOut",
                   "Name,Qty,,\nBolt,3,,\nNut,4,,\n",
                   "",
                   {{"Name", "Qty"}, {{"Bolt", "3"}, {"Nut", "4"}}}},
        ExportCase{"HeaderlessColumnsNamed",
                   ",Name,,Qty,\n1,Bolt,,3,x\n2,Nut,,4,\n",
                   "",
                   {{"Field 1", "Name", "Qty", "Field 5"},
                    {{"1", "Bolt", "3", "x"}, {"2", "Nut", "4", ""}}}},
        ExportCase{"HeaderlessColumnsMatchTheDescription",
                   ";Price\n1;3,50\n",
                   "Field 1,integer\nPrice,float\n",
                   {{"Field 1", "Price"}, {{"1", "3.50"}}}},
        // Excel's "Unicode Text": UTF-16 with a byte-order mark and tabs.
        ExportCase{"Utf16LittleEndianTabs",
                   Utf16(kUnicodeText, false),
                   "",
                   {{"Name", "Price", "Note"},
                    {{"Caf\xE9", "3.50", "\x80 5"}, {"\xC5lesund", "1.25", ""}}}},
        ExportCase{"Utf16BigEndianTabs",
                   Utf16(kUnicodeText, true),
                   "",
                   {{"Name", "Price", "Note"},
                    {{"Caf\xE9", "3.50", "\x80 5"}, {"\xC5lesund", "1.25", ""}}}},
        // The separator is the one that splits the rows, not the header's first comma.
        ExportCase{"SemicolonsWithACommaInTheHeader",
                   "Item;Price, EUR;Qty\r\nBolt;6,09;3\r\nNut;0,50;12\r\n",
                   "",
                   {{"Item", "Price, EUR", "Qty"}, {{"Bolt", "6,09", "3"}, {"Nut", "0,50", "12"}}}},
        ExportCase{"Bars", "a|b\n1|2\n", "", {{"a", "b"}, {{"1", "2"}}}},
        // Excel in a German locale: semicolons, decimal commas, local dates.
        ExportCase{"EuropeanNumbersAndDates",
                   "Artikel;Preis;Menge;Datum\r\nSchraube;6,09;1.234.567;20.04.2022\r\n"
                   "Mutter;1.234,50;12;1.2.2023\r\nScheibe;-0,5;1 000;\r\n",
                   "Artikel,string\nPreis,float\nMenge,integer\nDatum,date\n",
                   {{"Artikel", "Preis", "Menge", "Datum"},
                    {{"Schraube", "6.09", "1234567", "2022-04-20"},
                     {"Mutter", "1234.50", "12", "2023-02-01"},
                     {"Scheibe", "-0.5", "1000", ""}}}},
        // Excel in a US locale: commas, grouping in quotes, month first.
        ExportCase{
            "UsNumbersAndDates",
            "Item,Price,Qty,Date\r\nBolt,\"1,234.50\",\"1,200\",12/31/2023\r\n"
            "Nut,0.25,3,1/5/2024\r\n",
            "Item,string\nPrice,float\nQty,integer\nDate,date\n",
            {{"Item", "Price", "Qty", "Date"},
             {{"Bolt", "1234.50", "1200", "2023-12-31"}, {"Nut", "0.25", "3", "2024-01-05"}}}},
        // A British file: the day first, as a value above 12 tells.
        ExportCase{"DayFirstSlashDates",
                   "Item,Date\na,03/04/2022\nb,13/04/2022\n",
                   "Item,string\nDate,date\n",
                   {{"Item", "Date"}, {{"a", "2022-04-03"}, {"b", "2022-04-13"}}}},
        // The .ifo states the form where the values cannot tell.
        ExportCase{"StatedForms",
                   "Date;Price;Qty\n03/04/2022;1.234;1.000\n05/06/2022;2,5;7\n",
                   "Date,date,80,DD/MM/YYYY\nPrice,float,80,\",\"\nQty,integer,,\",\"\n",
                   {{"Date", "Price", "Qty"},
                    {{"2022-04-03", "1234", "1000"}, {"2022-06-05", "2.5", "7"}}}},
        ExportCase{"StatedPointInASemicolonFile",
                   "Price;Qty\n1,234.5;1,000\n",
                   "Price,float,80,.\nQty,integer,80,.\n",
                   {{"Price", "Qty"}, {{"1234.5", "1000"}}}}),
    tallyo::testing::CaseName());

// The log is the exact text a user gets, line by line. Rewording a message in the convertor means
// changing it here too.
struct RefusedCase : tallyo::testing::NamedCase {
  std::string csv;
  std::string ifo;
  std::vector<std::string> log;
};

class RefusedFileTest : public ::testing::TestWithParam<RefusedCase> {};

// A refusal must leave no partial database behind, and the log must hold the expected lines and
// nothing else, so a second message for the same fault fails the test.
TEST_P(RefusedFileTest, SaysWhyAndWhatToDo) {
  const RefusedCase& c = GetParam();
  const Mode1Result mode1 = CsvToPdb(c.csv, c.ifo);
  EXPECT_FALSE(mode1.ok);
  EXPECT_TRUE(mode1.pdb.empty());
  EXPECT_EQ(mode1.log, c.log);
}

// "日本語のテキスト、東京都" and more in each encoding: pairs of bytes above ASCII.
const std::string kShiftJis =
    "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67\x81\x41\x93\x8c\x8b\x9e"
    "\x93\x73";
// Both bytes of every pair here are 0xA1 or above, while some second bytes in kShiftJis fall in
// the ASCII range, such as 0x7B. The two constants thus test the detection on different shapes of
// text.
const std::string kEucJp =
    "\xc6\xfc\xcb\xdc\xb8\xec\xa4\xce\xa5\xc6\xa5\xad\xa5\xb9\xa5\xc8\xa1\xa2\xc5\xec\xb5\xfe"
    "\xc5\xd4";
// The message names the encodings as examples and not the one detected, so the three East Asian
// cases share it.
const std::string kEastAsian =
    "the file is not UTF-8 and was read as Windows-1252, but its bytes look like text in an East "
    "Asian encoding such as Shift-JIS, EUC-JP or GB18030, which would be garbled; save it as UTF-8 "
    "or as UTF-16 and convert it again";
const std::string kGb18030 =  // "中文文本，北京市" twice
    "\xd6\xd0\xce\xc4\xce\xc4\xb1\xbe\xa3\xac\xb1\xb1\xbe\xa9\xca\xd0";

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(
        RefusedCase{"Utf16WithoutMark",
                    Utf16("Name\tPrice\r\nBolt\t3\r\n", false).substr(2),
                    "",
                    {"the file looks like UTF-16 text without a byte-order mark (a NUL in every "
                     "second byte), which cannot be told apart from other text; save it as UTF-8, "
                     "or as UTF-16 with a byte-order mark (Excel's \"Unicode Text\")"}},
        RefusedCase{"Utf16HalfACharacter",
                    Utf16("A\r\n1\r\n", false) + "x",
                    "",
                    {"the file is UTF-16, but ends in half a character (an odd number of bytes)"}},
        RefusedCase{
            "ShiftJis", "Name,Note\r\n" + kShiftJis + "," + kShiftJis + "\r\n", "", {kEastAsian}},
        RefusedCase{"EucJp", "Name\r\n" + kEucJp + "\r\n", "", {kEastAsian}},
        RefusedCase{"Gb18030", "Name\r\n" + kGb18030 + kGb18030 + "\r\n", "", {kEastAsian}},
        RefusedCase{"UndecidedSlashDates",
                    "Day\n03/04/2022\n05/06/2022\n",
                    "Day,date\n",
                    {"field \"Day\": dates such as \"03/04/2022\" (line 2) may be DD/MM/YYYY or "
                     "MM/DD/YYYY, and no value of the field tells which; state the form as the "
                     "fourth item of the field's line in the .ifo file, such as "
                     "Day,date,80,DD/MM/YYYY or Day,date,80,MM/DD/YYYY"}},
        RefusedCase{"SlashDatesBothWays",
                    "Day\n13/04/2022\n04/13/2022\n",
                    "Day,date\n",
                    {"field \"Day\": its dates are written both day first (line 2 \"13/04/2022\") "
                     "and month first (line 3 \"04/13/2022\"); write them all in one form; state "
                     "the form as the fourth item of the field's line in the .ifo file, such as "
                     "Day,date,80,DD/MM/YYYY or Day,date,80,MM/DD/YYYY"}},
        RefusedCase{
            "SlashDateNoRealDate",
            "Day\n31/04/2022\n13/01/2022\n",
            "Day,date\n",
            {"field \"Day\": 1 value is not a real date: line 2 \"31/04/2022\"; write a date "
             "as YYYY-MM-DD, DD.MM.YYYY, DD/MM/YYYY or MM/DD/YYYY, or make the field a "
             "string in the .ifo file"}},
        // A decimal comma is no decimal mark where commas separate the values.
        RefusedCase{"DecimalCommaInACommaFile",
                    "Price\n\"1,5\"\n\"1.234,5\"\n\"1,234\"\n",
                    "Price,float\n",
                    {"field \"Price\": 2 values are not a number: line 2 \"1,5\", line 3 "
                     "\"1.234,5\"; write a number as 3.50, 1,234.50 or 1.5E+3, or with a decimal "
                     "comma as 3,50 or 1.234,50 where the values are not separated by commas, or "
                     "make the field a string in the .ifo file"}},
        // An integer takes grouping, never a fraction; grouping is in threes.
        RefusedCase{"IntegerWithAFraction",
                    "Qty;X\n1,5;a\n1.23;b\n12 34;c\n",
                    "Qty,integer\nX,string\n",
                    {"field \"Qty\": 3 values are not an integer: line 2 \"1,5\", line 3 \"1.23\", "
                     "line 4 \"12 34\"; write an integer as digits with an optional sign, such as "
                     "-42 or 1 234, or make the field a string in the .ifo file"}}),
    tallyo::testing::CaseName());

// A table of random values of every type, written as a spreadsheet may
// write it (any separator, encoding and line end, short rows, local forms),
// converts; the database holds the values in their stored forms; and mode 2
// gives them back so.
class RoundTripProperty {
 public:
  // The seed fixes every choice, so within one build a failing table can be made again from the
  // seed in the trace.
  explicit RoundTripProperty(std::uint32_t seed) : seed_(seed) {}

  // Builds the file and the expected values side by side, then checks the database and mode 2's
  // CSV against them. Adding or moving a call of Next changes the tables of all seeds. Call it
  // once per object, since slashForm_ is not cleared between runs.
  void Check() {
    const std::size_t fields = 1 + Next() % 6;
    // Chosen before any cell is made, because Value needs it to decide which commas must be
    // quoted.
    separator_ = kSeparators[Next() % std::size(kSeparators)];
    const char* const lineEnds[] = {"\r\n", "\n", "\r"};
    const std::string lineEnd = lineEnds[Next() % 3];
    std::vector<std::string> types;
    std::string ifo, csv;
    for (std::size_t f = 0; f < fields; ++f) {
      static const char* const kTypes[] = {"string", "integer", "float", "date", "boolean"};
      // With a single field, half the draws force a string. The extra draw is made only then, as
      // the && stops early for wider tables.
      types.push_back(fields == 1 && Next() % 2 ? "string" : kTypes[Next() % 5]);
      std::string line = "F" + std::to_string(f + 1) + "," + types[f];
      if (types[f] == "date" && Next() % 3 == 0) {
        // The form is both written to the .ifo and remembered for Value. A date field without a
        // stated form never gets slash dates, since with few rows nothing might tell the day from
        // the month.
        slashForm_[f] = Next() % 2 ? "DD/MM/YYYY" : "MM/DD/YYYY";
        line += ",," + slashForm_[f];
      }
      ifo += line + "\n";
      csv += (f > 0 ? std::string(1, separator_) : "") + "F" + std::to_string(f + 1);
    }
    csv += lineEnd;
    Records stored;
    const std::size_t rows = Next() % 8;
    for (std::size_t r = 0; r < rows; ++r) {
      // written holds the cell as it stands in the file, quotes included; row holds the value
      // expected back, in UTF-8.
      std::vector<std::string> written(fields), row(fields);
      for (std::size_t f = 0; f < fields; ++f) {
        Value(types[f], f, written[f], row[f]);
      }
      // A spreadsheet leaves out the empty cells at the end of a row, all
      // but one (an empty line of several fields is no record).
      std::size_t count = fields;
      // Only a cell with no characters at all may be dropped. A quoted empty cell ends the loop,
      // as the file has to show it.
      while (count > 1 && written[count - 1].empty() && Next() % 2) {
        --count;
      }
      // With three fields and the row cut to one empty cell, the line would be blank and skipped
      // as no record. Two cells leave a lone separator, and the row counts.
      if (fields > 1 && count == 1 && written[0].empty()) {
        count = 2;  // a row of empty cells keeps a separator
      }
      for (std::size_t f = 0; f < count; ++f) {
        csv += (f > 0 ? std::string(1, separator_) : "") + written[f];
      }
      csv += lineEnd;
      // The full row is expected even when fewer cells were written, so the missing ones must come
      // back as empty values.
      stored.push_back(row);
    }
    // 0 is UTF-8 without a mark, 1 is UTF-8 with one, 2 and 3 are little-endian and big-endian
    // UTF-16, and 4 is Windows-1252.
    const int encoding = static_cast<int>(Next() % 5);
    std::string file = csv;
    if (encoding == 1) {
      file = "\xEF\xBB\xBF" + csv;
    } else if (encoding == 2 || encoding == 3) {
      file = Utf16(csv, encoding == 3);
    } else if (encoding == 4) {
      file = Cp1252(csv);
    }
    // Printed with escapes, so that NULs, tabs and line ends show in the message of a failure.
    SCOPED_TRACE(::testing::PrintToString(file) + "\nifo:\n" + ifo);
    const Mode1Result mode1 = CsvToPdb(file, ifo);
    ASSERT_TRUE(mode1.ok) << ::testing::PrintToString(mode1.log);
    // The expected values are in UTF-8 but the database holds Windows-1252, so they are converted
    // before the comparison.
    Records inDatabase;
    for (const auto& row : stored) {
      std::vector<std::string> bytes;
      for (const std::string& value : row) {
        bytes.push_back(Cp1252(value));
      }
      inDatabase.push_back(bytes);
    }
    EXPECT_EQ(Read(mode1.pdb).records, inDatabase);
    const auto mode2 = PdbToCsv(mode1.pdb);
    ASSERT_TRUE(mode2.ok);
    CsvReader reader(mode2.csv);
    CsvRecord record;
    ErrorLog log;
    // The first record is the header, read only to get past it.
    ASSERT_TRUE(reader.Next(record, log));
    // In a one-column file an empty value may be an empty line, and it would be lost without this.
    // With more fields a blank line is no record.
    reader.SetEmptyLinesAreRecords(fields == 1);
    Records back;
    // A read that stops early leaves back short, which the comparison after the loop reports.
    while (reader.Next(record, log)) {
      back.emplace_back(record.values.begin(), record.values.end());
    }
    EXPECT_EQ(back, stored);
  }

 private:
  // A linear congruential generator; the unsigned arithmetic wraps at 32 bits by definition. The
  // upper half is returned because the low bits of such a generator repeat after a short cycle.
  // From seed 1 the first result is 16838, which gives Check 1 + 16838 % 6 = 3 fields.
  std::uint32_t Next() {
    seed_ = seed_ * 1103515245u + 12345u;
    return seed_ >> 16;
  }

  // Expects the conversion to succeed, so every piece of text the generator uses must exist in
  // Windows-1252.
  static std::string Cp1252(std::string_view utf8) {
    std::string out;
    ErrorLog log;
    EXPECT_TRUE(AppendUtf8AsCp1252(utf8, out, "", log)) << log.Text();
    return out;
  }

  // Pads with zeros on the left: 5 with count 2 gives "05". A longer number stays whole, and the
  // test on the size keeps the unsigned subtraction from wrapping.
  static std::string Digits(std::uint32_t n, std::size_t count) {
    std::string text = std::to_string(n);
    return std::string(count > text.size() ? count - text.size() : 0, '0') + text;
  }

  // One value as written and as stored, in UTF-8.
  void Value(const std::string& type, std::size_t field, std::string& written,
             std::string& stored) {
    // One value in five is empty, whatever its type, either as nothing or as a pair of quotes.
    // Both are stored as the empty string.
    if (Next() % 5 == 0) {
      written = Next() % 2 ? "" : "\"\"";
      stored = "";
      return;
    }
    const bool commaFile = separator_ == ',';
    if (type == "integer") {
      // Two thirds are below 1000 and need no grouping; the others run from 1000000 to 1458745.
      // Nothing lies between, because a number with a single mark, such as 1.234, could also be
      // read as a fraction.
      const std::uint32_t n = Next() % 3 ? Next() % 1000 : 1000000 + Next() * 7 % 900000000;
      // Zero may get the sign too, and "-0" is then expected back unchanged.
      const std::string sign = Next() % 4 == 0 ? "-" : "";
      stored = sign + std::to_string(n);
      written = stored;
      if (n >= 1000000 && Next() % 2) {
        // Grouped in threes by a blank, or a mark that comes twice.
        const char mark = " .,"[Next() % 3];
        const std::string digits = std::to_string(n);
        std::string grouped;
        for (std::size_t i = 0; i < digits.size(); ++i) {
          // A mark goes in where the number of digits left is a multiple of three. For 1234567
          // that is at i = 1 (six left) and i = 4 (three left), giving 1.234.567.
          if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += mark;
          }
          grouped += digits[i];
        }
        written = sign + grouped;
        // Without quotes the grouping commas would split the number into several cells. In files
        // with another separator it stays bare.
        if (mark == ',' && commaFile) {
          written = "\"" + written + "\"";
        }
      }
      return;
    }
    if (type == "float") {
      const std::string whole = std::to_string(Next() % 5000), fraction = Digits(Next() % 100, 2);
      // The two decimals are kept as they are, so 3.50 must come back as 3.50 and not as 3.5.
      stored = whole + "." + fraction;
      written = stored;
      // A decimal comma is not accepted in a comma-separated file, so it is written only in the
      // others.
      if (!commaFile && Next() % 2) {
        written = whole + "," + fraction;  // a decimal comma
        if (whole.size() == 4 && Next() % 2) {
          written =
              whole.substr(0, 1) + (Next() % 2 ? "." : " ") + whole.substr(1) + "," + fraction;
        }
      } else if (whole.size() == 4 && Next() % 2) {
        // Reached in comma files, and in others when the decimal comma was not drawn. 1234.56
        // becomes "1,234.56" in quotes, where the point after the comma shows which mark is the
        // decimal one.
        written = "\"" + whole.substr(0, 1) + "," + whole.substr(1) + "." + fraction + "\"";
      }
      return;
    }
    if (type == "date") {
      // Days stop at 28, so every month and year drawn makes a real date.
      const std::uint32_t year = 1900 + Next() % 200, month = 1 + Next() % 12,
                          day = 1 + Next() % 28;
      stored = Digits(year, 4) + "-" + Digits(month, 2) + "-" + Digits(day, 2);
      // Day and month each draw for themselves whether to keep the leading zero, so mixed forms
      // such as 5.03.2022 occur.
      const auto part = [&](std::uint32_t v) {
        return Next() % 2 ? Digits(v, 2) : std::to_string(v);
      };
      const auto found = slashForm_.find(field);
      if (found != slashForm_.end()) {
        written = found->second == "DD/MM/YYYY"
                      ? part(day) + "/" + part(month) + "/" + Digits(year, 4)
                      : part(month) + "/" + part(day) + "/" + Digits(year, 4);
      } else {
        // Neither of these two forms leaves the order of day and month open, so the .ifo need not
        // state one.
        written = Next() % 2 ? stored : part(day) + "." + part(month) + "." + Digits(year, 4);
      }
      return;
    }
    if (type == "boolean") {
      // True and false words alternate, and the parity of the index gives the stored 1 or 0. A new
      // word has to keep that order, and the draw below its count.
      static const char* const kWritten[] = {"yes", "No", "TRUE", "false", "1", "0"};
      const std::size_t i = Next() % 6;
      written = kWritten[i];
      stored = i % 2 == 0 ? "1" : "0";
      return;
    }
    // The pieces cover what makes a cell hard to write: separators, quotes, each kind of line end,
    // a leading blank and characters outside ASCII. None lies beyond U+FFFF, which Utf16 could not
    // convert.
    static const char* const kPieces[] = {
        "Bolt", " M4", "caf\xC3\xA9", "\xE2\x82\xAC 5",           "\"inch\"", ",", ";", "\t", "|",
        "\r\n", "\n",  "\r",          "\xE2\x80\x9Cq\xE2\x80\x9D"};
    std::string text;
    for (std::size_t n = 1 + Next() % 4; n > 0; --n) {
      text += kPieces[Next() % std::size(kPieces)];
    }
    stored.clear();
    std::string quoted = "\"";
    // Works on the joined text, since a piece ending in CR may be followed by one that starts with
    // LF, and the two then make one line break.
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      stored += c == '\r' ? '\n' : c;
      // The LF of a CR LF pair goes into the file but not into the stored value, which already has
      // its line feed from the CR. So CR LF CR is stored as two line feeds.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        quoted += text[++i];
      }
    }
    // Quotes may be left off only when the text has none of the separators, quotes or line ends.
    // All the separators are tested, whichever one this file uses.
    const bool plain = text.find_first_of(",;\t|\"\r\n") == std::string::npos && Next() % 2;
    written = plain ? text : quoted + "\"";
  }

  std::uint32_t seed_;
  char separator_ = ',';
  // Keyed by the field's index from 0. A date field that is absent is written in the ISO or the
  // dotted form.
  std::map<std::size_t, std::string> slashForm_;
};

TEST(RoundTripPropertyTest, WhatASpreadsheetWritesComesBackInItsStoredForms) {
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // A fresh object for each seed, so no slash form carries over from the table before.
    RoundTripProperty(seed).Check();
    // An ASSERT that fails inside Check returns only from Check, so the loop has to ask. Stopping
    // at the first bad seed keeps the output to one table.
    if (::testing::Test::HasFailure()) {
      break;
    }
  }
}

TEST(SeparatorChoiceTest, AHeaderNameWithBarsComesBackAsOneField) {
  // Mode 2 quotes the name, so that the bars split nothing when the CSV is
  // read again.
  const Mode1Result mode1 = CsvToPdb("\"a|b|c\"\r\nx|y\r\n");
  ASSERT_TRUE(mode1.ok) << ::testing::PrintToString(mode1.log);
  const auto mode2 = PdbToCsv(mode1.pdb);
  // Only the header name is quoted; the value x|y goes out bare. Unquoted, the name could be taken
  // for three fields split at the bars.
  EXPECT_EQ(mode2.csv, "\"a|b|c\"\r\nx|y\r\n");
  EXPECT_EQ(Read(CsvToPdb(mode2.csv, mode2.ifo).pdb), (Database{{"a|b|c"}, {{"x|y"}}}));
}

// In the text below, an e or b right after a hex escape is written as an escape itself, because a
// hex escape takes in all the hex digits that follow it.
TEST(EastAsianEncodingTest, WesternTextWithManyAccentsIsNone) {
  // French and German in Windows-1252: letters above ASCII, mostly alone.
  const std::string western =
      "Cr\xE8me br\xFBl\xE9\x65, \xE0 la carte, d\xE9j\xE0 vu, na\xEFve, Gr\xF6\xDF\x65, "
      "\xC4rger, \xFC\x62\x65r, S\xE3o Paulo, \xC5lesund, \x93quoted\x94 \x80 5";
  std::string text;
  for (int i = 0; i < 20; ++i) {
    text += western + "\r\n";
  }
  // An empty name means that no East Asian encoding was recognized.
  EXPECT_EQ(LikelyEastAsianEncoding(text), "");
  EXPECT_EQ(LikelyEastAsianEncoding(kShiftJis + kShiftJis), "Shift-JIS");
  std::string values = text;
  // Each line holds nine commas, which would make ten values under a header of two names. Only the
  // success of the conversion is checked, not how the columns come out.
  std::replace(values.begin(), values.end(), ',', ';');
  const Mode1Result mode1 = CsvToPdb("Note,Other\r\n" + values);
  EXPECT_TRUE(mode1.ok) << ::testing::PrintToString(mode1.log);
}

TEST(Utf16Test, ASurrogatePairIsOneCharacterAndAHalfOneIsReported) {
  std::string utf8;
  // Shared by both calls, so the single entry expected at the end also shows that the first call
  // logged nothing.
  ErrorLog log;
  // U+1F600 as D83D DE00, then "a".
  EXPECT_TRUE(AppendUtf16AsUtf8(std::string("\x3D\xD8\x00\xDE\x61\x00", 6), false, utf8, log));
  // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four bytes in UTF-8. The literal is
  // split before the "a", or the letter would be read as part of the last hex escape.
  EXPECT_EQ(utf8,
            "\xF0\x9F\x98\x80"
            "a");
  // The lengths are given because the text holds NULs. The lone half starts at the third byte
  // passed in, but the log counts from 1 in the whole file, whose mark takes two bytes, hence byte
  // 5.
  EXPECT_FALSE(AppendUtf16AsUtf8(std::string("\x61\x00\x00\xDE", 4), false, utf8, log));
  EXPECT_EQ(log.Kept(), std::vector<std::string>{"the file is UTF-16, but byte 5 starts half of a "
                                                 "character without its other half"});
}

}  // namespace
}  // namespace tallyo::jconv5
