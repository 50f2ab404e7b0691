#pragma once

#include <QStringList>

namespace tallyo {

// The file choosers' filter entries, in Qt's "description (patterns)" form.
inline QStringList CsvFilter() {
  return {QStringLiteral("csv (*.csv)")};
}
inline QStringList PdbFilter() {
  return {QStringLiteral("PDB (*.pdb)")};
}
// Programs: exe first and selected at the start. On POSIX, where programs
// carry no such extension, shell scripts and any file can be chosen too.
inline QStringList ProgramFilter() {
  return {
      QStringLiteral("exe (*.exe)"),
      QStringLiteral("bat (*.bat)"),
#ifndef Q_OS_WIN
      QStringLiteral("sh (*.sh)"),
      QStringLiteral("All files (*)"),
#endif
  };
}

}  // namespace tallyo
