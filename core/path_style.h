#pragma once

#include <cstddef>

namespace tallyo {

// How the running platform writes and reads paths.
struct PathStyle {
  char separator;   // the one the program writes: '\\' on Windows, '/' on POSIX
  bool driveColon;  // whether "X:" at the start of a path is a drive
  // The longest path, in bytes, that the path operations take or give.
  std::size_t maxPathBytes;

  // A forward slash separates everywhere; a backslash only where it is the
  // separator, and is an ordinary file-name character elsewhere.
  constexpr bool IsSeparator(char c) const { return c == '/' || c == separator; }
};

// Both separators, drives, and paths of at most 255 bytes.
inline constexpr PathStyle kWindowsPaths{'\\', true, 255};
// Only '/' separates and there are no drives. The bound is the system's
// PATH_MAX less its terminating NUL (4096 on Linux); the platform gives its
// own value.
inline constexpr PathStyle kPosixPaths{'/', false, 4095};

}  // namespace tallyo
