/*
 * Checks how ReadFieldDescription turns description text into FieldSpec entries and what it logs
 * when it refuses. Two plain tests feed it accepted text and inspect the resulting fields. A
 * parameterised test runs a table of faulty texts and compares the complete log, so wording, order
 * and line numbers are all part of the contract. A changed message in the reader therefore needs
 * the same change in the table.
 */
#include "jconv5/field_description.h"

#include <gtest/gtest.h>

#include "jconv5_test_support.h"

namespace tallyo::jconv5 {
namespace {

TEST(FieldDescriptionTest, ReadsFieldsSkippingCommentsAndBlankLines) {
  // The byte order mark precedes a comment, line ends mix CR LF with LF, one line holds just
  // spaces, and the last line has no line end. The quoted name keeps its comma, and the space
  // after float is ignored.
  const std::string_view text =
      "\xEF\xBB\xBF# stock list\r\n"
      "Item,string,120\r\n"
      "\r\n"
      "   \n"
      "\"Price, net\", float \n"
      "Qty,integer\n"
      "Caf\xC3\xA9,boolean,1\n"
      "Since,date,160\n"
      "At,time";
  std::vector<FieldSpec> fields;
  ErrorLog log;
  ASSERT_TRUE(ReadFieldDescription(text, fields, log)) << log.Text();
  struct Expected {
    std::string name, pdbName;
    FieldType type;
    int width;
  };
  // Lines without a width get 80. The name stays UTF-8 while pdbName is in Windows-1252, so the
  // two bytes C3 A9 become the single byte E9.
  const std::vector<Expected> expected = {
      {"Item", "Item", FieldType::kString, 120},
      {"Price, net", "Price, net", FieldType::kFloat, 80},
      {"Qty", "Qty", FieldType::kInteger, 80},
      {"Caf\xC3\xA9", "Caf\xE9", FieldType::kBoolean, 1},
      {"Since", "Since", FieldType::kDate, 160},
      {"At", "At", FieldType::kTime, 80},
  };
  // Stops before the loop on a wrong count, since the loop indexes both vectors by the same
  // number.
  ASSERT_EQ(fields.size(), expected.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].name, expected[i].name);
    EXPECT_EQ(fields[i].pdbName, expected[i].pdbName);
    EXPECT_EQ(fields[i].type, expected[i].type) << fields[i].name;
    EXPECT_EQ(fields[i].width, expected[i].width) << fields[i].name;
  }
}

// A faulty description and the exact messages it must leave, in line order.
struct IfoErrorCase {
  std::string text;
  std::vector<std::string> log;
};

// GoogleTest finds this overload by the argument's type when it prints a parameter. The length is
// measured after escaping, so a line feed counts as two characters; a longer text is cut to 45 and
// the dots bring it back to 48.
void PrintTo(const IfoErrorCase& c, std::ostream* out) {
  // The text of the description, cut so that a long one still gives a short name.
  const std::string text = tallyo::testing::Readable(c.text);
  *out << (text.size() > 48 ? text.substr(0, 45) + "..." : text);
}

class FieldDescriptionErrorTest : public ::testing::TestWithParam<IfoErrorCase> {};

TEST_P(FieldDescriptionErrorTest, ReportsEachFaultyLine) {
  std::vector<FieldSpec> fields;
  ErrorLog log;
  EXPECT_FALSE(ReadFieldDescription(GetParam().text, fields, log));
  EXPECT_EQ(log.Kept(), GetParam().log);
}

