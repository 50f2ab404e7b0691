// Word-at-a-time byte searches and copies for the hot loops: most CSV values
// and database values are a few bytes long, so a call of memchr or memcpy per
// value costs more than it saves, while a byte loop costs a branch per byte.
// These handle eight bytes at once and fall back to a byte loop for the tail.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tallyo::jconv5::scan {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
inline constexpr std::uint64_t kHigh = 0x8080808080808080ull;

inline std::uint64_t Load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The high bit of each byte of word that is zero, and no other bit.
inline std::uint64_t ZeroBytes(std::uint64_t word) {
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

inline std::uint32_t Load4(const char* p) {
  std::uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Reverses the bytes of a word; compilers turn this into one instruction.
inline constexpr std::uint64_t ByteSwap(std::uint64_t w) {
  w = ((w & 0x00FF00FF00FF00FFull) << 8) | ((w >> 8) & 0x00FF00FF00FF00FFull);
  w = ((w & 0x0000FFFF0000FFFFull) << 16) | ((w >> 16) & 0x0000FFFF0000FFFFull);
  return (w << 32) | (w >> 32);
}

// Eight bytes with the first in memory as the lowest byte of the word, on
// every machine, so that bit tricks on byte positions need no second form.
inline std::uint64_t LoadLittle8(const char* p) {
  const std::uint64_t word = Load8(p);
  if constexpr (std::endian::native == std::endian::little) {
    return word;
  } else {
    return ByteSwap(word);
  }
}

// Up to eight bytes, the first in memory lowest, the bytes after size set to
// fill. Reads only [p, p + size): two overlapping loads or three single
// bytes, with no loop and no call.
inline std::uint64_t LoadLittlePadded(const char* p, std::size_t size, char fill) {
  std::uint64_t word;
  if (size >= 4) {
    std::uint64_t head = Load4(p), tail = Load4(p + size - 4);
    if constexpr (std::endian::native != std::endian::little) {
      head = ByteSwap(head) >> 32;
      tail = ByteSwap(tail) >> 32;
    }
    word = head | tail << (8 * (size - 4));
  } else if (size > 0) {
    word = static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) |
           static_cast<std::uint64_t>(static_cast<unsigned char>(p[size / 2])) << (8 * (size / 2)) |
           static_cast<std::uint64_t>(static_cast<unsigned char>(p[size - 1])) << (8 * (size - 1));
  } else {
    word = 0;
  }
  // Two shifts, since one by 64 bits (size 8) is undefined.
  const std::uint64_t fillWord = kOnes * static_cast<unsigned char>(fill);
  return word | ((fillWord << (4 * size)) << (4 * size));
}

// The high bit of each byte of word that is not an ASCII digit, and no other bit.
inline std::uint64_t NonDigitBytes(std::uint64_t word) {
  const std::uint64_t low = word & kLow7;  // sums below stay within their byte
  return (word | (low + kOnes * (0x80 - '9' - 1)) | ~(low + kOnes * (0x80 - '0'))) & kHigh;
}

// True when every byte in [p, p + size) is an ASCII digit.
inline bool AllDigits(const char* p, std::size_t size) {
  if (size <= 8) {
    return NonDigitBytes(LoadLittlePadded(p, size, '0')) == 0;
  }
  const char* const end = p + size;
  std::uint64_t marked = 0;
  for (; end - p > 8; p += 8) {
    marked |= NonDigitBytes(Load8(p));
  }
  return (marked | NonDigitBytes(Load8(end - 8))) == 0;
}

// True when every byte in [p, p + size) is ASCII (below 0x80).
inline bool AllAscii(const char* p, std::size_t size) {
  const char* end = p + size;
  std::uint64_t high = 0;
  for (; end - p >= 8; p += 8) {
    high |= Load8(p);
  }
  for (; p != end; ++p) {
    high |= static_cast<unsigned char>(*p);
  }
  return (high & kHigh) == 0;
}

// True when every byte in [p, p + size) is ASCII and none is NUL.
inline bool AllAsciiWithoutNul(const char* p, std::size_t size) {
  const char* end = p + size;
  // A byte that is 0 or 0x80 and above sets its high bit in (word - 1) | word;
  // a borrow into a higher byte only follows a zero byte, already marked.
  std::uint64_t marked = 0;
  for (; end - p >= 8; p += 8) {
    const std::uint64_t word = Load8(p);
    marked |= (word - kOnes) | word;
  }
  for (; p != end; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    marked |= static_cast<unsigned char>(c - 1) | c;  // the same test, one byte
  }
  return (marked & kHigh) == 0;
}

// Copies size bytes from in to out and returns the end of the copy. Short
// copies use two overlapping loads and stores, with no call and no loop.
inline char* CopyBytes(char* out, const char* in, std::size_t size) {
  if (size >= 8) {
    if (size > 16) {
      std::memcpy(out, in, size);
    } else {
      const std::uint64_t head = Load8(in), tail = Load8(in + size - 8);
      std::memcpy(out, &head, 8);
      std::memcpy(out + size - 8, &tail, 8);
    }
  } else if (size >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, in, 4);
    std::memcpy(&tail, in + size - 4, 4);
    std::memcpy(out, &head, 4);
    std::memcpy(out + size - 4, &tail, 4);
  } else if (size > 0) {
    out[0] = in[0];
    out[size / 2] = in[size / 2];
    out[size - 1] = in[size - 1];
  }
  return out + size;
}

