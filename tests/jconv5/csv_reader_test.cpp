#include "jconv5/csv_reader.h"

#include <cstdint>
#include <iterator>

#include "jconv5_test_support.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tallyo::jconv5 {
namespace {

struct Row {
  std::size_t line;
  std::vector<std::string> values;
  bool operator==(const Row&) const = default;
};

// Lets gtest print a row when a comparison fails. The brackets make empty values and blanks at the
// ends visible.
std::ostream& operator<<(std::ostream& os, const Row& row) {
  os << "line " << row.line << ":";
  for (const auto& v : row.values) {
    os << " [" << v << "]";
  }
  return os;
}

// Reads every record; the error text, if any, comes last as its own row. A
// reader that keeps doubled quotes adds the indices of the values that hold
// them as a row of their own after each record's.
std::vector<Row> ReadAll(std::string_view text, char separator = ',',
                         CsvReader::DoubledQuotes doubled = CsvReader::DoubledQuotes::kUndouble) {
  CsvReader reader(text, separator, doubled);
  CsvRecord record;
  std::vector<Row> rows;
  ErrorLog log;
  while (reader.Next(record, log)) {
    rows.push_back({record.line, {record.values.begin(), record.values.end()}});
    if (doubled == CsvReader::DoubledQuotes::kKeep) {
      // Indices are written as text so that they fit in a Row. A record without marked values
      // still gets its row, an empty one, so records and markings keep alternating.
      Row marked{record.line, {}};
      for (const std::size_t i : record.doubledQuotes) {
        marked.values.push_back(std::to_string(i));
      }
      rows.push_back(marked);
    } else {
      EXPECT_TRUE(record.doubledQuotes.empty());
    }
  }
  // A reader that stops at the end of the text and one that stops at a fault both return false
  // from Next, so Failed() and the log have to tell them apart in agreement.
  EXPECT_EQ(reader.Failed(), !log.Empty());
  if (reader.Failed()) {
    EXPECT_EQ(log.Count(), 1u);
    rows.push_back({0, {log.Kept().front()}});
    // Once failed, the reader stays failed: a further call gives no record and must not log the
    // fault again.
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
        ReaderCase{"line breaks inside quotes count as lines and are line feeds",
                   "\"one\r\ntwo\nthree\rfour\",x\r\nnext\r\n",
                   {{1, {"one\ntwo\nthree\nfour", "x"}}, {5, {"next"}}}},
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
  // Each value is 33 or 34 bytes once its doubled quote is undone, about 1,350 bytes for the
  // record. That makes the scratch space hold a good deal at once, so a value that pointed to a
  // place since moved or overwritten would show.
  for (int i = 0; i < 40; ++i) {
    text += "\"v" + std::to_string(i) + "\"\"" + std::string(30, 'x') + "\",";
  }
  text += "end\r\n";
  const auto rows = ReadAll(text);
  // Both sizes are asserted because the loop below indexes rows and values without a check of its
  // own.
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].values.size(), 41u);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(rows[0].values[i], "v" + std::to_string(i) + "\"" + std::string(30, 'x'));
  }
}

TEST(CsvReaderValuesTest, AReaderThatKeepsDoubledQuotesMarksTheirValues) {
  // "d" is quoted but holds no doubled quote, so just values 1 and 3 of the first record are
  // marked. In the second record one value has both a line break with a CR and a doubled quote,
  // and its index 0 still appears once.
  const std::string text = "a,\"b\"\"c\",\"d\",\"\"\"\"\r\n\"x\r\n\"\"y\"\r\n";
  EXPECT_EQ(
      ReadAll(text, ',', CsvReader::DoubledQuotes::kKeep),
      (std::vector<Row>{
          {1, {"a", "b\"\"c", "d", "\"\""}}, {1, {"1", "3"}}, {2, {"x\r\n\"\"y"}}, {2, {"0"}}}));
  // A line break with a CR marks its value too, since its copy writes a line feed.
  EXPECT_EQ(ReadAll("\"a\rb\",\"c\nd\"\n", ',', CsvReader::DoubledQuotes::kKeep),
            (std::vector<Row>{{1, {"a\rb", "c\nd"}}, {1, {"0"}}}));
}

