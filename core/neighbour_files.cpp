#include "core/neighbour_files.h"

#include <cctype>

#include "core/paths.h"

namespace tallyo {

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string WithExtension(std::string_view path, PathStyle style, std::string_view extension) {
  const PathParts parts = CutPath(path, style);
  return parts.drive + parts.directory + parts.baseName + std::string(extension);
}

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

SourceFileKind KindOfSourceFile(std::string_view path, PathStyle style) {
  const PathParts parts = CutPath(path, style);
  if (parts.baseName.empty()) {
    return SourceFileKind::Other;
  }
  if (SameLetters(parts.extension, ".csv")) {
    return SourceFileKind::Csv;
  }
  if (SameLetters(parts.extension, ".pdb")) {
    return SourceFileKind::Pdb;
  }
  return SourceFileKind::Other;
}

std::string ProposedPdbFor(std::string_view csvPath, PathStyle style) {
  return WithExtension(csvPath, style, ".pdb");
}

std::string ProposedCsvFor(std::string_view pdbPath, PathStyle style) {
  return WithExtension(pdbPath, style, ".csv");
}

std::string ProposedPalmName(std::string_view path, PathStyle style, std::size_t limit) {
  const std::string baseName = CutPath(path, style).baseName;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < baseName.size(); ++i) {
    if (!IsContinuationByte(baseName[i])) {
      if (characters == limit) {
        return baseName.substr(0, i);
      }
      ++characters;
    }
  }
  return baseName;
}

std::string FolderOf(std::string_view path, PathStyle style) {
  const PathParts parts = CutPath(path, style);
  std::string folder = parts.directory;
  // A trailing separator goes, except the one that is the root itself.
  while (folder.size() > 1 && style.IsSeparator(folder.back())) {
    folder.pop_back();
  }
  if (folder.empty()) {
    return std::string();
  }
  return parts.drive + folder;
}

}  // namespace tallyo
