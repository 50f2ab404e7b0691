#include "cp1252_codec.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "byte_scan.h"

namespace tallyo::jconv5 {
namespace {

// The characters of bytes 0x80 to 0x9F; 0 marks the five unassigned bytes.
// Every other byte stands for the code point of the same value.
constexpr std::array<char32_t, 32> kHighCharacters = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

// Byte of a code point in Windows-1252, or -1 when it has none.
int Cp1252Byte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    return static_cast<int>(cp);
  }
  if (cp < 0x100) {
    return -1;  // C1 controls have no byte of their own
  }
  for (std::size_t i = 0; i < kHighCharacters.size(); ++i) {
    if (kHighCharacters[i] == cp) {
      return static_cast<int>(0x80 + i);
    }
  }
  return -1;
}

// Decodes one UTF-8 sequence starting at text[pos] (a byte >= 0x80). Returns
// its length, or 0 when it is malformed.
std::size_t DecodeSequence(std::string_view text, std::size_t pos, char32_t& cp) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(pos);
  std::size_t length;
  std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) {
      low = 0xA0;  // overlong
    }
    if (lead == 0xED) {
      high = 0x9F;  // surrogates
    }
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) {
      low = 0x90;  // overlong
    }
    if (lead == 0xF4) {
      high = 0x8F;  // above U+10FFFF
    }
  } else {
    return 0;
  }
  if (text.size() - pos < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t b = byte(pos + i);
    const std::uint8_t lo = i == 1 ? low : 0x80;
    const std::uint8_t hi = i == 1 ? high : 0xBF;
    if (b < lo || b > hi) {
      return 0;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  return length;
}

// Length of the run of ASCII bytes at the start of text.
std::size_t AsciiRun(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<std::uint8_t>(text[i]) < 0x80) {
    ++i;
  }
  return i;
}

}  // namespace

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool AppendUtf8AsCp1252(std::string_view utf8, std::string& out, std::string_view where,
                        ErrorLog& log) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t run = AsciiRun(utf8.substr(pos));
    out.append(utf8.data() + pos, run);
    pos += run;
    if (pos == utf8.size()) {
      break;
    }
    char32_t cp = 0;
    const std::size_t length = DecodeSequence(utf8, pos, cp);
    if (length == 0) {
      log.Add(std::string(where) + "the value is not valid UTF-8");
      return false;
    }
    const int b = Cp1252Byte(cp);
    if (b < 0) {
      log.Add(std::string(where) + "character \"" + std::string(utf8.substr(pos, length)) + "\" (" +
              CodePointName(cp) + ") is not in Windows-1252");
      return false;
    }
    out += static_cast<char>(b);
    pos += length;
  }
  return true;
}

