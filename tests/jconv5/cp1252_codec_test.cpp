/*
 * Holds the conversions between Windows-1252 and UTF-8 against the system's iconv, so that a slip
 * in the code's own tables cannot hide in a test that copies them. On systems with that reference,
 * each byte is decoded and each character up to U+2FFF is encoded, the latter by both encoders,
 * and result and message must match what iconv accepts or refuses. The remaining tests need no
 * reference and run everywhere: they fix what is left in the output and the log when a character
 * has no place in the code page or the UTF-8 is malformed.
 */
#include "jconv5/cp1252_codec.h"

#ifndef _WIN32
#include <iconv.h>
#endif

#include <gtest/gtest.h>

namespace tallyo::jconv5 {
namespace {

#ifndef _WIN32  // glibc's iconv is the reference table; Windows has none like it.
// The system's iconv is the reference: an independent Windows-1252 table.
std::optional<std::string> ConvertWithIconv(const char* to, const char* from,
                                            std::string_view text) {
  iconv_t cd = iconv_open(to, from);
  // A missing converter throws instead of returning nothing, because nothing means "no such
  // character" to the callers and would be compared as a real answer.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error("iconv_open failed");
  }
  // Sixteen bytes are ample, since the callers convert one byte or one character at a time.
  std::string in(text), out(16, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  // Closed before the result is looked at, so both ways out release the converter.
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  // iconv has lowered outLeft by the bytes it wrote. For the euro sign it falls from 16 to 13, and
  // the string is cut to 3.
  out.resize(out.size() - outLeft);
  return out;
}

// Covers up to U+FFFF, with no four-byte form, which is enough for callers that stop at U+2FFF.
// U+20AC gives 0xE2, 0x82, 0xAC.
std::string Utf8Of(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// A byte the reference refuses must leave the output empty and log its value as two hex digits,
// the high half first: 0x81 gives kHex[8] and kHex[1].
TEST(Cp1252CodecTest, EveryByteDecodesAsTheReferenceTableSays) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const auto expected = ConvertWithIconv("UTF-8", "WINDOWS-1252", byte);
    std::string utf8;
    ErrorLog log;
    const bool converted = AppendCp1252AsUtf8(byte, utf8, "where: ", log);
    if (expected) {
      EXPECT_TRUE(converted) << "byte " << b;
      EXPECT_EQ(utf8, *expected) << "byte " << b;
      EXPECT_TRUE(log.Empty()) << "byte " << b;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      EXPECT_FALSE(converted) << "byte " << b;
      EXPECT_EQ(utf8, "") << "byte " << b;
      EXPECT_EQ(log.Kept(),
                std::vector<std::string>{std::string("where: byte 0x") + kHex[b >> 4] +
                                         kHex[b & 0xF] + " is no character in Windows-1252"});
    }
  }
}

TEST(Cp1252CodecTest, EveryCharacterUpToU2FFFEncodesAsTheReferenceTableSays) {
  for (char32_t cp = 1; cp < 0x3000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      continue;
    }
    const std::string utf8 = Utf8Of(cp);
    const auto expected = ConvertWithIconv("WINDOWS-1252", "UTF-8", utf8);
    std::string out;
    ErrorLog log;
    const bool encoded = AppendUtf8AsCp1252(utf8, out, "", log);
    // The writer of the records, with its own tables, agrees.
    char written[8];
    const char* const end = WriteUtf8AsCp1252(utf8, written);
    // A null end means refusal and is turned into an empty optional, so that one comparison covers
    // both the refusal and the bytes written.
    EXPECT_EQ(end == nullptr ? std::optional<std::string>()
                             : std::string(written, static_cast<std::size_t>(end - written)),
              expected)
        << std::hex << static_cast<unsigned>(cp);
    if (expected) {
      ASSERT_TRUE(encoded) << std::hex << static_cast<unsigned>(cp);
      EXPECT_EQ(out, *expected) << std::hex << static_cast<unsigned>(cp);
    } else {
      ASSERT_FALSE(encoded) << std::hex << static_cast<unsigned>(cp);
      EXPECT_EQ(log.Kept(),
                std::vector<std::string>{"character \"" + utf8 + "\" (" + CodePointName(cp) +
                                         ") is not in Windows-1252"});
    }
  }
}

#endif

TEST(Cp1252CodecTest, ReportsWhereACharacterOutsideTheCodePageStands) {
  std::string out;
  ErrorLog log;
  EXPECT_FALSE(AppendUtf8AsCp1252("ab\xCE\xA9z", out, "line 2: ", log));  // "abΩz"
  // The bytes before the character are encoded; the character's two bytes
  // and its code point are named.
  EXPECT_EQ(out, "ab");
  EXPECT_EQ(log.Kept(), std::vector<std::string>{"line 2: character \"\xCE\xA9\" (U+03A9) is not "
                                                 "in Windows-1252"});
  // Code points are named with at least four digits, as U+03A9, and with more where they need
  // them.
  EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
}

// Each offset is the index of the first byte of the faulty sequence, not of the byte that gives it
// away: "ok" followed by a cut three-byte form has offset 2. The bytes before it are ASCII, the
// same in both encodings, so the input's own prefix serves as the expected output.
TEST(Cp1252CodecTest, RefusesMalformedUtf8) {
  struct Case {
    const char* what;
    std::string_view text;
    std::size_t offset;
  };
  const Case cases[] = {
      {"lone continuation byte", "a\x80", 1},
      {"overlong NUL", "\xC0\x80", 0},
      {"overlong three-byte form", "\xE0\x80\xAF", 0},
      {"surrogate", "x\xED\xA0\x80", 1},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"cut short", "ok\xE2\x82", 2},
      {"byte FF", "\xFF", 0},
  };
  for (const Case& c : cases) {
    std::string out;
    ErrorLog log;
    EXPECT_FALSE(AppendUtf8AsCp1252(c.text, out, "", log)) << c.what;
    EXPECT_EQ(log.Kept(), std::vector<std::string>{"the value is not valid UTF-8"}) << c.what;
    // What stands before the fault is encoded, and nothing from it on.
    EXPECT_EQ(out, c.text.substr(0, c.offset)) << c.what;
    EXPECT_FALSE(IsValidUtf8(c.text)) << c.what;
  }
  // Validity is a matter of form alone: the four-byte character passes although Windows-1252 has
  // no place for it.
  EXPECT_TRUE(IsValidUtf8("plain \xE2\x82\xAC \xF0\x9F\x98\x80"));
}

}  // namespace
}  // namespace tallyo::jconv5
