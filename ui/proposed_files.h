#pragma once

#include <QString>

#include "core/neighbour_files.h"

namespace tallyo {

// The file rules of the program for paths as the windows hold them: text in
// the platform's own separators. The proposed PDB and CSV files are never
// files that exist: the first free name beside the source (see FirstFreeName).
PathStyle ShownPathStyle();
SourceFileKind KindOfSourceFile(const QString& path);
QString ProposedPdbFor(const QString& csvPath);
QString ProposedCsvFor(const QString& pdbPath);
QString ProposedPalmName(const QString& path);
QString FolderOf(const QString& path);

// A file field that holds nothing a user chose: empty or blanks only, as the
// forms start.
bool HoldsNoFile(const QString& field);

}  // namespace tallyo
