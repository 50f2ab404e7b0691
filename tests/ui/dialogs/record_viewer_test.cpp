// View Source and View Output: a CSV file's and a database's fields and
// records as the convertor's readers decode them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>

#include <memory>
#include <string>
#include <vector>

#include "jconv5/csv_to_pdb.h"
#include "jconv5/field_description.h"
#include "jconv5/pdb_writer.h"
#include "support/fake_file_system.h"
#include "support/named_cases.h"
#include "ui/record_viewer/RecordViewerWindow.h"
#include "ui/record_viewer/view_project_file.h"

namespace tallyo::testing {
namespace {

using ::testing::ElementsAre;

// Its field description is /data/stock.ifo, the same path with another extension. Tests replace or
// erase that entry to change the types.
constexpr const char* kCsv = "/data/stock.csv";
constexpr const char* kPdb = "/out/stock.pdb";

// A database made by the convertor's own writer from UTF-8 CSV text.
std::string Database(const std::string& csv, const std::string& ifo) {
  jconv5::ErrorLog log;
  std::vector<jconv5::FieldSpec> fields;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns a string. The log is printed if the step fails.
  EXPECT_TRUE(jconv5::ReadFieldDescription(ifo, fields, log)) << log.Text();
  jconv5::JFileDatabase db;
  EXPECT_TRUE(jconv5::ConvertCsvToPdb(csv, &fields, "Stock", db, log)) << log.Text();
  // The file is the part before the records followed by the records themselves. The size is passed
  // because record data may hold zero bytes, at which a plain C string would end.
  return jconv5::PdbPrefix(db) + std::string(db.records.Data(), db.records.Size());
}

// Fills only the columns given here. Kind "1" makes the output the database and kind "2" the
// source; any other kind leaves it to the file names.
TProjectRow Project(const std::string& kind, const std::string& source,
                    const std::string& destination) {
  TProjectRow row;
  row[colName] = "Stock";
  row[colSource] = source;
  row[colDest] = destination;
  row[colKind] = kind;
  return row;
}

class RecordViewerTest : public ::testing::Test {
 protected:
  FakeFileSystem files;
  std::unique_ptr<RecordViewerWindow> window;

  void SetUp() override {
    // The quoted comma in the second record must stay inside its value and not split it.
    files.files[kCsv] =
        "Name,Price,Since\r\n"
        "Apple,1.5,2024-01-02\r\n"
        "\"Pear, green\",2,2024-02-03\r\n";
    files.files["/data/stock.ifo"] = "Name,string\nPrice,float\nSince,date\n";
  }

  // Everything else in the fixture reads from the window made here, so a test sets up its files
  // first, then calls this, then looks at the table, note or problems.
  void View(const TProjectRow& project, ProjectFile which) {
    window.reset(ViewProjectFile(files, project, which, kPosixPaths, nullptr));
    // The unique_ptr owns the window. If closing also deleted it, it would be freed twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
  }

  // Looked up anew on each call, so it follows the window when View() replaces it.
  QAbstractItemModel* Table() { return window->findChild<QTableView*>("Records")->model(); }