TEST(CsvReaderValuesTest, InAFileOfOneFieldAnEmptyLineIsAnEmptyValue) {
  // A spreadsheet's one-column sheet: Ann, an empty cell, Bob, an empty
  // cell, Cy; the line end at the very end adds no record.
  for (const std::string_view text : {"Name\r\nAnn\r\n\r\nBob\r\n\r\nCy\r\n",
                                      "Name\nAnn\n\nBob\n\nCy\n", "Name\rAnn\r\rBob\r\rCy"}) {
    CsvReader reader(text);
    CsvRecord record;
    ErrorLog log;
    // The header is read before the setting changes, as it is the header that shows the file has
    // one field. From then on an empty line between two names is a record of one empty value, with
    // a line number of its own.
    ASSERT_TRUE(reader.Next(record, log));
    reader.SetEmptyLinesAreRecords(true);
    std::vector<Row> rows;
    while (reader.Next(record, log)) {
      rows.push_back({record.line, {record.values.begin(), record.values.end()}});
    }
    EXPECT_EQ(rows,
              (std::vector<Row>{{2, {"Ann"}}, {3, {""}}, {4, {"Bob"}}, {5, {""}}, {6, {"Cy"}}}))
        << tallyo::testing::Readable(text);
    EXPECT_TRUE(log.Empty());
  }
}

// A reader written from the rules a byte at a time, to hold the word-at-a-
// time reader against: the same records, lines and faults for any text.
std::vector<Row> ReferenceRead(std::string_view text, char separator, bool keepDoubled) {
  std::vector<Row> rows;
  std::size_t pos = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  std::size_t line = 1;
  const auto lineEnd = [&](std::size_t at) { return text[at] == '\n' || text[at] == '\r'; };
  // Must be called with pos on a CR or LF. CR LF is taken as one line end, so the line count rises
  // by one for it and not by two.
  const auto skipLineEnd = [&] {
    pos += text.substr(pos, 2) == "\r\n" ? 2 : 1;
    ++line;
  };
  for (;;) {
    // Skipping here, before a record starts, is what makes empty lines hold no record. It also
    // takes the line ends at the end of the text, so they add no last empty row.
    while (pos < text.size() && lineEnd(pos)) {
      skipLineEnd();
    }
    if (pos == text.size()) {
      return rows;
    }
    // Both rows take the line now, before a quoted value with line breaks can move the count on.
    Row row{line, {}};
    Row marked{line, {}};
    for (;;) {
      std::string value;
      if (pos < text.size() && text[pos] == '"') {
        // Kept apart from the running count, because an unclosed value is reported for the line
        // its quote opened on, while by then the count has reached the end of the text.
        const std::size_t openedOn = line;
        ++pos;
        for (;;) {
          if (pos == text.size()) {
            rows.push_back(
                {0, {"line " + std::to_string(openedOn) + ": a quoted value is not closed"}});
            return rows;
          }
          const char c = text[pos];
          // A pair has to be looked for before a single quote, or the first half of a doubled
          // quote would close the value. In "b""c" the pair adds one quote and the c still belongs
          // to the value.
          if (c == '"' && pos + 1 < text.size() && text[pos + 1] == '"') {
            value += keepDoubled ? "\"\"" : "\"";
            // The current value is not in the row yet, so the row's size is its index. Comparing
            // with the last marking keeps a value with several pairs from being marked twice.
            if (marked.values.empty() ||
                marked.values.back() != std::to_string(row.values.size())) {
              marked.values.push_back(std::to_string(row.values.size()));
            }
            pos += 2;
            continue;
          }
          if (c == '"') {
            ++pos;
            break;
          }
          if (c == '\r') {
            // CR LF or a lone CR: one line feed, or kept and marked.
            const bool crLf = pos + 1 < text.size() && text[pos + 1] == '\n';
            // When doubled quotes are undone, both kinds of line break become one line feed. When
            // they are kept, the bytes stay as they are and the marking tells that the value still
            // needs changing.
            value += keepDoubled ? (crLf ? "\r\n" : "\r") : "\n";
            if (keepDoubled && (marked.values.empty() ||
                                marked.values.back() != std::to_string(row.values.size()))) {
              marked.values.push_back(std::to_string(row.values.size()));
            }
            pos += crLf ? 2 : 1;
            ++line;
            continue;
          }
          if (c == '\n') {
            ++line;
          }
          value += c;
          ++pos;
        }
        // After a closing quote just a separator, a line end or the end of the text may follow.
        // The fault is reported for the line where the value closed, unlike that of an unclosed
        // one.
        if (pos < text.size() && text[pos] != separator && !lineEnd(pos)) {
          rows.push_back({0,
                          {"line " + std::to_string(line) +
                           ": text after the closing double quote of a value"}});
          return rows;
        }
      } else {
        // A quote met here is plain data, since the value did not start with one.
        while (pos < text.size() && text[pos] != separator && !lineEnd(pos)) {
          value += text[pos++];
        }
      }
      row.values.push_back(value);
      if (pos == text.size()) {
        break;
      }
      if (text[pos] == separator) {
        ++pos;
        // Handled at once, because the text "a," has a second, empty value although no byte is
        // left to read for it.
        if (pos == text.size()) {
          row.values.emplace_back();
          break;
        }
        continue;
      }
      skipLineEnd();
      break;
    }
    rows.push_back(row);
    if (keepDoubled) {
      rows.push_back(marked);
    }
  }
}