namespace {

// The bytes of a word that end a run of plain text: NUL or above ASCII (the
// first marker is exact; a borrow only ever marks bytes after a NUL), and
// with quotes, the double quotes and carriage returns.
[[gnu::always_inline]] inline std::uint64_t TextStops(std::uint64_t word, bool quotes) {
  std::uint64_t stops = ((word - scan::kOnes) | word) & scan::kHigh;
  if (quotes) {
    stops |=
        scan::ZeroBytes(word ^ (scan::kOnes * '"')) | scan::ZeroBytes(word ^ (scan::kOnes * '\r'));
  }
  return stops;
}

// Copies the plain text at in to out, as far as the first byte that stops
// it; returns how many bytes it copied. Full words go a word at a time; the
// last bytes, fewer than eight, are found from one padded load and copied
// exactly, since out may have no room after them.
[[gnu::always_inline]] inline std::size_t CopyPlainRun(const char* in, std::size_t size, char* out,
                                                       bool quotes) {
  std::size_t done = 0;
  while (size - done >= 8) {
    const std::uint64_t stops = TextStops(scan::LoadLittle8(in + done), quotes);
    // The whole word is stored, only its plain bytes counted: the output
    // never runs ahead of the input, so the room is there.
    std::memcpy(out + done, in + done, 8);
    if (stops != 0) {
      return done + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
    }
    done += 8;
  }
  const std::size_t left = size - done;
  if (left == 0) {
    return done;
  }
  // The padding is plain text, so a stop found is one of the bytes.
  const std::uint64_t stops = TextStops(scan::LoadLittlePadded(in + done, left, 'A'), quotes);
  const std::size_t run = stops == 0 ? left : static_cast<std::size_t>(std::countr_zero(stops)) / 8;
  scan::CopyBytes(out + done, in + done, run);
  return done + run;
}

// The one loop of both writers of Windows-1252: runs of plain text copied a
// word at a time, ASCII written as it is (with undouble, a doubled quote as
// one and the CR of CR LF or a lone CR as a line feed), a NUL refused, and each character from 0x80
// on written by high(text, pos, out), which moves pos and out past it or returns false when it
// cannot be stored.
template <class High>
[[gnu::always_inline]] inline char* WriteAsCp1252(std::string_view text, char* out, bool undouble,
                                                  High high) {
  const char* const in = text.data();
  const std::size_t size = text.size();
  std::size_t pos = 0;
  while (pos < size) {
    const std::size_t run = CopyPlainRun(in + pos, size - pos, out, undouble);
    pos += run;
    out += run;
    if (pos == size) {
      break;
    }
    const auto lead = static_cast<std::uint8_t>(in[pos]);
    if (lead < 0x80) {
      if (lead == 0) {
        return nullptr;
      }
      if (undouble && lead == '\r') {
        // A line break inside a value is one line feed, as Palm text has it.
        *out++ = '\n';
        pos += pos + 1 < size && in[pos + 1] == '\n' ? 2 : 1;
        continue;
      }
      *out++ = static_cast<char>(lead);
      // A quote of a value that keeps its doubled quotes always comes twice.
      pos += undouble && lead == '"' && pos + 1 < size ? 2 : 1;
      continue;
    }
    if (!high(text, pos, out)) {
      return nullptr;
    }
  }
  return out;
}

}  // namespace

// The Windows-1252 bytes of U+2000 to U+203F, the punctuation that text
// written in UTF-8 most often holds beyond Latin-1 (dashes, curly quotes,
// the ellipsis), by the last byte of their UTF-8 form E2 80 xx; 0 for none.
constexpr auto kPunctuationBytes = [] {
  std::array<unsigned char, 64> bytes{};
  for (std::size_t i = 0; i < kHighCharacters.size(); ++i) {
    const char32_t cp = kHighCharacters[i];
    if (cp >= 0x2000 && cp < 0x2040) {
      bytes[cp - 0x2000] = static_cast<unsigned char>(0x80 + i);
    }
  }
  return bytes;
}();

char* WriteUtf8AsCp1252(std::string_view utf8, char* out, bool undouble) {
  return WriteAsCp1252(utf8, out, undouble, [](std::string_view text, std::size_t& pos, char*& to) {
    const auto lead = static_cast<std::uint8_t>(text[pos]);
    // Punctuation and the euro sign, three bytes each, from a table.
    if (lead == 0xE2 && text.size() - pos >= 3) {
      const auto second = static_cast<std::uint8_t>(text[pos + 1]);
      const auto third = static_cast<std::uint8_t>(text[pos + 2]);
      if ((third & 0xC0) == 0x80) {
        const unsigned char b = second == 0x80   ? kPunctuationBytes[third & 0x3F]
                                : second == 0x82 ? (third == 0xAC ? 0x80 : 0)
                                                 : 0;
        if (b != 0) {
          *to++ = static_cast<char>(b);
          pos += 3;
          return true;
        }
      }
    }
    // Latin-1 letters, the most common, take two bytes and stand for
    // themselves; every other character goes the long way.
    if ((lead == 0xC2 || lead == 0xC3) && pos + 1 < text.size()) {
      const auto next = static_cast<std::uint8_t>(text[pos + 1]);
      const unsigned cp = (lead & 0x1Fu) << 6 | (next & 0x3Fu);
      if ((next & 0xC0) == 0x80 && cp >= 0xA0) {
        *to++ = static_cast<char>(cp);
        pos += 2;
        return true;
      }
    }
    char32_t cp = 0;
    const std::size_t length = DecodeSequence(text, pos, cp);
    const int b = length == 0 ? -1 : Cp1252Byte(cp);
    if (b < 0) {
      return false;
    }
    *to++ = static_cast<char>(b);
    pos += length;
    return true;
  });
}

