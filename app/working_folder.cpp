#include "app/working_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tallyo {

namespace {

QString PathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

bool UserMayWriteIn(const std::string& folder) {
  if (folder.empty()) {
    return false;
  }
  QTemporaryFile probe(PathText(folder) + QStringLiteral("/.tallyo-write-check-XXXXXX"));
  // The file goes again when the probe does.
  return probe.open();
}

std::string UserDataFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return QFile::encodeName(QDir::toNativeSeparators(folder)).toStdString();
}

std::string ChooseWorkingFolder(const std::string& appDir, const std::string& dataFolder,
                                const std::function<bool(const std::string&)>& mayWriteIn) {
  if (mayWriteIn(appDir)) {
    return appDir;
  }
  // A folder that cannot be made shows when the list is read and saved.
  QDir().mkpath(PathText(dataFolder));
  return dataFolder;
}

}  // namespace tallyo
