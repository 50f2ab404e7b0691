#include "app/working_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "core/fixed_names.h"

namespace tallyo {

namespace {

QString PathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathBytes(const QString& path) {
  return QFile::encodeName(QDir::toNativeSeparators(path)).toStdString();
}

// The folder with every link in it resolved, or the cleaned path when it
// does not exist.
QString ResolvedFolder(const std::string& folder) {
  const QString canonical = QFileInfo(PathText(folder)).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(PathText(folder)) : canonical;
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

std::vector<std::string> InstalledProgramFolders() {
  std::vector<std::string> folders;
#ifdef TALLYO_INSTALLED_BINDIRS
  const QStringList listed = QString::fromUtf8(TALLYO_INSTALLED_BINDIRS).split(u':');
  for (const QString& folder : listed) {
    if (!folder.isEmpty()) {
      folders.push_back(PathBytes(folder));
    }
  }
#endif
  return folders;
}

bool IsInstalledProgramFolder(const std::string& appDir,
                              const std::vector<std::string>& installed) {
  if (appDir.empty()) {
    return false;
  }
  const QString program = ResolvedFolder(appDir);
  for (const std::string& folder : installed) {
    if (ResolvedFolder(folder) == program) {
      return true;
    }
  }
  return false;
}

std::string UserDataFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (QDir::isRelativePath(folder)) {
    // A relative $XDG_DATA_HOME would put the list wherever the program was
    // started from; the XDG rules say to ignore it and use the default.
    QString below = QCoreApplication::organizationName();
    below +=
        (below.isEmpty() ? QString() : QStringLiteral("/")) + QCoreApplication::applicationName();
    folder = QDir::homePath() + QStringLiteral("/.local/share/") + below;
  }
  return PathBytes(folder);
}

std::string ChooseWorkingFolder(const std::string& appDir, const std::string& dataFolder,
                                const std::function<bool(const std::string&)>& mayWriteIn,
                                const std::function<bool(const std::string&)>& isInstalled) {
  if (!isInstalled(appDir) && mayWriteIn(appDir)) {
    return appDir;
  }
  // A folder that cannot be made shows when the list is read and saved.
  QDir().mkpath(PathText(dataFolder));
  return dataFolder;
}

std::string AdoptListBesideProgram(FileSystem& files, const ProgramPlace& place) {
  if (place.workingFolder.empty() || files.SameFile(place.appDir, place.workingFolder)) {
    return std::string();
  }
  const std::string besideProgram = place.InAppDir(kListFileName);
  const std::string own = place.InWorkingFolder(kListFileName);
  // Anything under the user's own name, even a link that leads nowhere, is
  // the user's list; only a regular file beside the program is copied.
  if (files.Exists(own) || !files.IsFile(besideProgram) || !files.Copy(besideProgram, own)) {
    return std::string();
  }
  // The copy keeps the original's permissions; the user's own list must take saves.
  QFile copy(PathText(own));
  copy.setPermissions(copy.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
  return "Tallyo keeps your project list in " + own + "; it starts as a copy of " + besideProgram +
         ", which stays as it was.";
}

}  // namespace tallyo
