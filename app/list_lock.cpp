#include "app/list_lock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include "core/errors.h"

namespace tallyo {

namespace {

// A lock file being written by its maker has its holder within this time.
constexpr int kLockWritingMilliseconds = 250;

QString PathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathBytes(const QString& path) {
  return QFile::encodeName(QDir::toNativeSeparators(path)).toStdString();
}

// Where the saves write the list: a link to it is followed to the file it
// leads to, and a link on the way to its folder too. A list that does not
// exist yet (or a link that leads nowhere, which a save replaces) is named in
// its folder as that folder really is.
QString SavedListPath(const std::string& listFile) {
  const QFileInfo list(PathText(listFile));
  const QString target = list.canonicalFilePath();
  if (!target.isEmpty()) {
    return target;
  }
  const QString folder = QFileInfo(list.absolutePath()).canonicalFilePath();
  return (folder.isEmpty() ? list.absolutePath() : folder) + u'/' + list.fileName();
}

// Whether a process of that number runs on this machine, as far as this
// process can see; true where the system gives no way to tell.
bool ProcessRuns(qint64 pid) {
#ifdef Q_OS_LINUX
  return QFileInfo::exists(QStringLiteral("/proc/") + QString::number(pid));
#else
  (void)pid;
  return true;
#endif
}

std::string TimeOf(const QFileInfo& file) {
  const QDateTime written = file.lastModified();
  return written.isValid() ? written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()
                           : std::string();
}

std::string OwnerOf(const QFileInfo& file) {
  const QString owner = file.owner();
  return owner.isEmpty() ? "number " + std::to_string(file.ownerId()) : owner.toStdString();
}

}  // namespace

ListLock::ListLock(const std::string& listFile)
    : listFile_(listFile),
      lockFile_(PathBytes(SavedListPath(listFile) + QStringLiteral(".lock"))),
      lock_(PathText(lockFile_)) {
  // The lock is held for the life of the process, so its age says nothing;
  // only a holder that no longer runs makes it stale.
  lock_.setStaleLockTime(0);
}

bool ListLock::Unverifiable(const std::string& why) {
  explanation_ = "The project list " + listFile_ + " is locked by " + lockFile_ +
                 ", whose holder Tallyo cannot check: " + why + ".";
  return true;
}

ListLock::State ListLock::Acquire() {
  explanation_.clear();
  if (lock_.isLocked()) {
    return State::Held;
  }
  const QString path = PathText(lockFile_);
  // Two rounds: a stale lock of this process's own number is removed in the
  // first and taken in the second.
  for (int round = 0; round < 2; ++round) {
    // Looked at before anything opens it: reading a named pipe would wait
    // for a writer that never comes.
    const QFileInfo found(path);
    if (found.isSymLink()) {
      Unverifiable(found.exists() ? "it is a link, not a lock file"
                                  : "it is a link that leads nowhere");
      return State::Unverifiable;
    }
    if (found.exists() && found.isDir()) {
      Unverifiable("it is a folder, not a lock file");
      return State::Unverifiable;
    }
    if (found.exists() && !found.isFile()) {
      Unverifiable("it is a named pipe or another special file, not a lock file");
      return State::Unverifiable;
    }

    if (lock_.tryLock(0)) {
      return State::Held;
    }
    if (lock_.error() != QLockFile::LockFailedError) {
      return State::Unavailable;
    }

    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock_.getLockInfo(&pid, &host, &application)) {
      const QFileInfo file(path);
      if (file.exists() && !file.isReadable()) {
        Unverifiable("it belongs to the user " + OwnerOf(file) +
                     " and cannot be read; it was written " + TimeOf(file));
        return State::Unverifiable;
      }
      // A lock file that names no holder is being written this moment, or
      // was left half-written by a crash: once its maker had the time, it
      // is stale.
      if (lock_.tryLock(kLockWritingMilliseconds)) {
        return State::Held;
      }
      if (lock_.error() == QLockFile::LockFailedError &&
          !lock_.getLockInfo(nullptr, nullptr, nullptr)) {
        lock_.removeStaleLockFile();
        if (lock_.tryLock(0)) {
          return State::Held;
        }
      }
      if (lock_.isLocked()) {
        return State::Held;
      }
      if (lock_.error() != QLockFile::LockFailedError) {
        return State::Unavailable;
      }
      if (!lock_.getLockInfo(&pid, &host, &application)) {
        if (QFileInfo::exists(path) && !QFileInfo(path).isWritable()) {
          Unverifiable("it belongs to the user " + OwnerOf(QFileInfo(path)) +
                       " and names no process");
          return State::Unverifiable;
        }
        return State::HeldElsewhere;
      }
    }

    const QFileInfo file(path);
    const std::string holder = "process " + std::to_string(pid) + " on the machine " +
                               host.toStdString() + ", since " + TimeOf(file);
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
      Unverifiable("it was taken by " + holder + ", another machine");
      return State::Unverifiable;
    }
    if (pid == QCoreApplication::applicationPid()) {
      // This process does not hold it, so a process before it with the same
      // number left it. Removed only when no live process has it locked.
      if (lock_.removeStaleLockFile()) {
        continue;
      }
      if (!file.isWritable()) {
        Unverifiable("it belongs to the user " + OwnerOf(file) + " and names " + holder +
                     ", the number of this very process");
        return State::Unverifiable;
      }
      return State::HeldElsewhere;
    }
    if (!file.isWritable() && !ProcessRuns(pid)) {
      // Left by a process of another user that ended (a crashed sudo
      // tallyo): only that user could remove it the usual way.
      Unverifiable("it belongs to the user " + OwnerOf(file) + " and was taken by " + holder +
                   ", which no longer runs");
      return State::Unverifiable;
    }
    return State::HeldElsewhere;
  }
  return State::HeldElsewhere;
}

ListLock::State ListLock::TakeOver() {
  const QString path = PathText(lockFile_);
  const QFileInfo found(path);
  if (found.isSymLink() || !found.exists()) {
    QFile::remove(path);
  } else if (found.isDir()) {
    // Only an empty folder goes; what a folder holds is not the program's.
    QDir().rmdir(path);
  } else if (!found.isFile()) {
    QFile::remove(path);
  } else if (!lock_.removeStaleLockFile()) {
    // A file this user may not open, another user's: a live holder that
    // this machine can see still keeps it.
    qint64 pid = 0;
    QString host;
    const bool named = lock_.getLockInfo(&pid, &host, nullptr);
    const bool here = named && (host.isEmpty() || host == QSysInfo::machineHostName());
    if (!found.isWritable() && !(here && ProcessRuns(pid))) {
      QFile::remove(path);
    }
  }
  return Acquire();
}

std::string AlreadyRunningMessage(const std::string& listFile) {
  return "Tallyo is already running with the project list " + listFile;
}

void TakeLockBeforeSave(ListLock& lock, const std::string& listFile) {
  switch (lock.Acquire()) {
    case ListLock::State::Held:
    case ListLock::State::Unavailable:
      return;
    case ListLock::State::HeldElsewhere:
      throw TallyoError(AlreadyRunningMessage(listFile));
    case ListLock::State::Unverifiable:
      throw TallyoError(lock.Explanation());
  }
}

std::string NotTakenOverMessage(const std::string& lockFile) {
  return "The lock " + lockFile + " could not be taken over";
}

}  // namespace tallyo
