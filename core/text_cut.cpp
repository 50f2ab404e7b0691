#include "core/text_cut.h"

namespace tallyo {

namespace {

// The length in bytes of the character starting at p: a well-formed UTF-8
// sequence of two to four bytes is one character; any other byte is one
// character by itself.
std::size_t CharacterBytes(const unsigned char* p, std::size_t available) {
  const unsigned char lead = p[0];
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead == 0xE0) {
    length = 3;
    low = 0xA0;  // no overlong forms
  } else if (lead == 0xED) {
    length = 3;
    high = 0x9F;  // no surrogates
  } else if (lead >= 0xE1 && lead <= 0xEF) {
    length = 3;
  } else if (lead == 0xF0) {
    length = 4;
    low = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    length = 4;
  } else if (lead == 0xF4) {
    length = 4;
    high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 1;
  }
  if (available < length || p[1] < low || p[1] > high) {
    return 1;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (p[i] < 0x80 || p[i] > 0xBF) {
      return 1;
    }
  }
  return length;
}

}  // namespace

std::string_view CutView(std::string_view text, std::size_t count) {
  // A character is at least one byte, so a short text is whole.
  if (text.size() <= count) {
    return text;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t at = 0;
  for (std::size_t characters = 0; characters < count && at < text.size(); ++characters) {
    at += CharacterBytes(bytes + at, text.size() - at);
  }
  return text.substr(0, at);
}

}  // namespace tallyo
