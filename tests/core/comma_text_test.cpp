/*
 * Checks the conversion between a list of texts and one comma-separated line, in both directions.
 * The reading table gives a line to CommaTextToItems and compares the list that comes out. The
 * writing table runs each row twice: ItemsToCommaText must give the line, and CommaTextToItems
 * must turn that line back into the values. The reading table also holds lines in forms the
 * writing table doesn't expect, such as an unclosed quote or blanks around a value. A case is one
 * table row, and the tests share no state.
 */
#include "core/comma_text.h"

#include <gtest/gtest.h>

#include "support/named_cases.h"

namespace tallyo {
namespace {

using testing::CaseName;
using testing::NamedCase;

// The case's name comes first in a row because the base is initialised before the members. The
// line is a std::string, not a character pointer, so that a row can hold a NUL byte.
struct ReadCase : NamedCase {
  std::string line;
  TextList values;
};

class CommaTextReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CommaTextReading, GivesTheValues) {
  EXPECT_EQ(CommaTextToItems(GetParam().line), GetParam().values);
}

// A blank separates values as a comma does, but only a comma promises another value: "a," gives
// "a" and "", while "a, " gives just "a". The literal "a\x1f" "b" is split because the hex escape
// would otherwise take the b as a digit. The NUL row passes its length, 5, since the text would
// otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommaTextReading,
    ::testing::Values(
        ReadCase{"Empty", "", {}}, ReadCase{"BlanksOnly", "   ", {}},
        ReadCase{"ControlCharactersAreBlanks", "\t \x01\x1f", {}},
        ReadCase{"BlanksAroundValues",
                 "  Stock , \"Shop stock list\" ,x",
                 {"Stock", "Shop stock list", "x"}},
        ReadCase{"BlankSeparates", "a b,c", {"a", "b", "c"}},
        ReadCase{"ControlCharacterSeparates",
                 "a\x1f"
                 "b",
                 {"a", "b"}},
        ReadCase{"TextAfterClosingQuote", "\"ab\"cd,e", {"ab", "cd", "e"}},
        ReadCase{"QuoteInsidePlainValue", "ab\"cd", {"ab\"cd"}},
        ReadCase{"EmptyBetweenCommas", "a,,b", {"a", "", "b"}},
        ReadCase{"LeadingComma", ",a", {"", "a"}}, ReadCase{"TrailingComma", "a,", {"a", ""}},
        ReadCase{"TrailingCommaAndBlank", "a, ", {"a"}}, ReadCase{"CommaAlone", ",", {"", ""}},
        ReadCase{"UnclosedQuote", "\"abc", {"abc"}},
        ReadCase{"UnclosedQuoteUndoublesPairs", "\"a\"\"b", {"a\"b"}},
        ReadCase{
            "DoubledQuotes", "\"Copy \"\"all\"\", then stop\",x", {"Copy \"all\", then stop", "x"}},
        ReadCase{"QuotedEmptyValue", "\"\"", {""}},
        ReadCase{"QuotedBlanksAndCommas", "\" a ,b \"", {" a ,b "}},
        ReadCase{"BytesAbove127AreOrdinary", "\xe9t\xe9,\xff\xa0", {"\xe9t\xe9", "\xff\xa0"}},
        ReadCase{"NulIsOrdinary", std::string("a\0b,c", 5), {std::string("a\0b", 3), "c"}}),
    CaseName());

// The members stand in the opposite order to ReadCase: the input comes first here too, and now it
// is the list.
struct WriteCase : NamedCase {
  TextList values;
  std::string line;
};

class CommaTextWriting : public ::testing::TestWithParam<WriteCase> {};

TEST_P(CommaTextWriting, GivesTheLine) {
  EXPECT_EQ(ItemsToCommaText(GetParam().values), GetParam().line);
}

// Reads the line written in the table, not the writer's result, so a failure here points at the
// reader alone. Together with the test above it proves the round trip.
TEST_P(CommaTextWriting, ReadsBackAsTheValues) {
  EXPECT_EQ(CommaTextToItems(GetParam().line), GetParam().values);
}