TEST(FieldDescriptionTest, ReadsTheFormOfDatesAndNumbersAsAFourthItem) {
  std::vector<FieldSpec> fields;
  ErrorLog log;
  // The decimal comma in quotes, or bare, where it reads as two empty items.
  ASSERT_TRUE(
      ReadFieldDescription("Since,date,,DD/MM/YYYY\nPrice,float,60,\",\"\nQty,integer,40,.\n"
                           "Day,date,80,MM/DD/YYYY\nOn,date,80,DD.MM.YYYY\nNote,string,80,\n"
                           "Cost,float,80,,\n",
                           fields, log))
      << log.Text();
  // The width item may be empty when a form follows, as for Since, which then gets the default
  // width. Note ends in an empty fourth item, which is accepted even on a string field and leaves
  // its decimal mark at 0.
  ASSERT_EQ(fields.size(), 7u);
  EXPECT_EQ(fields[0].form.date, DateForm::kDayMonthSlash);
  EXPECT_EQ(fields[0].width, kDefaultColumnWidth);
  EXPECT_EQ(fields[1].form.decimalMark, ',');
  EXPECT_EQ(fields[1].width, 60);
  EXPECT_EQ(fields[2].form.decimalMark, '.');
  EXPECT_EQ(fields[3].form.date, DateForm::kMonthDaySlash);
  EXPECT_EQ(fields[4].form.date, DateForm::kDayMonthDot);
  EXPECT_EQ(fields[5].form.decimalMark, 0);
  EXPECT_EQ(fields[6].form.decimalMark, ',');
}

// Goes one past the limit of 50 fields. The names f1 to f51 all differ, so the duplicate-name
// message can't appear in place of the limit message.
std::string FiftyOneFields() {
  std::string text;
  for (int i = 1; i <= 51; ++i) {
    text += "f" + std::to_string(i) + ",string\n";
  }
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FieldDescriptionErrorTest,
    ::testing::Values(
        IfoErrorCase{"a,string\n# c\nb,number\n", {"ifo line 3: unknown type \"number\""}},
        IfoErrorCase{"a,String\n", {"ifo line 1: unknown type \"String\""}},
        IfoErrorCase{"a,string,0\nb,string,161\nc,string,wide\n",
                     {"ifo line 1: width \"0\" is not a whole number from 1 to 160",
                      "ifo line 2: width \"161\" is not a whole number from 1 to 160",
                      "ifo line 3: width \"wide\" is not a whole number from 1 to 160"}},
        IfoErrorCase{"justaname\na,string,80,extra,more\n",
                     {"ifo line 1: expected name,type or name,type,width or name,type,width,form",
                      "ifo line 2: expected name,type or name,type,width or name,type,width,form"}},
        IfoErrorCase{"d,date,,D/M/Y\nn,float,80,;\ns,string,80,x\nw,date,wide,DD.MM.YYYY\n",
                     {"ifo line 1: date form \"D/M/Y\" is none of YYYY-MM-DD, DD.MM.YYYY, "
                      "DD/MM/YYYY and MM/DD/YYYY",
                      "ifo line 2: decimal mark \";\" is neither \",\" nor \".\"",
                      "ifo line 3: a string field takes no form; only dates and numbers do",
                      "ifo line 4: width \"wide\" is not a whole number from 1 to 160"}},
        IfoErrorCase{",string\n", {"ifo line 1: the field name is empty"}},
        IfoErrorCase{"abcdefghijklmnopqrstu,string\n",
                     {"ifo line 1: field name \"abcdefghijklmnopqrstu\" is 21 bytes in "
                      "Windows-1252, more than 20"}},
        IfoErrorCase{"\xCE\xA9mega,string\n",
                     {"ifo line 1: field name \"\xCE\xA9mega\": character \"\xCE\xA9\" (U+03A9) "
                      "is not in Windows-1252"}},
        IfoErrorCase{"a\xFF,string\n",
                     {"ifo line 1: field name (text that is not valid UTF-8): the value is not "
                      "valid UTF-8"}},
        IfoErrorCase{"a,string\na,integer\n", {"ifo line 2: field name \"a\" is used twice"}},
        IfoErrorCase{"\"a,string\n",
                     {"ifo line 1: a quoted name is not closed or is followed by other text"}},
        IfoErrorCase{FiftyOneFields(), {"ifo line 51: more than 50 fields"}},
        IfoErrorCase{"# nothing\n\n", {"ifo: no fields are described"}}));

}  // namespace
}  // namespace tallyo::jconv5
