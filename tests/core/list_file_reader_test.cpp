#include "core/list_file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/list_file_format.h"
#include "support/named_cases.h"

namespace tallyo {
namespace {

using namespace std::string_literals;
using testing::CaseName;
using testing::NamedCase;

using Rows = std::vector<std::vector<std::string>>;

Rows RowsOf(const RowStore& store) {
  Rows rows;
  for (std::size_t row = 0; row < store.Size(); ++row) {
    std::vector<std::string>& cells = rows.emplace_back();
    for (int column = 0; column < kColumnCount; ++column) {
      cells.emplace_back(store.Cell(row, column));
    }
  }
  return rows;
}

// The rows as the reading rules give them one step after the other: the
// lines, all their values, seven values to a row.
Rows RowsStepByStep(const std::string& bytes) {
  TextList items;
  LinesToItems(SplitListFileText(bytes), items);
  return RowsOf(ItemsToRows(items));
}

const std::string kStockLine =
    "Stock,\"Shop stock list\",C:\\data\\stock.csv,C:\\palm\\stock.pdb,StockDB,1,jconv5.exe";
const std::string kQuotesLine = "Backup,\"Copy \"\"all\"\", then stop\",a.csv,b.csv,,3,";
const std::string kLongCell(5000, 'e');

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) {
    repeated += text;
  }
  return repeated;
}

struct ReadCase : NamedCase {
  std::string bytes;
  // Whether the text must be kept: its lines are not the rows as a save
  // writes them, one to a line (whichever break ends each).
  bool keepsText;
  bool endedAtNul;
  bool cut;
};

class ListFileReading : public ::testing::TestWithParam<ReadCase> {};

