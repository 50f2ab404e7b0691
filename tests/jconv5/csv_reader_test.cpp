#include "csv_reader.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tallyo::jconv5 {
namespace {

struct Row {
  std::size_t line;
  std::vector<std::string> values;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Row& row) {
  os << "line " << row.line << ":";
  for (const auto& v : row.values) {
    os << " [" << v << "]";
  }
  return os;
}

// Reads every record; the error text, if any, comes last as its own row.
std::vector<Row> ReadAll(std::string_view text) {
  CsvReader reader(text);
  CsvRecord record;
  std::vector<Row> rows;
  ErrorLog log;
  while (reader.Next(record, log)) {
    rows.push_back({record.line, {record.values.begin(), record.values.end()}});
  }
  EXPECT_EQ(reader.Failed(), !log.Empty());
  if (reader.Failed()) {
    EXPECT_EQ(log.Count(), 1u);
    rows.push_back({0, {log.Kept().front()}});
    EXPECT_FALSE(reader.Next(record, log));
    EXPECT_EQ(log.Count(), 1u);
  }
  return rows;
}

struct ReaderCase : tallyo::testing::NamedCase {
  std::string_view text;
  std::vector<Row> rows;
};

class CsvReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(CsvReaderTest, ReadsRecords) {
  EXPECT_EQ(ReadAll(GetParam().text), GetParam().rows) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Records, CsvReaderTest,
    ::testing::Values(
        ReaderCase{"CR LF and LF alike",
                   "a,b\r\n1,2\n3,4",
                   {{1, {"a", "b"}}, {2, {"1", "2"}}, {3, {"3", "4"}}}},
        ReaderCase{"byte-order mark skipped", "\xEF\xBB\xBFh\r\n", {{1, {"h"}}}},
        ReaderCase{"empty values", ",,\r\n\"\",x,\r\n", {{1, {"", "", ""}}, {2, {"", "x", ""}}}},
        ReaderCase{"comma at the very end", "a,", {{1, {"a", ""}}}},
        ReaderCase{"quoted comma and doubled quotes",
                   "\"a,b\",\"say \"\"hi\"\"\",\"\"\"\"\n",
                   {{1, {"a,b", "say \"hi\"", "\""}}}},
        ReaderCase{"line breaks inside quotes count as lines",
                   "\"one\r\ntwo\nthree\",x\r\nnext\r\n",
                   {{1, {"one\r\ntwo\nthree", "x"}}, {4, {"next"}}}},
        ReaderCase{
            "empty lines hold no record", "\r\n\na\r\n\r\n\nb\r\n", {{3, {"a"}}, {6, {"b"}}}},
        ReaderCase{"a quoted empty value is a record", "\"\"\r\n", {{1, {""}}}},
        ReaderCase{"blanks are kept", " a , b \r\n", {{1, {" a ", " b "}}}},
        ReaderCase{"a lone CR ends a line",
                   "a,1\rb,2\r\rc\r",
                   {{1, {"a", "1"}}, {2, {"b", "2"}}, {4, {"c"}}}},
        ReaderCase{"quote inside an unquoted value is data", "5\" screw\n", {{1, {"5\" screw"}}}},
        ReaderCase{"quoted value ends the file", "a,\"b\"", {{1, {"a", "b"}}}},
        ReaderCase{"quoted value then comma ends the file", "\"b\",", {{1, {"b", ""}}}},
        ReaderCase{"nothing at all", "", {}},
        ReaderCase{"unclosed quote names the line it opened on",
                   "h\r\nok\r\n\"open\nstill\n",
                   {{1, {"h"}}, {2, {"ok"}}, {0, {"line 3: a quoted value is not closed"}}}},
        ReaderCase{"text after a closing quote",
                   "h\r\n\"a\"b\r\n",
                   {{1, {"h"}}, {0, {"line 2: text after the closing double quote of a value"}}}}));

TEST(CsvReaderValuesTest, ValuesWithDoubledQuotesSurviveLaterValuesOfTheRecord) {
  // Several unescaped values in one record share the reader's scratch space;
  // each must keep its own bytes.
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += "\"v" + std::to_string(i) + "\"\"" + std::string(30, 'x') + "\",";
  }
  text += "end\r\n";
  const auto rows = ReadAll(text);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].values.size(), 41u);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(rows[0].values[i], "v" + std::to_string(i) + "\"" + std::string(30, 'x'));
  }
}

}  // namespace
}  // namespace tallyo::jconv5
