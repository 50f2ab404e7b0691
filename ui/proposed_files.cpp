/*
 * Lets the windows use the path rules of core/neighbour_files with QString paths. The wrappers
 * turn a path into UTF-8, call the std::string overload of the same name with the platform's path
 * style, and turn a text result back. The two file proposals also go through FirstFreeName, with
 * TakenOnDisk telling it which names are in use.
 */
#include "ui/proposed_files.h"

#include <QDir>
#include <QFileInfo>

#include <string>

#include "core/fixed_names.h"

namespace tallyo {

namespace {

std::string Utf8(const QString& text) {
  return text.toStdString();
}

QString FromUtf8(const std::string& text) {
  return QString::fromStdString(text);
}

// Something of that name is there: a file, a folder, a link (also one that
// leads nowhere, which a write would follow).
bool TakenOnDisk(const std::string& path) {
  const QFileInfo file(FromUtf8(path));
  // exists follows a link and is false when the target is missing, so isSymLink has to catch that
  // case.
  return file.exists() || file.isSymLink();
}

}  // namespace

PathStyle ShownPathStyle() {
  return QDir::separator() == QLatin1Char('\\') ? kWindowsPaths : kPosixPaths;
}

SourceFileKind KindOfSourceFile(const QString& path) {
  return KindOfSourceFile(Utf8(path), ShownPathStyle());
}

QString ProposedPdbFor(const QString& csvPath) {
  const PathStyle style = ShownPathStyle();
  // The std::string argument selects the core overload, so the inner call is no recursion.
  return FromUtf8(FirstFreeName(ProposedPdbFor(Utf8(csvPath), style), style, TakenOnDisk));
}

QString ProposedCsvFor(const QString& pdbPath) {
  const PathStyle style = ShownPathStyle();
  return FromUtf8(FirstFreeName(ProposedCsvFor(Utf8(pdbPath), style), style, TakenOnDisk));
}

QString ProposedPalmName(const QString& path) {
  return FromUtf8(ProposedPalmName(Utf8(path), ShownPathStyle(), kMaxPalmNameCharacters));
}

QString FolderOf(const QString& path) {
  return FromUtf8(FolderOf(Utf8(path), ShownPathStyle()));
}

bool HoldsNoFile(const QString& field) {
  return field.trimmed().isEmpty();
}

}  // namespace tallyo
