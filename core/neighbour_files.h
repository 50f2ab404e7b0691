#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/path_style.h"

namespace tallyo {

// What a file handed to the program (dropped on the window or chosen as a
// source) is, by its extension, whatever its letters' case.
enum class SourceFileKind { Csv, Pdb, Other };
SourceFileKind KindOfSourceFile(std::string_view path, PathStyle style);

// The file a conversion of `source` would write by default: same folder and
// base name, the other kind's extension (".pdb" for a CSV, ".csv" for a PDB).
std::string ProposedPdbFor(std::string_view csvPath, PathStyle style);
std::string ProposedCsvFor(std::string_view pdbPath, PathStyle style);

// The Palm database name proposed for a file: its base name, cut to at most
// `limit` characters. The text is UTF-8; a character is never cut in half.
std::string ProposedPalmName(std::string_view path, PathStyle style, std::size_t limit);

// The folder that holds `path`, without a trailing separator except for a
// root ("/", "C:\"); empty when the path names no folder.
std::string FolderOf(std::string_view path, PathStyle style);

}  // namespace tallyo
