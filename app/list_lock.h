#pragma once

#include <QLockFile>

#include <string>

namespace tallyo {

// One Tallyo per project list: a lock file beside the list the saves write
// (the list's name and ".lock", once links to the list are resolved, so that
// one list reached under two names has one lock), held from Acquire until the
// lock is destroyed. A lock that a process left when it ended without
// letting go (a crash, a kill) is recovered, and so is one that names this
// very process (a process number given again, as in a container after a
// restart); a running holder on this machine keeps it however long it runs.
// A lock whose holder cannot be checked from here (written on another
// machine, owned by another user, or no lock file at all) is explained, and
// taken over only when asked to. Nothing but a regular file is ever opened.
class ListLock {
 public:
  enum class State {
    Held,           // this process holds it
    HeldElsewhere,  // another running process on this machine does
    Unverifiable,   // something holds it whose holder cannot be checked; see Explanation
    Unavailable,    // no lock can be made there (a folder the user cannot write, a full disk)
  };

  explicit ListLock(const std::string& listFile);
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;

  // Takes the lock when it can; with it held already, answers Held at once.
  State Acquire();
  // After Acquire answered Unverifiable, on the user's word: removes what
  // stands under the lock's name (never a folder that holds anything, never
  // the lock of a live holder that this machine can see) and acquires again.
  State TakeOver();

  bool Held() const { return lock_.isLocked(); }
  // The lock file's path, links to the list resolved.
  const std::string& LockFileName() const { return lockFile_; }
  // What Acquire knew when it last answered Unverifiable: the lock file,
  // why its holder cannot be checked, and the machine, process and time the
  // lock names, as far as they are known.
  const std::string& Explanation() const { return explanation_; }

 private:
  bool Unverifiable(const std::string& why);

  std::string listFile_;
  std::string lockFile_;
  QLockFile lock_;
  std::string explanation_;
};

// What a second Tallyo on the same list says before it ends, and what a save
// says that finds the list taken by another Tallyo.
std::string AlreadyRunningMessage(const std::string& listFile);

// Asked in the window after an explanation, and said on the command line.
inline constexpr char kTakeOverQuestion[] =
    "If no Tallyo uses this project list any more, the lock can be taken over. Take over the "
    "lock?";
inline constexpr char kTakeOverHint[] =
    "If no Tallyo uses this project list any more, run again with --take-lock to take the lock "
    "over.";

// Before each save of a run that could not take the lock at start-up (a
// full disk, say): takes it now. Throws TallyoError with the already-running
// message when another Tallyo has taken the list meanwhile, or with the
// explanation when the holder cannot be checked; a lock that still cannot be
// made lets the save go on, to succeed or fail on its own.
void TakeLockBeforeSave(ListLock& lock, const std::string& listFile);

// When a take-over did not free the lock.
std::string NotTakenOverMessage(const std::string& lockFile);

}  // namespace tallyo
