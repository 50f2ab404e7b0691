/*
 * Checks which text values each field type accepts and which bytes are stored for them. One
 * parameterised test sends each table row through AppendStoredValue, FitsType and
 * WriteStoredValue, which must agree on acceptance; the two that produce bytes must also produce
 * the same ones. A new rule for a type therefore has to hold in all three functions, and one new
 * row here tests them together.
 */
#include "jconv5/field_value.h"

#include <gtest/gtest.h>

#include "jconv5_test_support.h"

namespace tallyo::jconv5 {
namespace {

// One row: a value offered to a type, whether it fits, and the bytes expected in the record. For a
// refused value, stored is left empty and isn't compared with the output.
struct ValueCase {
  FieldType type;
  std::string_view value;
  bool fits;
  std::string_view stored;
};

// Names the type beside the escaped value, because the same text can occur under several types:
// "0" is an integer, a float and a boolean here.
void PrintTo(const ValueCase& c, std::ostream* out) {
  *out << FieldTypeName(c.type) << " \"" << tallyo::testing::Readable(c.value) << "\"";
}

class FieldValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(FieldValueTest, AcceptsAndStoresAsWrittenOrRefuses) {
  const ValueCase& c = GetParam();
  // Text already in the string shows that AppendStoredValue adds to it instead of replacing it. On
  // refusal the string must still be exactly "kept:", so a caller building a record is not left
  // with half a value.
  std::string out = "kept:";
  EXPECT_EQ(AppendStoredValue(c.type, c.value, out), c.fits);
  EXPECT_EQ(out, c.fits ? "kept:" + std::string(c.stored) : "kept:");
  EXPECT_EQ(FitsType(c.type, c.value), c.fits);
  // The call below passes no size, so this buffer must be larger than the longest stored value in
  // the table. A much longer row needs a larger buffer.
  char buffer[64] = {};
  char* const end = WriteStoredValue(c.type, c.value, buffer);
  // The returned pointer marks the end of the written bytes, and null means refusal. A mismatch
  // stops the test before the pointer is used.
  ASSERT_EQ(end != nullptr, c.fits);
  if (end != nullptr) {
    // The length comes from the end pointer, not from a terminating zero, so stray extra bytes
    // would show up as a difference.
    EXPECT_EQ(std::string_view(buffer, static_cast<std::size_t>(end - buffer)), c.stored);
  }
}

// Short aliases keep a table row to one line.
constexpr auto S = FieldType::kString, I = FieldType::kInteger, F = FieldType::kFloat,
               B = FieldType::kBoolean, D = FieldType::kDate, T = FieldType::kTime;

// Integers must fit 32 signed bits: 2147483647 passes and 2147483648 fails, while leading zeros
// don't count against the range. The characters '/' and ':' stand just before '0' and just after
// '9' in ASCII, so they catch a digit test that is off by one. Floats need a digit before or after
// the point and one after the exponent letter. Boolean words match in whatever case and are
// rewritten, yEs becoming 1; accepted values of the other types stay as written. In 1900 February
// has 28 days, since 1900 divides by 100 but not by 400; 2000 has 29.
INSTANTIATE_TEST_SUITE_P(
    Values, FieldValueTest,
    ::testing::Values(
        // Every type takes an empty value.
        ValueCase{S, "", true, ""}, ValueCase{I, "", true, ""}, ValueCase{F, "", true, ""},
        ValueCase{B, "", true, ""}, ValueCase{D, "", true, ""}, ValueCase{T, "", true, ""},
        ValueCase{S, " any, text ", true, " any, text "},
        // Integers as written.
        ValueCase{I, "12", true, "12"}, ValueCase{I, "007", true, "007"},
        ValueCase{I, "+5", true, "+5"}, ValueCase{I, "+007", true, "+007"},
        ValueCase{I, "-0", true, "-0"}, ValueCase{I, "0", true, "0"},
        ValueCase{I, "-5", true, "-5"}, ValueCase{I, "999999999", true, "999999999"},
        ValueCase{I, "-0012", true, "-0012"}, ValueCase{I, "2147483647", true, "2147483647"},
        ValueCase{I, "-2147483648", true, "-2147483648"},
        ValueCase{I, "00000000000000000042", true, "00000000000000000042"},
        ValueCase{I, "2147483648", false, ""}, ValueCase{I, "-2147483649", false, ""},
        ValueCase{I, "12x", false, ""}, ValueCase{I, " 12", false, ""},
        ValueCase{I, "12 ", false, ""}, ValueCase{I, "-", false, ""}, ValueCase{I, "+", false, ""},
        ValueCase{I, "1.0", false, ""}, ValueCase{I, "1e3", false, ""},
        ValueCase{I, "12345678:", false, ""}, ValueCase{I, "1234/", false, ""},
        ValueCase{I, "9\xC2\xB2", false, ""},
        // Floats as spreadsheets write them, as written.
        ValueCase{F, "3.50", true, "3.50"}, ValueCase{F, "1.5E+3", true, "1.5E+3"},
        ValueCase{F, "1e3", true, "1e3"}, ValueCase{F, "-2.5E-07", true, "-2.5E-07"},
        ValueCase{F, ".5", true, ".5"}, ValueCase{F, "5.", true, "5."},
        ValueCase{F, "-.5", true, "-.5"}, ValueCase{F, "+0012.3400", true, "+0012.3400"},
        ValueCase{F, "-0.0", true, "-0.0"}, ValueCase{F, "-7", true, "-7"},
        ValueCase{F, "0", true, "0"}, ValueCase{F, "00.5", true, "00.5"},
        ValueCase{F, "12345678.90", true, "12345678.90"}, ValueCase{F, "1E5", true, "1E5"},
        ValueCase{F, ".5e-3", true, ".5e-3"}, ValueCase{F, "5.e2", true, "5.e2"},
        ValueCase{F, "1,5", false, ""}, ValueCase{F, "0x10", false, ""},
        ValueCase{F, "inf", false, ""}, ValueCase{F, "nan", false, ""},
        ValueCase{F, "-inf", false, ""}, ValueCase{F, "1 5", false, ""},
        ValueCase{F, " 1.5", false, ""}, ValueCase{F, "1.5 ", false, ""},
        ValueCase{F, "1e", false, ""}, ValueCase{F, "1e+", false, ""},
        ValueCase{F, "1E-", false, ""}, ValueCase{F, "e5", false, ""},
        ValueCase{F, ".e5", false, ""}, ValueCase{F, "1e5.5", false, ""},
        ValueCase{F, "1e 5", false, ""}, ValueCase{F, ".", false, ""}, ValueCase{F, "-", false, ""},
        ValueCase{F, "+.", false, ""}, ValueCase{F, "1.2.3", false, ""},
        ValueCase{F, "1.5:", false, ""}, ValueCase{F, "1/5", false, ""},
        ValueCase{F, "--1", false, ""},
        // Booleans in JFile's form.
        ValueCase{B, "1", true, "1"}, ValueCase{B, "0", true, "0"}, ValueCase{B, "TRUE", true, "1"},
        ValueCase{B, "yEs", true, "1"}, ValueCase{B, "False", true, "0"},
        ValueCase{B, "no", true, "0"}, ValueCase{B, "2", false, ""}, ValueCase{B, "y", false, ""},
        ValueCase{B, "10", false, ""}, ValueCase{B, " yes", false, ""},
        // Dates and times as written.
        ValueCase{D, "2023-01-31", true, "2023-01-31"},
        ValueCase{D, "2024-02-29", true, "2024-02-29"},
        ValueCase{D, "2000-02-29", true, "2000-02-29"},
        ValueCase{D, "9999-12-31", true, "9999-12-31"}, ValueCase{D, "1900-02-29", false, ""},
        ValueCase{D, "2023-02-29", false, ""}, ValueCase{D, "2023-02-30", false, ""},
        ValueCase{D, "2023-04-31", false, ""}, ValueCase{D, "2023-13-01", false, ""},
        ValueCase{D, "2023-00-10", false, ""}, ValueCase{D, "0000-01-01", false, ""},
        ValueCase{D, "2023-1-5", false, ""}, ValueCase{D, "2023/01/05", false, ""},
        ValueCase{D, "20x3-01-01", false, ""}, ValueCase{D, "2023-0a-01", false, ""},
        ValueCase{D, "2023-01-3a", false, ""}, ValueCase{D, "2023:01-01", false, ""},
        ValueCase{D, "2023-01:01", false, ""}, ValueCase{D, "2023-12-00", false, ""},
        ValueCase{T, "00:00", true, "00:00"}, ValueCase{T, "23:59:59", true, "23:59:59"},
        ValueCase{T, "24:00", false, ""}, ValueCase{T, "12:60", false, ""},
        ValueCase{T, "12:30:60", false, ""}, ValueCase{T, "9:30", false, ""},
        ValueCase{T, "12:30:5", false, ""}, ValueCase{T, "12-30", false, ""},
        ValueCase{T, "12:3a", false, ""}, ValueCase{T, "1a:30", false, ""},
        ValueCase{T, "12:30:5a", false, ""}, ValueCase{T, "12:30-59", false, ""},
        ValueCase{T, "12:30:", false, ""}));

}  // namespace
}  // namespace tallyo::jconv5
