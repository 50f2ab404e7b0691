#include "app/list_lock.h"

#include <QFile>

namespace tallyo {

namespace {

// A lock file being written by its maker has its holder within this time.
constexpr int kLockWritingMilliseconds = 250;

QString PathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

ListLock::ListLock(const std::string& listFile) : lock_(PathText(listFile + ".lock")) {
  // The lock is held for the life of the process, so its age says nothing;
  // only a holder that no longer runs makes it stale.
  lock_.setStaleLockTime(0);
}

ListLock::State ListLock::Acquire() {
  if (lock_.tryLock(0)) {
    return State::Held;
  }
  if (lock_.error() == QLockFile::LockFailedError &&
      !lock_.getLockInfo(nullptr, nullptr, nullptr)) {
    // A lock file that names no holder is being written this moment, or was
    // left half-written by a crash: once its maker had the time, it is stale.
    if (!lock_.tryLock(kLockWritingMilliseconds) && lock_.error() == QLockFile::LockFailedError &&
        !lock_.getLockInfo(nullptr, nullptr, nullptr)) {
      lock_.removeStaleLockFile();
      lock_.tryLock(0);
    }
  }
  if (lock_.isLocked()) {
    return State::Held;
  }
  return lock_.error() == QLockFile::LockFailedError ? State::HeldElsewhere : State::Unavailable;
}

std::string AlreadyRunningMessage(const std::string& listFile) {
  return "Tallyo is already running with the project list " + listFile;
}

}  // namespace tallyo