// The one pass gives the rows of the rules step by step, keeps the lines
// exactly when the rows cannot give them back, and says what it dropped.
TEST_P(ListFileReading, GivesTheRowsOfTheStepsAndKeepsTheTextOnlyWhenNeeded) {
  const ReadCase& c = GetParam();
  ListFileRead read = ReadListFile(ByteBuffer(c.bytes));
  EXPECT_EQ(RowsOf(read.rows), RowsStepByStep(c.bytes));
  EXPECT_EQ(read.endedAtNul, c.endedAtNul);
  EXPECT_EQ(read.cut, c.cut);
  ASSERT_EQ(read.text.has_value(), c.keepsText);
  if (read.text) {
    EXPECT_EQ(SplitListFileText(*read.text), SplitListFileText(c.bytes));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ListFileReading,
    ::testing::Values(
        ReadCase{{"Empty"}, "", false, false, false},
        ReadCase{
            {"AsASaveWritesThem"}, kStockLine + "\r\n" + kQuotesLine + "\r\n", false, false, false},
        ReadCase{{"BlanksAndControlsQuoted"},
                 "a,\" \",\"\tb\",\"c,d\",\"\"\"\",3,\"x y\"\r\n",
                 false,
                 false,
                 false},
        ReadCase{{"TextEndsAtANulAfterALine"}, kStockLine + "\r\n\0rest"s, false, true, false},
        ReadCase{{"LineFeedsAlone"}, kStockLine + "\n" + kQuotesLine + "\n", false, false, false},
        ReadCase{
            {"CarriageReturnsAlone"}, kStockLine + "\r" + kQuotesLine + "\r", false, false, false},
        ReadCase{{"NoFinalBreak"}, kStockLine + "\r\n" + kQuotesLine, false, false, false},
        ReadCase{{"CarriageReturnThenLineFeedAlone"},
                 kStockLine + "\r\r\n" + kQuotesLine + "\r\n",
                 true,
                 false,
                 false},
        ReadCase{{"BlankLine"}, kStockLine + "\r\n\r\n" + kQuotesLine + "\r\n", true, false, false},
        ReadCase{{"BlanksOnlyLine"}, kStockLine + "\r\n \t\r\n", true, false, false},
        ReadCase{{"EightValues"}, "a,b,c,d,e,f,g,h\r\n" + kStockLine + "\r\n", true, false, false},
        ReadCase{{"SixValues"}, "a,b,c,d,e,f\r\n" + kStockLine + "\r\n", true, false, false},
        ReadCase{
            {"QuotedWithoutNeed"}, kStockLine + "\r\n\"a\",b,c,d,e,f,g\r\n", true, false, false},
        ReadCase{{"EmptyQuoted"}, "\"\",b,c,d,e,f,g\r\n", true, false, false},
        ReadCase{{"QuoteInsidePlain"}, "a\"b,b,c,d,e,f,g\r\n", true, false, false},
        ReadCase{{"LeadingBlank"}, " a,b,c,d,e,f,g\r\n", true, false, false},
        ReadCase{{"BlankBeforeComma"}, "a ,b,c,d,e,f,g\r\n", true, false, false},
        ReadCase{{"BlankAfterComma"}, "a, b,c,d,e,f,g\r\n", true, false, false},
        ReadCase{{"BlankBetweenValues"}, "a b,c,d,e,f,g\r\n", true, false, false},
        ReadCase{{"ClosingQuoteThenText"}, "\"a b\"c,d,e,f,g,h\r\n", true, false, false},
        ReadCase{{"UnclosedQuote"}, "a,b,c,d,e,f,\"g h\r\n", true, false, false},
        ReadCase{{"CommaEndsTheLine"}, "a,b,c,d,e,f,\r\n", false, false, false},
        ReadCase{{"CommaThenBlankEndsTheLine"}, "a,b,c,d,e,f, \r\n", true, false, false},
        ReadCase{{"NulInsideAQuotedValue"}, "a,\"b c\0d\",e"s, true, true, false},
        ReadCase{{"NulInsideAPlainValue"}, "a,b\0c,d,e,f,g\r\n"s, true, true, false},
        // A line that is not as a save writes it after lines that are: the
        // text is made again for those, doubled quotes and all.
        ReadCase{{"OddLineAfterWrittenOnes"},
                 kQuotesLine + "\r\n" + kStockLine + "\r\n" + "x,y\r\nz,1,2,3,4\r\n",
                 true,
                 false,
                 false},
        ReadCase{{"ProjectOverTwoLines"},
                 "a,b,c\r\nd,e,f,g\r\n" + kStockLine + "\r\n",
                 true,
                 false,
                 false},
        ReadCase{{"ShortLastGroup"}, kStockLine + "\r\na,b,c\r\n", true, false, false},
        ReadCase{{"LongCellIsCut"}, "a," + kLongCell + ",c,d,e,f,g\r\n", true, false, true},
        ReadCase{{"LongQuotedCellIsCut"},
                 "a,\"" + kLongCell + " \"\"\",c,d,e,f,g\r\n",
                 true,
                 false,
                 true},
        ReadCase{{"CellOfTheLimit"},
                 "a," + std::string(4096, 'e') + ",c,d,e,f,g\r\n",
                 false,
                 false,
                 false},
        // 4096 two-byte characters are whole: the limit counts characters.
        ReadCase{{"MultiByteCellOfTheLimit"},
                 "a," + Repeated("\xc3\xa9", 4096) + ",c,d,e,f,g\r\n",
                 false,
                 false,
                 false},
        ReadCase{{"MultiByteCellIsCutWhole"},
                 "a," + Repeated("\xc3\xa9", 4097) + ",c,d,e,f,g\r\n",
                 true,
                 false,
                 true}),
    CaseName());

// Many rows of cells of every length from empty to past sixteen bytes, some
// quoted: each row is moved into place whatever its cells' lengths, and the
// room the reader makes for the rows on the way is enough or grows.
TEST(ListFileReading, PlacesManyRowsOfEveryLength) {
  std::string bytes;
  for (int row = 0; row < 3000; ++row) {
    for (int column = 0; column < kColumnCount; ++column) {
      const std::string cell(static_cast<std::size_t>((row + column * 5) % 23),
                             static_cast<char>('a' + column));
      bytes += (column > 0 ? "," : "") + (row % 7 == column ? "\"" + cell + " \"\"\"" : cell);
    }
    bytes += row % 1000 == 999 ? "\n" : "\r\n";
  }
  // A thousand short lines more than the first rows let the reader expect.
  for (int row = 0; row < 1000; ++row) {
    bytes += ",,,,,,\r\n";
  }
  const ListFileRead read = ReadListFile(ByteBuffer(bytes));
  EXPECT_EQ(RowsOf(read.rows), RowsStepByStep(bytes));
  EXPECT_FALSE(read.text.has_value());
}

}  // namespace
}  // namespace tallyo