  std::vector<QString> Headers() {
    std::vector<QString> headers;
    for (int c = 0; c < Table()->columnCount(); ++c) {
      headers.push_back(Table()->headerData(c, Qt::Horizontal).toString());
    }
    return headers;
  }
  // The values as the table displays them, which may be converted or cut and need not be the
  // file's own text.
  std::vector<QString> Row(int row) {
    std::vector<QString> values;
    for (int c = 0; c < Table()->columnCount(); ++c) {
      values.push_back(Table()->index(row, c).data().toString());
    }
    return values;
  }
  QString Note() { return window->findChild<QLabel*>("Note")->text(); }
  QPlainTextEdit* Problems() { return window->findChild<QPlainTextEdit*>("Problems"); }
};

TEST_F(RecordViewerTest, ShowsACsvFileWithTheTypesOfItsFieldDescription) {
  View(Project("1", kCsv, kPdb), ProjectFile::Source);

  EXPECT_EQ(window->windowTitle(), "View Source");
  EXPECT_EQ(window->findChild<QLabel*>("FileName")->text(), kCsv);
  EXPECT_THAT(Headers(), ElementsAre("Name (string)", "Price (float)", "Since (date)"));
  // ASSERT, so that the test stops here instead of asking for rows that do not exist.
  ASSERT_EQ(Table()->rowCount(), 2);
  EXPECT_THAT(Row(0), ElementsAre("Apple", "1.5", "2024-01-02"));
  EXPECT_THAT(Row(1), ElementsAre("Pear, green", "2", "2024-02-03"));
  EXPECT_EQ(Note(), "2 records; read as UTF-8, values separated by commas");
  // isHidden() tells whether the box itself was hidden. isVisible() would also be false merely
  // because the window is not on screen.
  EXPECT_TRUE(Problems()->isHidden());
  EXPECT_EQ(window->findChild<QTableView*>("Records")->editTriggers(),
            QAbstractItemView::NoEditTriggers);
}

TEST_F(RecordViewerTest, ReadsASemicolonSeparatedFileAsTheConvertorDoes) {
  files.files[kCsv] = "Name;Price;Since\r\n\"Pear; green\";2,5;2024-02-03\r\n";
  // Price is a string here, so "2,5" stays as written; as a float it would be shown as 2.5. The
  // semicolon inside the quotes does not split its value.
  files.files["/data/stock.ifo"] = "Name,string\nPrice,string\nSince,date\n";

  View(Project("1", kCsv, kPdb), ProjectFile::Source);

  EXPECT_THAT(Headers(), ElementsAre("Name (string)", "Price (string)", "Since (date)"));
  ASSERT_EQ(Table()->rowCount(), 1);
  EXPECT_THAT(Row(0), ElementsAre("Pear; green", "2,5", "2024-02-03"));
}

TEST_F(RecordViewerTest, ShowsWhatTheConvertorWouldStoreAndHowItReadTheFile) {
  // Windows-1252 with semicolons, a UTF-8 field description, a short row,
  // a decimal comma and a local date.
  files.files[kCsv] = "Name;Gr\xF6\xDF\x65;Since\r\nCaf\xE9;2,5;20.04.2022\r\nTee\r\n";
  // The final e is written as \x65 because a plain e after \x9F would be taken as one more
  // hexadecimal digit. The CSV holds the same name in Windows-1252, so the two match only once
  // both are decoded.
  files.files["/data/stock.ifo"] = "Name,string\nGr\xC3\xB6\xC3\x9F\x65,float\nSince,date\n";

  View(Project("1", kCsv, kPdb), ProjectFile::Source);

  EXPECT_THAT(Headers(),
              ElementsAre("Name (string)", QString::fromUtf8("Größe (float)"), "Since (date)"));
  ASSERT_EQ(Table()->rowCount(), 2);
  // The float's decimal comma becomes a point and 20.04.2022 becomes 2022-04-20.
  EXPECT_THAT(Row(0), ElementsAre(QString::fromUtf8("Café"), "2.5", "2022-04-20"));
  EXPECT_THAT(Row(1), ElementsAre("Tee", "", ""));
  // A lone \xF6 or \xE9 is not valid UTF-8, so the file can only be read as the single-byte
  // encoding.
  EXPECT_EQ(Note(), "2 records; read as Windows-1252, values separated by semicolons");
  EXPECT_TRUE(Problems()->isHidden());
}

TEST_F(RecordViewerTest, ShowsAUtf16FileDecoded) {
  // FF FE is the byte-order mark of little-endian UTF-16, where an ASCII character is its own byte
  // followed by a zero byte.
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("Name\tPrice\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  // The length is given because the text holds zero bytes: nine characters of two bytes each make
  // 18. The literal is split before 3 and 5, since a digit right after \0 would join the escape.
  utf16 += std::string(
      "T\0h\0\xE9\0\t\0"
      "3\0,\0"
      "5\0\r\0\n\0",
      18);
  files.files[kCsv] = utf16;
  // Without a description every field is a string, which is why "3,5" keeps its comma below.
  files.files.erase("/data/stock.ifo");

  View(Project("1", kCsv, kPdb), ProjectFile::Source);

  EXPECT_THAT(Headers(), ElementsAre("Name (string)", "Price (string)"));
  ASSERT_EQ(Table()->rowCount(), 1);
  EXPECT_THAT(Row(0), ElementsAre(QString::fromUtf8("Thé"), "3,5"));
  EXPECT_EQ(Note(), "1 record; read as UTF-16, values separated by tabs");
}

TEST_F(RecordViewerTest, ShowsAFileTheConvertorRefusesAsReadWithItsMessage) {
  files.files[kCsv] = "Name,Qty\r\nBolt,12x\r\n";
  files.files["/data/stock.ifo"] = "Name,string\nQty,integer\n";

  View(Project("1", kCsv, kPdb), ProjectFile::Source);

  EXPECT_THAT(Headers(), ElementsAre("Name (string)", "Qty (integer)"));
  // One value that cannot be stored makes the viewer show the file as it was read, so "12x"
  // appears unchanged beside the message.
  EXPECT_THAT(Row(0), ElementsAre("Bolt", "12x"));
  EXPECT_EQ(Problems()->toPlainText(),
            "field \"Qty\": 1 value is not an integer: line 2 \"12x\"; write an integer as digits "
            "with an optional sign, such as -42 or 1 234, or make the field a string in the .ifo "
            "file");
}

// A CSV file shows what the convertor makes of it: the values the database
// will hold, or the file as it splits with the convertor's messages.
struct ConvertorCase : NamedCase {
  // A std::string and not a C string, because the UTF-16 case holds zero bytes.
  std::string csv;
  const char* ifo;  // nullptr: no field description
  std::vector<QString> headers;
  std::vector<std::vector<QString>> rows;
  const char* note;
  const char* problems;  // "": none shown
};

// Builds on RecordViewerTest, so SetUp() has already stored a CSV file and a description when a
// case starts.
class RecordViewerAsConvertor : public RecordViewerTest,
                                public ::testing::WithParamInterface<ConvertorCase> {};

// Among the cases, "1.234,50" in a float field is shown as 1234.50. A column with neither name nor
// values is dropped, while a nameless one holding "red" becomes Field 3, numbered by its place in
// the file. An unknown type in the description turns all fields into strings.
TEST_P(RecordViewerAsConvertor, ShowsWhatTheConvertorWouldStoreOrItsMessage) {
  const ConvertorCase& c = GetParam();
  files.files[kCsv] = c.csv;
  if (c.ifo != nullptr) {
    files.files["/data/stock.ifo"] = c.ifo;
  } else {
    // The description from SetUp() would otherwise still apply to a case that wants none.
    files.files.erase("/data/stock.ifo");
  }

  View(Project("1", kCsv, kPdb), ProjectFile::Source);

  EXPECT_EQ(Headers(), c.headers);
  ASSERT_EQ(Table()->rowCount(), static_cast<int>(c.rows.size()));
  for (std::size_t r = 0; r < c.rows.size(); ++r) {
    EXPECT_EQ(Row(static_cast<int>(r)), c.rows[r]) << "row " << r;
  }
  EXPECT_EQ(Note(), c.note);
  EXPECT_EQ(Problems()->toPlainText().toStdString(), c.problems);
  // The box is shown exactly when there is something to say.
  EXPECT_EQ(Problems()->isHidden(), std::string(c.problems).empty());
}

// Little-endian UTF-16 with its byte-order mark, of ASCII and Latin-1 text.
std::string Utf16(const std::string& latin1) {
  std::string utf16 = "\xFF\xFE";
  for (const char c : latin1) {
    // Latin-1 bytes have the same numbers as their Unicode characters, so a zero high byte is all
    // that is needed: E9 becomes E9 00, which is é.
    utf16 += c;
    utf16 += '\0';
  }
  return utf16;
}

// The expected texts in Unicode, whatever encoding the file of a case uses.
const QString kGroesse = QString::fromUtf8("Gr\u00F6\u00DFe");
const QString kCafe = QString::fromUtf8("Caf\u00E9");

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, RecordViewerAsConvertor, ::testing::Values(
    ConvertorCase{{"Cp1252WithAUtf8Description"},
                  "Name;Gr\xF6\xDF" "e\r\nCaf\xE9;2,5\r\n",
                  "Name,string\nGr\xC3\xB6\xC3\x9F" "e,float\n",
                  {"Name (string)", kGroesse + " (float)"},
                  {{kCafe, "2.5"}},
                  "1 record; read as Windows-1252, values separated by semicolons", ""},
    ConvertorCase{{"Utf16WithAByteOrderMark"},
                  Utf16("Name\tPrice\r\nCaf\xE9\t3,5\r\n"), nullptr,
                  {"Name (string)", "Price (string)"},
                  {{kCafe, "3,5"}},
                  "1 record; read as UTF-16, values separated by tabs", ""},
    ConvertorCase{{"SemicolonsAndACommaInAName"},
                  "Name;Price, EUR;Qty\r\nBolt;1,50;3\r\nNut;1.234,50;4\r\n",
                  "Name,string\n\"Price, EUR\",float\nQty,integer\n",
                  {"Name (string)", "Price, EUR (float)", "Qty (integer)"},
                  {{"Bolt", "1.50", "3"}, {"Nut", "1234.50", "4"}},
                  "2 records; read as UTF-8, values separated by semicolons", ""},
    ConvertorCase{{"ShortRowsGetEmptyValues"},
                  "Name,Qty,Since\r\nBolt\r\nNut,3,20.04.2022\r\nWasher,7\r\n",
                  "Name,string\nQty,integer\nSince,date\n",
                  {"Name (string)", "Qty (integer)", "Since (date)"},
                  {{"Bolt", "", ""}, {"Nut", "3", "2022-04-20"}, {"Washer", "7", ""}},
                  "3 records; read as UTF-8, values separated by commas", ""},
    ConvertorCase{{"AnEmptyColumnIsLeftOutANamelessOneNamed"},
                  "Name,,,Qty\r\nBolt,,red,1\r\n", nullptr,
                  {"Name (string)", "Field 3 (string)", "Qty (string)"},
                  {{"Bolt", "red", "1"}},
                  "1 record; read as UTF-8, values separated by commas", ""},
    ConvertorCase{{"AValueTheConvertorRefuses"},
                  "Name,Qty\r\nBolt,12x\r\nNut,3\r\n", "Name,string\nQty,integer\n",
                  {"Name (string)", "Qty (integer)"},
                  {{"Bolt", "12x"}, {"Nut", "3"}},
                  "2 records; read as UTF-8, values separated by commas",
                  "field \"Qty\": 1 value is not an integer: line 2 \"12x\"; write an integer as "
                  "digits with an optional sign, such as -42 or 1 234, or make the field a string "
                  "in the .ifo file"},
    ConvertorCase{{"AFaultyDescription"},
                  "Name;Qty\r\nBolt;1\r\n", "Name,string\nQty,number\n",
                  {"Name (string)", "Qty (string)"},
                  {{"Bolt", "1"}},
                  "1 record; read as UTF-8, values separated by semicolons",
                  "ifo line 2: unknown type \"number\""}),
    CaseName());
// clang-format on

TEST_F(RecordViewerTest, ShowsADatabaseWithItsOwnFieldsAndDecodedValues) {
  // The description is used only to make the database. What the viewer shows afterwards comes from
  // the fields stored in it.
  files.files[kPdb] = Database("Name,Price,Since\r\nCafé,1.5,2024-01-02\r\n",
                               "Name,string\nPrice,float\nSince,date\n");

  View(Project("1", kCsv, kPdb), ProjectFile::Output);

  EXPECT_EQ(window->windowTitle(), "View Output");
  EXPECT_THAT(Headers(), ElementsAre("Name (string)", "Price (float)", "Since (date)"));
  ASSERT_EQ(Table()->rowCount(), 1);
  EXPECT_THAT(Row(0), ElementsAre(QString::fromUtf8("Café"), "1.5", "2024-01-02"));
  // No encoding or separator is named, as these are reported only for CSV files.
  EXPECT_EQ(Note(), "1 record");
  EXPECT_TRUE(Problems()->isHidden());
}

struct ProblemCase : NamedCase {
  const char* kind;
  const char* path;
  const char* contents;  // nullptr: no such file
  const char* problems;
  int rows;
};

class RecordViewerProblems : public RecordViewerTest,
                             public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(RecordViewerProblems, ShowTheReadersMessage) {
  const ProblemCase& c = GetParam();
  // With no entry stored, the path stays missing from the fake file system and opening it fails.
  if (c.contents != nullptr) {
    files.files[c.path] = c.contents;
  }

  View(Project(c.kind, c.path, "/out/x"), ProjectFile::Source);

  EXPECT_FALSE(Problems()->isHidden());
  EXPECT_EQ(Problems()->toPlainText(), c.problems);
  EXPECT_EQ(Table()->rowCount(), c.rows);
}

// "not a database" is 14 bytes long, which is where the number in the second message comes from;
// it falls short of the 78 bytes a header takes.
INSTANTIATE_TEST_SUITE_P(
    Files, RecordViewerProblems,
    ::testing::Values(ProblemCase{"Missing", "1", "/data/none.csv", nullptr,
                                  "Cannot open file /data/none.csv", 0},
                      ProblemCase{
                          "NotADatabase", "2", "/data/short.pdb", "not a database",
                          "the file is not a Palm database: it is 14 bytes, too short for a "
                          "database header (78 bytes)",
                          0},
                      ProblemCase{"QuoteNotClosed", "1", "/data/open.csv", "a,b\n1,2\n\"x,3\n",
                                  "line 3: a quoted value is not closed", 1}),
    CaseName());

TEST_F(RecordViewerTest, ADescriptionOfOtherFieldsLeavesEveryFieldAStringWithTheConvertorsMessage) {
  // One differing name, Cost for Price, rejects the whole description. Since falls back to string
  // as well, although its own name matches.
  files.files["/data/stock.ifo"] = "Name,string\nCost,float\nSince,date\n";
  View(Project("1", kCsv, kPdb), ProjectFile::Source);
  EXPECT_THAT(Headers(), ElementsAre("Name (string)", "Price (string)", "Since (string)"));
  // The convertor's message.
  EXPECT_EQ(Problems()->toPlainText(),
            "line 1 (separator: comma), field 2: header name \"Price\" does not match \"Cost\" of "
            "the field description");
  EXPECT_EQ(Table()->rowCount(), 2);
}

TEST_F(RecordViewerTest, ShowsTheFirstTenThousandRecordsAndSaysHowManyThereAre) {
  std::string csv = "Number\n";
  // Three records more than are shown, so the count in the note must come from reading on past the
  // limit.
  for (int i = 1; i <= 10003; ++i) {
    csv += std::to_string(i) + "\n";
  }
  files.files["/data/long.csv"] = csv;

  View(Project("1", "/data/long.csv", kPdb), ProjectFile::Source);

  ASSERT_EQ(Table()->rowCount(), 10000);
  // Row 9999 is the last one shown. Its value proves that the first records were kept, in order
  // and without a gap.
  EXPECT_EQ(Table()->index(9999, 0).data().toString(), "10000");
  EXPECT_EQ(Note(),
            "The first 10,000 of 10,003 records are shown; read as UTF-8, values separated by "
            "commas");
}

// ---- Files that would sink a viewer that kept everything ----------------------

const QString kMark = QString::fromUtf8("\u2026");

TEST_F(RecordViewerTest, ALongValueShowsItsFirstKilobytesCutAtACharacterAndMarked) {
  // "a" and then accented letters, two bytes each in UTF-8. The value fits
  // a database record, so it is shown as the database holds it: its first
  // 4,096 characters, one byte each in Windows-1252.
  std::string value = "a";
  // The value is 60,001 bytes in UTF-8 but 30,001 in Windows-1252.
  for (int i = 0; i < 30000; ++i) {
    value += "\xC3\xA9";
  }
  files.files[kCsv] = "Name,Price\r\n" + value + ",1\r\nshort,2\r\n";
  files.files.erase("/data/stock.ifo");

  View(Project("1", kCsv, kPdb), ProjectFile::Source);

  ASSERT_EQ(Table()->rowCount(), 2);
  const QString shown = Table()->index(0, 0).data().toString();
  // "a" and 4,095 letters make the 4,096 characters kept; the mark comes on top of them.
  EXPECT_EQ(shown, QStringLiteral("a") + QString(4095, QChar(0xE9)) + kMark);
  // Only the long value is cut; the one after it in the same record is untouched.
  EXPECT_EQ(Table()->index(0, 1).data().toString(), "1");
  EXPECT_THAT(Row(1), ElementsAre("short", "2"));
  EXPECT_EQ(Note(),
            "2 records; read as UTF-8, values separated by commas; longer values are cut to their "
            "first 4 kB, marked " +
                kMark);
  EXPECT_TRUE(Problems()->isHidden());
}

TEST_F(RecordViewerTest, ALongValueTheConvertorRefusesShowsItsFirstKilobytesAsWritten) {
  // Too long for a database record: shown as the file holds it, cut inside
  // no character, with the convertor's message.
  std::string value = "a";
  // One byte per character in Windows-1252 still makes 100,001, well over the 65,505 a record may
  // have.
  for (int i = 0; i < 100000; ++i) {
    value += "\xC3\xA9";
  }
  files.files[kCsv] = "Name,Price\r\n" + value + ",1\r\nshort,2\r\n";
  files.files.erase("/data/stock.ifo");

  View(Project("1", kCsv, kPdb), ProjectFile::Source);

  ASSERT_EQ(Table()->rowCount(), 2);
  // "a" and 2,047 two-byte letters fill 4,095 bytes. Byte 4,096 would be the first half of another
  // letter, so the cut falls one byte short of the limit.
  EXPECT_EQ(Table()->index(0, 0).data().toString(),
            QString::fromUtf8(value.substr(0, 4095)) + kMark);
  // The size counts each accented letter as one byte: 100,001 for the long value and 7 for the
  // rest of the record. In UTF-8 the value alone would take 200,001.
  EXPECT_EQ(Problems()->toPlainText().toStdString(),
            "line 2: the record is 100008 bytes, more than 65505");
}

TEST_F(RecordViewerTest, ARecordOfCountlessValuesShowsItsFirstHundred) {
  // Values past the header's, which the convertor refuses: shown as read.
  std::string values;
  // The trailing comma opens one more, empty value, so the record has 500,001.
  for (int i = 0; i < 500000; ++i) {
    values += "x,";
  }
  files.files[kCsv] = "a,b\r\n" + values + "\r\nlast,1\r\n";
  files.files.erase("/data/stock.ifo");

  View(Project("1", kCsv, kPdb), ProjectFile::Source);

  // The columns follow the longest record up to the limit, not the two names in the header.
  EXPECT_EQ(Table()->columnCount(), 100);
  ASSERT_EQ(Table()->rowCount(), 2);
  EXPECT_EQ(Table()->index(1, 0).data().toString(), "last");
  EXPECT_EQ(Note(),
            "2 records; read as UTF-8, values separated by commas; only the first 100 values of a "
            "record are shown");
  // The message gives the full number of values although only 100 are shown, so the limit applies
  // to the display and not to the count.
  EXPECT_EQ(Problems()->toPlainText().toStdString(),
            "line 2: 500001 values, but the first line has 2 (separated by commas); a value past "
            "the last column would be lost");
}

TEST_F(RecordViewerTest, AHeaderOfCountlessFieldsMatchesNoDescription) {
  std::string header = "Name,Price,Since";
  // Together with the three names above this makes 203 fields. These columns have names, so they
  // are not left out as empty ones are, and the count differs from the description's 3.
  for (int i = 0; i < 200; ++i) {
    header += ",X" + std::to_string(i);
  }
  files.files[kCsv] = header + "\r\nA,1,2024-01-02\r\n";
  View(Project("1", kCsv, kPdb), ProjectFile::Source);
  EXPECT_EQ(Table()->columnCount(), 100);
  EXPECT_EQ(Headers()[0], "Name (string)");
  EXPECT_EQ(Problems()->toPlainText(),
            "line 1 (separator: comma): the header has 203 fields, the field description has 3");
}

TEST_F(RecordViewerTest, EmptyColumnsAreLeftOutAsTheConvertorLeavesThem) {
  // The 200 commas add columns with neither a name nor a value. They are dropped before the header
  // is compared with the description, so the three remaining fields match it and keep their types.
  files.files[kCsv] = "Name,Price,Since" + std::string(200, ',') + "\r\nA,1,2024-01-02\r\n";
  View(Project("1", kCsv, kPdb), ProjectFile::Source);
  EXPECT_THAT(Headers(), ElementsAre("Name (string)", "Price (float)", "Since (date)"));
  EXPECT_THAT(Row(0), ElementsAre("A", "1", "2024-01-02"));
  EXPECT_TRUE(Problems()->isHidden());
}

TEST_F(RecordViewerTest, OfAFileLongerThanItReadsShowsTheStartAndSaysSo) {
  // A CSV file of records of one long value each, as long as a database
  // record may be, 70 MB in all.
  const std::string value(60000, 'x');
  std::string csv = "Text\r\n";
  // Each record is 60,002 bytes with its line end. After the 6 bytes of the header, 1,118 of them
  // fit into 64 MB (67,108,864 bytes) and about 26 kB of the next one follow.
  while (csv.size() < std::size_t{70} << 20) {
    csv += value + "\r\n";
  }
  files.files[kCsv] = std::move(csv);
  files.files.erase("/data/stock.ifo");

  View(Project("1", kCsv, kPdb), ProjectFile::Source);

  // 1,118 whole records and the start of the next lie in the first 64 MB;
  // the convertor is given the whole ones.
  ASSERT_EQ(Table()->rowCount(), 1118);
  // The last row is a whole record, cut only for display. The partial record after it is not
  // shown, since the convertor accepts the whole ones.
  EXPECT_EQ(Table()->index(1117, 0).data().toString(), QString(4096, 'x') + kMark);
  EXPECT_EQ(Note(),
            "1,118 records in the first 64 MB of the file, which goes on and was not read further; "
            "read as UTF-8, values separated by commas; longer values are cut to their first 4 "
            "kB, marked " +
                kMark);
  EXPECT_TRUE(Problems()->isHidden());
}

TEST_F(RecordViewerTest, OfALongFileTheConvertorRefusesShowsTheStartAsWritten) {
  // Records of 1 MB, too long for a database: the start as read, the record
  // the cut runs into marked, with the convertor's messages.
  const std::string value(1 << 20, 'x');
  std::string csv = "Text\r\n";
  for (int i = 0; i < 70; ++i) {
    csv += value + "\r\n";
  }
  files.files[kCsv] = std::move(csv);
  files.files.erase("/data/stock.ifo");

  View(Project("1", kCsv, kPdb), ProjectFile::Source);

  // A record takes 1,048,578 bytes with its line end, so 63 whole ones fit after the header and
  // the 64th is cut just before its end. Because the convertor refuses the file, the partial
  // record is shown too, which makes 64 rows.
  ASSERT_EQ(Table()->rowCount(), 64);
  EXPECT_EQ(Table()->index(63, 0).data().toString(), QString(4096, 'x') + kMark);
  EXPECT_EQ(Note(),
            "64 records in the first 64 MB of the file, which goes on and was not read further; "
            "read as UTF-8, values separated by commas; longer values are cut to their first 4 "
            "kB, marked " +
                kMark);
  // Only the beginning is compared, as further records bring messages of the same kind.
  EXPECT_THAT(
      Problems()->toPlainText().toStdString(),
      ::testing::StartsWith("line 2: the record is 1048579 bytes, more than 65505\nline 3:"));
}

TEST_F(RecordViewerTest, ADatabaseLongerThanItReadsIsRefusedWithAMessage) {
  // One byte over the limit. Where a CSV file this long is shown from its start, a database is
  // refused as a whole and leaves the table empty.
  files.files[kPdb] = std::string((std::size_t{64} << 20) + 1, '\0');
  View(Project("1", kCsv, kPdb), ProjectFile::Output);
  EXPECT_EQ(Problems()->toPlainText(),
            "The database is larger than 64 MB, more than the viewer reads");
  EXPECT_EQ(Table()->rowCount(), 0);
}

struct CutFileCase : NamedCase {
  std::string start;  // what was read of a longer file
  // Values are expected in UTF-8, whatever encoding the start is in.
  std::vector<std::vector<std::string>> records;
  const char* problems;
  // Has a default so that cases without a field description can leave it out.
  std::optional<std::string> description = std::nullopt;
};

class CutFileTest : public ::testing::TestWithParam<CutFileCase> {};

// A last record without a line end may go on in the file, so it is dropped instead of judged:
// "20.0" is not reported as a bad date, nor "tw as an unclosed quote. A fault in a whole record is
// still reported; the start is then shown as written, with the partial value marked, as in "2…".
// The UTF-16 case has 21 bytes and so ends on half a character.
TEST_P(CutFileTest, ShowsWhatTheStartHoldsAndNoFaultOfTheCut) {
  // The last argument says that the text is only the start of a longer file; WholeFileTest below
  // passes false for a complete one.
  const FileRecords read = ReadCsvRecords(GetParam().start, GetParam().description, 10, true);
  EXPECT_TRUE(read.fileCut);
  EXPECT_EQ(read.records, GetParam().records);
  EXPECT_EQ(read.recordCount, GetParam().records.size());
  EXPECT_EQ(read.problems, GetParam().problems);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Starts, CutFileTest, ::testing::Values(
    CutFileCase{{"AtALineEnd"}, "Name,Qty\r\nA,1\r\nB,2\r\n", {{"A", "1"}, {"B", "2"}}, ""},
    CutFileCase{{"InsideAValue"}, "Name,Qty\r\nA,1\r\nB,2", {{"A", "1"}}, ""},
    CutFileCase{{"InsideALocalDate"}, "Name;Since\r\nA;20.04.2022\r\nB;20.0",
                {{"A", "2022-04-20"}}, "", "Name,string\nSince,date\n"},
    CutFileCase{{"Utf16InsideACharacter"},
                std::string("\xFF\xFEN\0a\0m\0e\0\n\0A\0\xE9\0\n\0B\0\xE9", 21),
                {{"A\u00E9"}}, ""},
    CutFileCase{{"AFaultOfTheWholeRecords"}, "Name,Qty\r\nA,1,2\r\nB,2",
                {{"A", "1", "2"}, {"B", "2\u2026"}},
                "line 2: 3 values, but the first line has 2 (separated by commas); a value past the "
                "last column would be lost\n"},
    CutFileCase{{"InsideAQuotedValue"}, "Name,Qty\r\nA,1\r\nB,\"tw", {{"A", "1"}}, ""},
    CutFileCase{{"InsideTheHeader"}, "Name,Q", {}, ""}),
    CaseName());
// clang-format on

TEST(CutHeaderTest, InsideTheHeaderMarksItsLastName) {
  // The cut falls inside the header, so "Q" may be only the beginning of a name. It is kept as a
  // field but carries the mark.
  const FileRecords read = ReadCsvRecords("Name,Q", std::nullopt, 10, true);
  ASSERT_EQ(read.fields.size(), 2u);
  EXPECT_EQ(read.fields[1].name, "Q\u2026");
}

TEST(WholeFileTest, AFaultOfTheFileStillShows) {
  // The same text as the InsideAQuotedValue case, but given as a complete file: the open quote is
  // now the file's own fault and is reported, while the record before it is kept.
  const FileRecords read = ReadCsvRecords("Name,Qty\r\nA,1\r\nB,\"tw", std::nullopt, 10, false);
  EXPECT_EQ(read.records, (std::vector<std::vector<std::string>>{{"A", "1"}}));
  EXPECT_EQ(read.problems, "line 3: a quoted value is not closed\n");
}

// Has no case name, as the cases run in a loop within one test and not as parameters.
struct ReaderCase {
  const char* kind;
  const char* source;
  const char* destination;
  bool sourceIsDatabase;
  bool outputIsDatabase;
};

TEST(IsDatabaseFileTest, FollowsTheKindAndOtherwiseTheName) {
  // Kinds "1" and "2" decide even against the extensions: a.pdb is not taken for a database under
  // "1". Other kinds go by the name's ending in either case of letters, so a.PDB counts, while
  // a.pdb.csv and a bare "pdb" without a dot do not.
  const ReaderCase cases[] = {
      {"1", "a.pdb", "b.csv", false, true},   {"2", "a.csv", "b.pdb", true, false},
      {"3", "a.PDB", "b.csv", true, false},   {"3", "a.csv", "/x/b.Pdb", false, true},
      {"", "a.pdb.csv", "pdb", false, false},
  };
  for (const ReaderCase& c : cases) {
    const TProjectRow project = Project(c.kind, c.source, c.destination);
    // The file name is added to the message because the loop would otherwise not tell which case
    // failed.
    EXPECT_EQ(IsDatabaseFile(project, ProjectFile::Source), c.sourceIsDatabase) << c.source;
    EXPECT_EQ(IsDatabaseFile(project, ProjectFile::Output), c.outputIsDatabase) << c.destination;
  }
}

}  // namespace
}  // namespace tallyo::testing