// True when a byte in [p, p + size) is NUL.
inline bool HasNul(const char* p, std::size_t size) {
  if (size <= 8) {
    return ZeroBytes(LoadLittlePadded(p, size, '\x01')) != 0;
  }
  if (size <= 16) {
    return (ZeroBytes(Load8(p)) | ZeroBytes(Load8(p + size - 8))) != 0;
  }
  return std::memchr(p, '\0', size) != nullptr;
}

// The bytes that make a CSV value need quotes: a comma, a double quote, a CR
// or a LF, marked in a word.
inline std::uint64_t CsvSpecialBytes(std::uint64_t word) {
  return ZeroBytes(word ^ (kOnes * ',')) | ZeroBytes(word ^ (kOnes * '"')) |
         ZeroBytes(word ^ (kOnes * '\r')) | ZeroBytes(word ^ (kOnes * '\n'));
}

// True when a byte in [p, p + size) is a comma, a double quote, a CR or a LF,
// the bytes that make a CSV value need quotes.
inline bool HasCsvSpecial(const char* p, std::size_t size) {
  if (size <= 8) {
    return CsvSpecialBytes(LoadLittlePadded(p, size, '\0')) != 0;  // NUL is none of them
  }
  const char* const end = p + size;
  std::uint64_t marked = 0;
  for (; end - p > 8; p += 8) {
    marked |= CsvSpecialBytes(Load8(p));
  }
  return (marked | CsvSpecialBytes(Load8(end - 8))) != 0;
}

// What a value's bytes hold, from one scan: bytes above ASCII, and bytes that
// make it need quotes in CSV.
struct CsvTextKind {
  bool aboveAscii;
  bool special;
};

inline CsvTextKind KindOfCsvText(const char* p, std::size_t size) {
  std::uint64_t high = 0, marked = 0;
  if (size <= 8) {
    const std::uint64_t word = LoadLittlePadded(p, size, '\0');
    high = word;
    marked = CsvSpecialBytes(word);
  } else {
    const char* const end = p + size;
    for (; end - p > 8; p += 8) {
      const std::uint64_t word = Load8(p);
      high |= word;
      marked |= CsvSpecialBytes(word);
    }
    const std::uint64_t last = Load8(end - 8);
    high |= last;
    marked |= CsvSpecialBytes(last);
  }
  return {(high & kHigh) != 0, marked != 0};
}

// AllAscii for values of any length, short ones from one padded word.
inline bool AllAsciiShort(const char* p, std::size_t size) {
  if (size <= 8) {
    return (LoadLittlePadded(p, size, '\0') & kHigh) == 0;
  }
  return AllAscii(p, size);
}

// True when every byte in [p, p + size), at most 16 of them, is ASCII and
// none is NUL: text that is the same in UTF-8 and Windows-1252. Decided in
// registers from one or two words.
[[gnu::always_inline]] inline bool IsShortAsciiText(const char* p, std::size_t size) {
  std::uint64_t marked;  // the test of AllAsciiWithoutNul
  if (size <= 8) {
    const std::uint64_t word = LoadLittlePadded(p, size, 'A');
    marked = (word - kOnes) | word;
  } else {
    const std::uint64_t head = Load8(p), tail = Load8(p + size - 8);
    marked = (head - kOnes) | head | (tail - kOnes) | tail;
  }
  return (marked & kHigh) == 0;
}

}  // namespace tallyo::jconv5::scan
