#pragma once

#include <string>
#include <string_view>

#include "core/path_style.h"

namespace tallyo {

// A path cut into drive, directory, base name and extension; joined in this
// order they give the path back. The style says what separates and whether
// "X:" is a drive: on Windows both '\' and '/' separate, on POSIX only '/'.
struct PathParts {
  std::string drive;
  std::string directory;
  std::string baseName;
  std::string extension;
};
PathParts CutPath(std::string_view path, PathStyle style);

struct SplitPathResult {
  std::string directoryPart;  // drive and directory, ending in the last separator
  std::string fileNamePart;   // base name and extension
};
// Throws PathTooLongError for a path over the style's maxPathBytes.
SplitPathResult SplitPath(std::string_view path, PathStyle style);

// The path with its extension replaced by ".ifo". Throws PathTooLongError for
// a path or a result over the style's maxPathBytes.
std::string IfoPathFor(std::string_view path, PathStyle style);

}  // namespace tallyo
