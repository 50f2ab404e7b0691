#include "text_encoding.h"

#include <algorithm>
#include <cstdint>

#include "cp1252_codec.h"

namespace tallyo::jconv5 {
namespace {

std::uint8_t Byte(std::string_view text, std::size_t at) {
  return static_cast<std::uint8_t>(text[at]);
}

// How one East Asian encoding reads a text: its characters beyond ASCII,
// those of two bytes both above ASCII, the bytes above ASCII they cover,
// and the bytes it cannot read.
struct Reading {
  std::size_t characters = 0;
  std::size_t pairs = 0;
  std::size_t covered = 0;
  std::size_t faults = 0;

  void Add(std::size_t highBytes) {
    ++characters;
    pairs += highBytes == 2;
    covered += highBytes;
  }
};

bool InRange(std::uint8_t b, std::uint8_t low, std::uint8_t high) {
  return b >= low && b <= high;
}

Reading ReadAsShiftJis(std::string_view text) {
  Reading reading;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t b = Byte(text, i);
    if (b < 0x80) {
      continue;
    }
    if (InRange(b, 0xA1, 0xDF)) {
      reading.Add(1);  // a half-width katakana
      continue;
    }
    const bool lead = InRange(b, 0x81, 0x9F) || InRange(b, 0xE0, 0xFC);
    const std::uint8_t next = i + 1 < text.size() ? Byte(text, i + 1) : 0;
    if (lead && (InRange(next, 0x40, 0x7E) || InRange(next, 0x80, 0xFC))) {
      reading.Add(next >= 0x80 ? 2 : 1);
      ++i;
    } else {
      ++reading.faults;
    }
  }
  return reading;
}

Reading ReadAsEucJp(std::string_view text) {
  Reading reading;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t b = Byte(text, i);
    if (b < 0x80) {
      continue;
    }
    const std::uint8_t next = i + 1 < text.size() ? Byte(text, i + 1) : 0;
    if ((InRange(b, 0xA1, 0xFE) || b == 0x8E) && InRange(next, 0xA1, 0xFE)) {
      reading.Add(2);
      ++i;
    } else {
      ++reading.faults;
    }
  }
  return reading;
}

Reading ReadAsGb18030(std::string_view text) {
  Reading reading;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t b = Byte(text, i);
    if (b < 0x80) {
      continue;
    }
    const std::uint8_t next = i + 1 < text.size() ? Byte(text, i + 1) : 0;
    if (InRange(b, 0x81, 0xFE) && (InRange(next, 0x40, 0x7E) || InRange(next, 0x80, 0xFE))) {
      reading.Add(next >= 0x80 ? 2 : 1);
      ++i;
    } else if (InRange(b, 0x81, 0xFE) && InRange(next, 0x30, 0x39) && i + 3 < text.size() &&
               InRange(Byte(text, i + 2), 0x81, 0xFE) && InRange(Byte(text, i + 3), 0x30, 0x39)) {
      reading.Add(2);  // a four-byte character, two of its bytes above ASCII
      i += 3;
    } else {
      ++reading.faults;
    }
  }
  return reading;
}

}  // namespace

Utf16Mark Utf16MarkOf(std::string_view bytes) {
  if (bytes.substr(0, 2) == "\xFF\xFE") {
    return Utf16Mark::kLittleEndian;
  }
  if (bytes.substr(0, 2) == "\xFE\xFF") {
    return Utf16Mark::kBigEndian;
  }
  return Utf16Mark::kNone;
}

bool AppendUtf16AsUtf8(std::string_view utf16, bool bigEndian, std::string& utf8, ErrorLog& log) {
  // The byte-order mark's two bytes come before, for the byte positions.
  constexpr std::size_t kMarkBytes = 2;
  utf8.reserve(utf8.size() + utf16.size() + utf16.size() / 2);
  const auto unit = [&](std::size_t at) -> char32_t {
    const std::uint8_t a = Byte(utf16, at), b = Byte(utf16, at + 1);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  const std::size_t size = utf16.size();
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const char32_t u = unit(i);
    if (u < 0x80) {
      utf8 += static_cast<char>(u);
      continue;
    }
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < size) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), utf8);
        i += 2;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) {
      log.Add("the file is UTF-16, but byte " + std::to_string(kMarkBytes + i + 1) +
              " starts half of a character without its other half");
      return false;
    }
    AppendUtf8(u, utf8);
  }
  if (size % 2 != 0) {
    log.Add("the file is UTF-16, but ends in half a character (an odd number of bytes)");
    return false;
  }
  return true;
}

bool LooksLikeUtf16WithoutMark(std::string_view bytes) {
  const std::size_t pairs = std::min<std::size_t>(bytes.size(), 1024) / 2;
  if (pairs < 2) {
    return false;
  }
  std::size_t evenNuls = 0, oddNuls = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    evenNuls += bytes[2 * i] == '\0';
    oddNuls += bytes[2 * i + 1] == '\0';
  }
  // Nearly every pair, and its other byte seldom NUL.
  const auto most = [&](std::size_t nuls, std::size_t others) {
    return nuls * 10 >= pairs * 9 && others * 10 < pairs;
  };
  return most(oddNuls, evenNuls) || most(evenNuls, oddNuls);
}

std::string_view LikelyEastAsianEncoding(std::string_view text) {
  std::size_t high = 0;
  for (const char c : text) {
    high += static_cast<std::uint8_t>(c) >= 0x80;
  }
  // Enough pairs of bytes above ASCII to tell, which Western text seldom
  // has side by side; nearly every byte above ASCII in a character; and
  // hardly a byte the encoding cannot read. A Western text read so has its
  // accented letters as the first byte of a character whose second is
  // ASCII, and a fault at each one that ends a word.
  const auto fits = [&](const Reading& reading) {
    return reading.pairs >= 8 && reading.faults * 50 <= reading.characters &&
           reading.covered * 10 >= high * 8 && reading.pairs * 2 * 10 >= high * 4;
  };
  if (high < 16) {
    return {};
  }
  if (fits(ReadAsEucJp(text))) {
    return "EUC-JP";
  }
  if (fits(ReadAsShiftJis(text))) {
    return "Shift-JIS";
  }
  if (fits(ReadAsGb18030(text))) {
    return "GB18030";
  }
  return {};
}

}  // namespace tallyo::jconv5
