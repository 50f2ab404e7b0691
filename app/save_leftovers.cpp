/*
 * Works out from the list's path which one or two folders the file port has to clear.
 */
#include "app/save_leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tallyo {

void RemoveSaveLeftovers(FileSystem& files, const std::string& listFile) {
  const QFileInfo list(QFile::decodeName(QByteArray::fromStdString(listFile)));
  const QString named = list.absolutePath();
  files.RemoveSaveLeftovers(QFile::encodeName(QDir::toNativeSeparators(named)).toStdString());
  const QString target = list.canonicalFilePath();
  if (!target.isEmpty()) {
    const QString real = QFileInfo(target).absolutePath();
    // Resolved before comparing: if /a links to /b, a plain list in /a gives /b on both sides, and
    // /b is not cleared twice.
    if (real != QFileInfo(named).canonicalFilePath()) {
      files.RemoveSaveLeftovers(QFile::encodeName(QDir::toNativeSeparators(real)).toStdString());
    }
  }
}

}  // namespace tallyo
