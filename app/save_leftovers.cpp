#include "app/save_leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/fixed_names.h"

namespace tallyo {

void RemoveSaveLeftovers(const std::string& folder) {
  const QDir directory(QFile::decodeName(QByteArray::fromStdString(folder)));
  // Saves write regular files only; a link or a folder of that name is not theirs.
  const QFileInfoList entries =
      directory.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QFileInfo& entry : entries) {
    if (IsSaveTemporaryName(QFile::encodeName(entry.fileName()).toStdString())) {
      QFile::remove(entry.absoluteFilePath());
    }
  }
}

}  // namespace tallyo