char* WriteCp1252Text(std::string_view cp1252, char* out, bool undouble) {
  return WriteAsCp1252(cp1252, out, undouble,
                       [](std::string_view text, std::size_t& pos, char*& to) {
                         const auto b = static_cast<std::uint8_t>(text[pos]);
                         if (b < 0xA0 && kHighCharacters[b - 0x80] == 0) {
                           return false;  // no character in Windows-1252
                         }
                         *to++ = static_cast<char>(b);
                         ++pos;
                         return true;
                       });
}

char* WriteCp1252AsUtf8(std::string_view cp1252, char* out, bool doubleQuotes) {
  const char* const in = cp1252.data();
  const std::size_t size = cp1252.size();
  std::size_t pos = 0;
  while (pos < size) {
    // NULs are copied like any ASCII byte here; the database reader refuses them.
    std::size_t run = 0;
    while (size - pos - run >= 8) {
      const std::uint64_t word = scan::LoadLittle8(in + pos + run);
      std::uint64_t stops = word & scan::kHigh;
      if (doubleQuotes) {
        stops |= scan::ZeroBytes(word ^ (scan::kOnes * '"'));
      }
      std::memcpy(out + run, in + pos + run, 8);
      if (stops != 0) {
        run += static_cast<std::size_t>(std::countr_zero(stops)) / 8;
        break;
      }
      run += 8;
    }
    pos += run;
    out += run;
    if (pos == size) {
      break;
    }
    const auto b = static_cast<std::uint8_t>(in[pos++]);
    if (b < 0x80) {
      *out++ = static_cast<char>(b);
      if (doubleQuotes && b == '"') {
        *out++ = '"';
      }
      continue;
    }
    const char32_t cp = b < 0xA0 ? kHighCharacters[b - 0x80] : b;
    if (cp == 0) {
      return nullptr;
    }
    if (cp < 0x800) {
      *out++ = static_cast<char>(0xC0 | (cp >> 6));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *out++ = static_cast<char>(0xE0 | (cp >> 12));
      *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

bool AppendCp1252AsUtf8(std::string_view cp1252, std::string& out, std::string_view where,
                        ErrorLog& log) {
  std::size_t pos = 0;
  while (pos < cp1252.size()) {
    const std::size_t run = AsciiRun(cp1252.substr(pos));
    out.append(cp1252.data() + pos, run);
    pos += run;
    if (pos == cp1252.size()) {
      break;
    }
    const std::uint8_t b = static_cast<std::uint8_t>(cp1252[pos]);
    const char32_t cp = b < 0xA0 ? kHighCharacters[b - 0x80] : b;
    if (cp == 0) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      log.Add(std::string(where) + "byte 0x" + kHex[b >> 4] + kHex[b & 0xF] +
              " is no character in Windows-1252");
      return false;
    }
    AppendUtf8(cp, out);
    ++pos;
  }
  return true;
}

bool IsValidUtf8(std::string_view text) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t pos = 0;
  while (pos < size) {
    // Most text is ASCII: a word at a time, and straight to its first byte
    // that is not.
    if (size - pos >= 8) {
      const std::uint64_t high = scan::LoadLittle8(data + pos) & scan::kHigh;
      if (high == 0) {
        pos += 8;
        continue;
      }
      pos += static_cast<std::size_t>(std::countr_zero(high)) / 8;
    } else if (static_cast<std::uint8_t>(data[pos]) < 0x80) {
      ++pos;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = DecodeSequence(text, pos, cp);
    if (length == 0) {
      return false;
    }
    pos += length;
  }
  return true;
}

bool IsCp1252Text(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 0x80 && b < 0xA0 && kHighCharacters[b - 0x80] == 0) {
      return false;
    }
  }
  return true;
}

std::string CodePointName(char32_t codePoint) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (char32_t v = codePoint; v != 0 || digits.size() < 4; v >>= 4) {
    digits.insert(digits.begin(), kHex[v & 0xF]);
  }
  return "U+" + digits;
}

}  // namespace tallyo::jconv5
