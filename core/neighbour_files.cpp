/*
 * Derives names from a path: its kind by extension, the counterpart a conversion writes, a free
 * name for a copy, a Palm name and the holding folder. CutPath splits the path, and the parts are
 * joined again with the piece in question changed. The disk is not consulted here: the caller's
 * callback says whether a name is in use, and CopyDestination adds the table's own destinations to
 * that test before passing it to FirstFreeName.
 */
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
    // The cast matters: tolower is undefined for a negative char other than EOF, which a byte
    // above 127 can be.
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
  // A bare ".csv" is all extension with no base name, so it counts as Other.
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

std::string FirstFreeName(std::string_view path, PathStyle style, const NameTaken& taken) {
  const PathParts parts = CutPath(path, style);
  const bool isCsv = KindOfSourceFile(path, style) == SourceFileKind::Csv;
  const auto free = [&](const std::string& candidate) {
    // For a CSV both names must be free: "a.csv" is passed over when "a.ifo" is taken.
    return !taken(candidate) && !(isCsv && taken(WithExtension(candidate, style, ".ifo")));
  };
  std::string candidate(path);
  // The number is added to the original base name each time, so "a (2).csv" leads to "a (2)
  // (2).csv", not "a (3).csv". The path itself counts as the first try, which makes "(9999)" the
  // last.
  for (int number = 2; !free(candidate); ++number) {
    if (number > kMaxFreeNameTries) {
      return std::string();
    }
    candidate = parts.drive + parts.directory + parts.baseName + " (" + std::to_string(number) +
                ")" + parts.extension;
  }
  return candidate;
}

std::optional<std::string> CopyDestination(const ProjectTable& table, int row, PathStyle style,
                                           const NameTaken& taken) {
  if (row < 1 || row >= table.RowCount()) {
    return std::nullopt;
  }
  const std::string_view kind = table.Cells(colKind, row);
  const std::string_view destination = table.Cells(colDest, row);
  // An empty base name also catches a destination that ends in a separator or in "..".
  const bool namesNoFile = destination.find_first_not_of(' ') == std::string_view::npos ||
                           CutPath(destination, style).baseName.empty();
  if ((kind != pkCsvToPdb && kind != pkPdbToCsv) || namesNoFile) {
    return std::nullopt;
  }
  const auto inUse = [&](const std::string& path) {
    // The copied row is included, so its own destination always counts as taken: "out.pdb" gives
    // "out (2).pdb" at the earliest.
    for (int r = 1; r < table.RowCount(); ++r) {
      if (table.Cells(colDest, r) == path) {
        return true;
      }
    }
    return taken(path);
  };
  return FirstFreeName(destination, style, inUse);
}

std::string ProposedPalmName(std::string_view path, PathStyle style, std::size_t limit) {
  const std::string baseName = CutPath(path, style).baseName;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < baseName.size(); ++i) {
    if (!IsContinuationByte(baseName[i])) {
      // Cutting only where the next character starts keeps the last one whole: "aéb" with limit 2
      // keeps three bytes, "aé".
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
  // "C:a.csv" has a drive but no directory, so the answer is empty, not "C:".
  if (folder.empty()) {
    return std::string();
  }
  return parts.drive + folder;
}

}  // namespace tallyo