TEST(CsvReaderValuesTest, ReadsAsAByteAtATimeReaderWouldOnAnyText) {
  // Texts of every length up to a few words and some long ones, from bytes
  // that mean something to a reader, so that separators, quotes and line
  // breaks fall on every place of a word.
  static const char* const kPieces[] = {"a",  "bc",       ",",       ";",         "\t",
                                        "\"", "\"\"",     "\r",      "\n",        "\r\n",
                                        " ",  "\xC3\xA9", "defghij", "0123456789"};
  // A fixed seed, so that a text on which the readers differ comes back on the next run.
  std::uint32_t seed = 7;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  int compared = 0;
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    // The first 2,500 texts have 0 to 11 pieces and the last 500 have 40 to 239. The short ones
    // bring out faults near the end of the text, the long ones those that need many words in a
    // row.
    const std::size_t pieces = n < 2500 ? next() % 12 : 40 + next() % 200;
    for (std::size_t i = 0; i < pieces; ++i) {
      text += kPieces[next() % std::size(kPieces)];
    }
    // The pieces include the three separators, so in each run two of them are plain data and must
    // not split a value.
    for (const char separator : {',', ';', '\t'}) {
      for (const bool keep : {false, true}) {
        const auto mode =
            keep ? CsvReader::DoubledQuotes::kKeep : CsvReader::DoubledQuotes::kUndouble;
        ASSERT_EQ(ReadAll(text, separator, mode), ReferenceRead(text, separator, keep))
            << tallyo::testing::Readable(text) << " separator " << static_cast<int>(separator);
        ++compared;
      }
    }
  }
  // 3,000 texts, three separators and two modes make 18,000 comparisons.
  EXPECT_EQ(compared, 18000);
}

TEST(CsvScanTest, MarksTheSeparatorsAndLineEndsOfABlockAsAByteLoopWould) {
  // Bytes that are, or look nearly like, what the scan looks for: the three
  // separators, CR and LF, and the same with the high bit set.
  static const char kBytes[] = {',',    ';',    '\t',   '\n',   '\r',   '\0',
                                'a',    '"',    ' ',    '\x7F', '\x8A', '\x8D',
                                '\xAC', '\xBB', '\x89', '\xFF', '\x0B', '\x0C'};
  std::uint32_t seed = 11;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  int checked = 0;
  for (int n = 0; n < 2000; ++n) {
    char block[csv_scan::kBlockBytes];
    for (char& c : block) {
      c = kBytes[next() % std::size(kBytes)];
    }
    for (const char separator : {',', ';', '\t'}) {
      const std::uint64_t separators = scan::kOnes * static_cast<unsigned char>(separator);
      std::uint64_t expected = 0;
      for (std::size_t i = 0; i < csv_scan::kBlockBytes; ++i) {
        const char c = block[i];
        // Bit i stands for byte i, the lowest bit for the first byte: a comma, an a and a line
        // feed give binary 101. The value is widened to 64 bits before the shift, since shifting
        // an int that far is undefined.
        expected |= std::uint64_t{c == separator || c == '\n' || c == '\r'} << i;
      }
      // The full-block scan and the word-based one are checked against the same mask, so they must
      // also agree with each other.
      ASSERT_EQ(csv_scan::FullBlockMarkers(block, separators), expected) << n;
      ASSERT_EQ(csv_scan::BlockMarkersByWords(block, separators), expected) << n;
      // A shorter last block: its bytes as before, then its end.
      const std::size_t size = next() % csv_scan::kBlockBytes;
      const std::uint64_t endBit = std::uint64_t{1} << size;
      // The bits below the end stay, those after it are cleared and the end itself is marked. With
      // size 3 and markers 10101 in binary, the mask 111 leaves 101 and the end bit 1000 makes it
      // 1101.
      ASSERT_EQ(csv_scan::BlockMarkers(block, block + size, separators),
                (expected & (endBit - 1)) | endBit)
          << n << " size " << size;
      ++checked;
    }
  }
  // 2,000 blocks with three separators each.
  EXPECT_EQ(checked, 6000);
}

}  // namespace
}  // namespace tallyo::jconv5
