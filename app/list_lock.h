#pragma once

#include <QLockFile>

#include <string>

namespace tallyo {

// One Tallyo per project list: a lock file beside the list (its name and
// ".lock"), held from Acquire until the lock is destroyed. A lock that a
// process left when it ended without letting go (a crash, a kill) is
// recovered; a running holder keeps it however long it runs.
class ListLock {
 public:
  enum class State {
    Held,           // this process holds it
    HeldElsewhere,  // another running process does
    Unavailable,    // no lock can be made there (a folder the user cannot write)
  };

  explicit ListLock(const std::string& listFile);
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;

  State Acquire();

 private:
  QLockFile lock_;
};

// What a second Tallyo on the same list says before it ends.
std::string AlreadyRunningMessage(const std::string& listFile);

}  // namespace tallyo
