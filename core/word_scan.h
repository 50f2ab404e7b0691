#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace tallyo::word_scan {

// Eight bytes at a time: the list file's reader and writer look at every
// byte of every cell, and most bytes are ordinary. Each test sets the high
// bit of every byte that may match. The lowest bit set always marks a byte
// that does match; a bit above it may be set falsely (a borrow from the byte
// below), so only the lowest is taken as it stands. A word without a match
// sets no bit at all.

inline constexpr std::uint64_t kOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kHigh = 0x8080808080808080u;

// Some byte of x is below n (n at most 128).
constexpr std::uint64_t BytesBelow(std::uint64_t x, std::uint64_t n) {
  return (x - kOnes * n) & ~x & kHigh;
}
// Some byte of x is c.
constexpr std::uint64_t BytesEqual(std::uint64_t x, char c) {
  return BytesBelow(x ^ (kOnes * static_cast<unsigned char>(c)), 1);
}

// The eight bytes at p, the first in the lowest place whatever the machine's
// byte order, so that the lowest bit set belongs to the first byte that matches.
inline std::uint64_t Load(const char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  if constexpr (std::endian::native == std::endian::big) {
    x = __builtin_bswap64(x);
  }
  return x;
}

// The index (0 to 7) of the first byte a nonzero mask marks.
inline int FirstMarked(std::uint64_t mask) {
  return std::countr_zero(mask) / 8;
}

}  // namespace tallyo::word_scan
