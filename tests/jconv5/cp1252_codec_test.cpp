#include "cp1252_codec.h"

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
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("iconv_open failed");
  std::string in(text), out(16, '\0');
  char* in_ptr = in.data();
  char* out_ptr = out.data();
  std::size_t in_left = in.size(), out_left = out.size();
  const std::size_t done = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1))
    return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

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

TEST(Cp1252CodecTest, EveryByteDecodesAsTheReferenceTableSays) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const auto expected = ConvertWithIconv("UTF-8", "WINDOWS-1252", byte);
    std::string utf8;
    const std::size_t bad = AppendCp1252AsUtf8(byte, utf8);
    if (expected) {
      EXPECT_EQ(bad, std::string_view::npos) << "byte " << b;
      EXPECT_EQ(utf8, *expected) << "byte " << b;
    } else {
      EXPECT_EQ(bad, 0u) << "byte " << b;
    }
  }
}

TEST(Cp1252CodecTest, EveryCharacterUpToU2FFFEncodesAsTheReferenceTableSays) {
  for (char32_t cp = 1; cp < 0x3000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF)
      continue;
    const std::string utf8 = Utf8Of(cp);
    const auto expected = ConvertWithIconv("WINDOWS-1252", "UTF-8", utf8);
    std::string out;
    const EncodeResult result = AppendUtf8AsCp1252(utf8, out);
    if (expected) {
      ASSERT_EQ(result.status, EncodeStatus::kOk) << std::hex << static_cast<unsigned>(cp);
      EXPECT_EQ(out, *expected) << std::hex << static_cast<unsigned>(cp);
    } else {
      ASSERT_EQ(result.status, EncodeStatus::kNotInCp1252) << std::hex << static_cast<unsigned>(cp);
      EXPECT_EQ(static_cast<unsigned>(result.code_point), static_cast<unsigned>(cp));
    }
  }
}

#endif

TEST(Cp1252CodecTest, ReportsWhereACharacterOutsideTheCodePageStands) {
  std::string out;
  const EncodeResult result = AppendUtf8AsCp1252("ab\xCE\xA9z", out);  // "abΩz"
  EXPECT_EQ(result.status, EncodeStatus::kNotInCp1252);
  EXPECT_EQ(result.offset, 2u);
  EXPECT_EQ(result.length, 2u);
  EXPECT_EQ(CodePointName(result.code_point), "U+03A9");
  EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
}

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
    const EncodeResult result = AppendUtf8AsCp1252(c.text, out);
    EXPECT_EQ(result.status, EncodeStatus::kInvalidUtf8) << c.what;
    EXPECT_EQ(result.offset, c.offset) << c.what;
    EXPECT_FALSE(IsValidUtf8(c.text)) << c.what;
  }
  EXPECT_TRUE(IsValidUtf8("plain \xE2\x82\xAC \xF0\x9F\x98\x80"));
}

}  // namespace
}  // namespace tallyo::jconv5
