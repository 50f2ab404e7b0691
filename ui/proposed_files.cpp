#include "ui/proposed_files.h"

#include <QDir>

#include <string>

namespace tallyo {

namespace {

// The limit of a Palm database name, as its fields take it.
constexpr std::size_t kPalmNameLimit = 20;

std::string Utf8(const QString& text) {
  return text.toStdString();
}

QString FromUtf8(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

PathStyle ShownPathStyle() {
  return QDir::separator() == QLatin1Char('\\') ? kWindowsPaths : kPosixPaths;
}

SourceFileKind KindOfSourceFile(const QString& path) {
  return KindOfSourceFile(Utf8(path), ShownPathStyle());
}

QString ProposedPdbFor(const QString& csvPath) {
  return FromUtf8(ProposedPdbFor(Utf8(csvPath), ShownPathStyle()));
}

QString ProposedCsvFor(const QString& pdbPath) {
  return FromUtf8(ProposedCsvFor(Utf8(pdbPath), ShownPathStyle()));
}

QString ProposedPalmName(const QString& path) {
  return FromUtf8(ProposedPalmName(Utf8(path), ShownPathStyle(), kPalmNameLimit));
}

QString FolderOf(const QString& path) {
  return FromUtf8(FolderOf(Utf8(path), ShownPathStyle()));
}

bool HoldsNoFile(const QString& field) {
  return field.trimmed().isEmpty();
}

}  // namespace tallyo