// A blank, a control character other than NUL, a comma or a quote puts the whole value in quotes,
// and quotes inside it are doubled. An empty value is written as nothing, so seven of them give
// six commas. A single empty value has to become "" because an empty line reads back as no values.
// The lengths given for NUL rows count the added quotes: 10 bytes become 12.
INSTANTIATE_TEST_SUITE_P(
    Values, CommaTextWriting,
    ::testing::Values(
        WriteCase{"CsvToPdbProject",
                  {"Stock", "Shop stock list", "C:\\data\\stock.csv", "C:\\palm\\stock.pdb",
                   "StockDB", "1", "jconv5.exe"},
                  "Stock,\"Shop stock list\",C:\\data\\stock.csv,C:\\palm\\stock.pdb,StockDB,1,"
                  "jconv5.exe"},
        WriteCase{
            "PdbToCsvProject",
            {"Addresses", "", "C:\\My Palm\\addr.pdb", "C:\\out\\addr.csv", "X", "2", "jconv5.exe"},
            "Addresses,,\"C:\\My Palm\\addr.pdb\",C:\\out\\addr.csv,X,2,jconv5.exe"},
        WriteCase{"QuotesAndCommas",
                  {"Backup", "Copy \"all\", then stop", "a.csv", "b.csv", "", "3", ""},
                  "Backup,\"Copy \"\"all\"\", then stop\",a.csv,b.csv,,3,"},
        WriteCase{"SingleBlank",
                  {"EditName", "EditDescription", "EditArg1", "EditArg2", "", "3", " "},
                  "EditName,EditDescription,EditArg1,EditArg2,,3,\" \""},
        WriteCase{"OneEmptyValue", {""}, "\"\""}, WriteCase{"NoValues", {}, ""},
        WriteCase{"TwoEmptyValues", {"", ""}, ","},
        WriteCase{"SevenEmptyValues", {"", "", "", "", "", "", ""}, ",,,,,,"},
        WriteCase{"ControlCharacterIsQuoted", {"a\x01", "b\tc"}, "\"a\x01\",\"b\tc\""},
        WriteCase{"QuoteAloneIsQuoted", {"\""}, "\"\"\"\""},
        WriteCase{"QuoteInsidePlainTextIsQuoted", {"ab\"cd"}, "\"ab\"\"cd\""},
        WriteCase{"BytesAbove126AreNotQuoted", {"\x7f\xe9t\xe9\xff"}, "\x7f\xe9t\xe9\xff"},
        // Long values, with the character that asks for quotes far inside.
        WriteCase{
            "LongValueWithCommaLate", {"abcdefghijklmnop,q", "x"}, "\"abcdefghijklmnop,q\",x"},
        WriteCase{"LongValueWithBlankLate", {"abcdefghijklmnopqrs t"}, "\"abcdefghijklmnopqrs t\""},
        WriteCase{"LongValueWithQuoteLate",
                  {"abcdefghijklmnopqrstuvwx\"yz"},
                  "\"abcdefghijklmnopqrstuvwx\"\"yz\""},
        WriteCase{"LongValueOfHighBytes",
                  {"abcdefgh\x7f\xe9\xff\x80\xa0\xc3\xa9ijklmnop"},
                  "abcdefgh\x7f\xe9\xff\x80\xa0\xc3\xa9ijklmnop"},
        WriteCase{"LongValueWithNulBytes",
                  {std::string("abcdefgh\0\0\0\0ijkl", 16)},
                  std::string("abcdefgh\0\0\0\0ijkl", 16)},
        // Each value is copied as it is checked; these put the first byte
        // that asks for quotes where the checks change step.
        WriteCase{"BlankInTheLastFewBytes", {"abcdefghij k"}, "\"abcdefghij k\""},
        WriteCase{"NulThenBlankInTheLastFewBytes",
                  {std::string("abcdefgh\0 ", 10)},
                  std::string("\"abcdefgh\0 \"", 12)},
        WriteCase{"NulThenBlankInOneWord",
                  {std::string("ab\0\0 cdefgh", 11)},
                  std::string("\"ab\0\0 cdefgh\"", 13)},
        WriteCase{"EightBytesCommaLast", {"abcdefg,"}, "\"abcdefg,\""},
        WriteCase{"SevenBytesBlankLast", {"abcdef "}, "\"abcdef \""},
        WriteCase{
            "QuotesOnAWordsEdges", {"a \"cdefgh\"ijklmno\""}, "\"a \"\"cdefgh\"\"ijklmno\"\"\""},
        WriteCase{"LongPlainStartThenBlank",
                  {"abcdefghijklmnopqrstuvwxyz0123456789 end"},
                  "\"abcdefghijklmnopqrstuvwxyz0123456789 end\""}),
    CaseName());

}  // namespace
}  // namespace tallyo
