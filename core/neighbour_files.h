#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/path_style.h"
#include "core/project_table.h"

namespace tallyo {

// What a file handed to the program (dropped on the window or chosen as a
// source) is, by its extension, whatever its letters' case.
enum class SourceFileKind { Csv, Pdb, Other };
SourceFileKind KindOfSourceFile(std::string_view path, PathStyle style);

// The file a conversion of `source` would write by default: same folder and
// base name, the other kind's extension (".pdb" for a CSV, ".csv" for a PDB).
std::string ProposedPdbFor(std::string_view csvPath, PathStyle style);
std::string ProposedCsvFor(std::string_view pdbPath, PathStyle style);

// Whether a name is in use already: something is there on disk (a file, a
// folder, a link), or it is otherwise spoken for.
using NameTaken = std::function<bool(const std::string& path)>;

// A proposal that names nothing in use: `path` itself when it is free, else
// the first free one of "base (2).ext", "base (3).ext", ... in the same
// folder. A CSV file's name (".csv", any case) is free only when the name of
// its field description beside it (".ifo") is free too. Empty when none of
// the first kMaxFreeNameTries is free.
inline constexpr int kMaxFreeNameTries = 9999;
std::string FirstFreeName(std::string_view path, PathStyle style, const NameTaken& taken);

// The destination proposed for a copy of the project in `row`: for a CSV to
// PDB or PDB to CSV project, the first free name (FirstFreeName) beside the
// original's destination, where a name is also taken when it is the
// destination of a project of the table, so that the copy's first run
// replaces neither an existing file nor another project's output. An
// external project's arguments are its program's business, and a
// destination that names no file (empty, blanks) has nothing to propose
// from: both stay as they are (nullopt).
std::optional<std::string> CopyDestination(const ProjectTable& table, int row, PathStyle style,
                                           const NameTaken& taken);

// The Palm database name proposed for a file: its base name, cut to at most
// `limit` characters. The text is UTF-8; a character is never cut in half.
std::string ProposedPalmName(std::string_view path, PathStyle style, std::size_t limit);

// The folder that holds `path`, without a trailing separator except for a
// root ("/", "C:\"); empty when the path names no folder.
std::string FolderOf(std::string_view path, PathStyle style);

}  // namespace tallyo
