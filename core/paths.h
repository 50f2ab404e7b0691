#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tallyo {

// Paths the path operations handle, and the longest result they give, in bytes.
inline constexpr std::size_t kMaxPathBytes = 255;

// A path cut into drive, directory, base name and extension; joined in this
// order they give the path back. Both '\' and '/' separate; "X:" is a drive.
struct PathParts {
  std::string drive;
  std::string directory;
  std::string baseName;
  std::string extension;
};
PathParts CutPath(std::string_view path);

struct SplitPathResult {
  std::string directoryPart;  // drive and directory, ending in the last separator
  std::string fileNamePart;   // base name and extension
};
// Throws PathTooLongError for a path over kMaxPathBytes.
SplitPathResult SplitPath(std::string_view path);

// The path with its extension replaced by ".ifo". Throws PathTooLongError for
// a path or a result over kMaxPathBytes.
std::string IfoPathFor(std::string_view path);

}  // namespace tallyo
