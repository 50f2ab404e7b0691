// The lock beside the project list, held by real processes: this one and a
// child of it.
#include "app/list_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "core/errors.h"
#include "support/named_cases.h"

#include "support/ordinary_user.h"
#include "support/posix_temp_dir.h"

namespace tallyo::testing {
namespace {

namespace fs = std::filesystem;

// A child process that takes the lock of `listFile`, says so through a pipe
// and then holds it until it is told to go (its end of the other pipe
// closes) or is killed.
class LockHolder {
 public:
  explicit LockHolder(const std::string& listFile) {
    int ready[2];
    int go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) {
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      {
        ListLock lock(listFile);
        const char held = lock.Acquire() == ListLock::State::Held ? 'y' : 'n';
        if (::write(ready[1], &held, 1) != 1) {
          ::_exit(2);
        }
        char ignored;
        while (::read(go[0], &ignored, 1) > 0) {
        }
      }
      // The lock's destructor has let go of it.
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    goFd_ = go[1];
    char held = 'n';
    held_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
    ::close(ready[0]);
  }
  ~LockHolder() {
    Release();
    Reap();
  }

  bool Held() const { return held_; }
  // Lets the child end normally, giving the lock back on its way out.
  void Release() {
    if (goFd_ >= 0) {
      ::close(goFd_);
      goFd_ = -1;
    }
    Reap();
  }
  // Ends the child the way a crash does: its lock file stays behind.
  void Kill() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
    }
    Release();
  }

 private:
  void Reap() {
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }

  pid_t pid_ = -1;
  int goFd_ = -1;
  bool held_ = false;
};

class ListLockTest : public ::testing::Test {
 protected:
  TempDir dir{"tallyo lock "};
  const std::string listFile = dir / "gridz.tlp";
  const std::string lockFile = listFile + ".lock";
};

TEST_F(ListLockTest, ASecondProcessFindsItHeldUntilTheFirstLetsGo) {
  LockHolder first(listFile);
  ASSERT_TRUE(first.Held());
  EXPECT_TRUE(fs::is_regular_file(lockFile));
  // A lock is held for the life of its process, however long ago it was taken.
  fs::last_write_time(lockFile, fs::last_write_time(lockFile) - std::chrono::hours(24));

  {
    ListLock second(listFile);
    EXPECT_EQ(second.Acquire(), ListLock::State::HeldElsewhere);
  }
  // Being refused changes nothing of the holder's.
  EXPECT_TRUE(fs::is_regular_file(lockFile));

  first.Release();
  EXPECT_FALSE(fs::exists(lockFile));
  ListLock second(listFile);
  EXPECT_EQ(second.Acquire(), ListLock::State::Held);
}

TEST_F(ListLockTest, TheLockOfAProcessThatWasKilledIsRecovered) {
  LockHolder crashed(listFile);
  ASSERT_TRUE(crashed.Held());
  crashed.Kill();
  ASSERT_TRUE(fs::is_regular_file(lockFile));

  ListLock next(listFile);
  EXPECT_EQ(next.Acquire(), ListLock::State::Held);
  // A third one now finds it held by this process.
  LockHolder third(listFile);
  EXPECT_FALSE(third.Held());
}

TEST_F(ListLockTest, AHalfWrittenLockFileIsRecovered) {
  dir.Write("gridz.tlp.lock", "");

  ListLock lock(listFile);
  EXPECT_EQ(lock.Acquire(), ListLock::State::Held);
  LockHolder other(listFile);
  EXPECT_FALSE(other.Held());
}

TEST_F(ListLockTest, ALockThatGoesAwayRemovesItsFile) {
  {
    ListLock lock(listFile);
    ASSERT_EQ(lock.Acquire(), ListLock::State::Held);
    EXPECT_TRUE(fs::is_regular_file(lockFile));
  }
  EXPECT_FALSE(fs::exists(lockFile));
}

TEST_F(ListLockTest, InAFolderTheUserCannotWriteNoLockCanBeMade) {
  // Someone else's folder for nobody; the user's own, made read-only, otherwise.
  ASSERT_EQ(::chmod(dir.Path().c_str(), ::geteuid() == 0 ? 0755 : 0555), 0);

  const int state = ResultAsOrdinaryUser([&] {
    ListLock lock(listFile);
    return static_cast<int>(lock.Acquire());
  });

  EXPECT_EQ(state, static_cast<int>(ListLock::State::Unavailable));
  EXPECT_FALSE(fs::exists(lockFile));
}

// Runs `body` in a child that is ended after ten seconds: a lock that waits
// on something never ends the test. Answers the child's result, -1 when it
// did not end by itself.
int InChildWithin10Seconds(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(10);
    ::_exit(body());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

std::string ThisHost() {
  return QSysInfo::machineHostName().toStdString();
}

// This program's file name, which a lock file names as its application for
// a holder that runs as this very program.
std::string ThisProgramName() {
  return QFileInfo(QStringLiteral("/proc/self/exe"))
      .symLinkTarget()
      .section(u'/', -1)
      .toStdString();
}

// Something under the lock's name whose holder cannot be checked: it is
// explained, left alone until the user says so, and then taken over.
struct UncheckableCase : NamedCase {
  std::function<void(TempDir&, const std::string& lockFile)> make;
  std::string why;  // the end of the explanation
  bool takenOver;   // whether a take-over frees it
};

const UncheckableCase kUncheckableCases[] = {
    {"ANamedPipe", [](TempDir&, const std::string& lockFile) { ::mkfifo(lockFile.c_str(), 0644); },
     "it is a named pipe or another special file, not a lock file", true},
    {"AnEmptyFolder", [](TempDir&, const std::string& lockFile) { fs::create_directory(lockFile); },
     "it is a folder, not a lock file", true},
    {"AFolderWithSomethingInIt",
     [](TempDir& dir, const std::string& lockFile) {
       fs::create_directory(lockFile);
       dir.Write("gridz.tlp.lock/notes.txt", "the user's");
     },
     "it is a folder, not a lock file", false},
    {"ALinkThatLeadsNowhere",
     [](TempDir& dir, const std::string& lockFile) {
       fs::create_symlink(dir / "gone/lock", lockFile);
     },
     "it is a link that leads nowhere", true},
    {"ALinkToAFile",
     [](TempDir& dir, const std::string& lockFile) {
       fs::create_symlink(dir.Write("elsewhere", "1\nTallyo\nh\n"), lockFile);
     },
     "it is a link, not a lock file", true},
    {"ALockOfAnotherMachine",
     [](TempDir& dir, const std::string&) {
       dir.Write("gridz.tlp.lock", "4242\nTallyo\nelsewhere.example\n");
     },
     "it was taken by process 4242 on the machine elsewhere.example, since ", true},
};

class UncheckableLock : public ListLockTest,
                        public ::testing::WithParamInterface<UncheckableCase> {};

TEST_P(UncheckableLock, IsExplainedAndTakenOverOnlyWhenAsked) {
  const UncheckableCase& c = GetParam();
  c.make(dir, lockFile);
  const std::set<std::string> before = dir.Names();

  const int result = InChildWithin10Seconds([&] {
    ListLock lock(listFile);
    if (lock.Acquire() != ListLock::State::Unverifiable) {
      return 1;
    }
    const std::string start = "The project list " + listFile + " is locked by " + lockFile +
                              ", whose holder Tallyo cannot check: " + c.why;
    if (lock.Explanation().compare(0, start.size(), start) != 0 ||
        lock.Explanation().back() != '.') {
      std::fprintf(stderr, "explained as: %s\n", lock.Explanation().c_str());
      return 2;
    }
    // Asking again changes nothing.
    if (lock.Acquire() != ListLock::State::Unverifiable) {
      return 3;
    }
    return 10 + static_cast<int>(lock.TakeOver());
  });

  EXPECT_EQ(result, 10 + static_cast<int>(c.takenOver ? ListLock::State::Held
                                                      : ListLock::State::Unverifiable));
  if (c.takenOver) {
    // The holder let go as it ended; nothing but the lock's own name was touched.
    std::set<std::string> after = before;
    after.erase("gridz.tlp.lock");
    EXPECT_EQ(dir.Names(), after);
    EXPECT_FALSE(fs::exists(dir / "gone"));
  } else {
    EXPECT_EQ(dir.Names(), before);
    EXPECT_EQ(ReadFileText(dir / "gridz.tlp.lock/notes.txt"), "the user's");
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, UncheckableLock, ::testing::ValuesIn(kUncheckableCases),
                         CaseName());

TEST_F(ListLockTest, ALockThatNamesThisVeryProcessIsStale) {
  // A process before this one had the same number (a container's or Wine's
  // restart) and was killed; its lock names this program on this machine.
  dir.Write("gridz.tlp.lock",
            std::to_string(::getpid()) + "\n" + ThisProgramName() + "\n" + ThisHost() + "\n");

  ListLock lock(listFile);
  EXPECT_EQ(lock.Acquire(), ListLock::State::Held);
  LockHolder other(listFile);
  EXPECT_FALSE(other.Held());
}

TEST_F(ListLockTest, ALiveHoldersLockIsNeverTakenOver) {
  LockHolder first(listFile);
  ASSERT_TRUE(first.Held());

  ListLock second(listFile);
  EXPECT_EQ(second.Acquire(), ListLock::State::HeldElsewhere);
  EXPECT_EQ(second.TakeOver(), ListLock::State::HeldElsewhere);
  EXPECT_TRUE(fs::is_regular_file(lockFile));
  LockHolder third(listFile);
  EXPECT_FALSE(third.Held());
}

// The same list reached under another name has the same lock: the lock lies
// beside the file the saves write.
struct LinkedListCase : NamedCase {
  std::function<std::string(TempDir&)> otherName;  // makes the links, answers the list's other name
};

const LinkedListCase kLinkedListCases[] = {
    {"ALinkToTheList",
     [](TempDir& dir) {
       fs::create_symlink(dir / "gridz.tlp", dir / "linked.tlp");
       return dir / "linked.tlp";
     }},
    {"ALinkToItsFolder",
     [](TempDir& dir) {
       fs::create_symlink(dir.Path(), dir / "folder link");
       return dir / "folder link/gridz.tlp";
     }},
    {"ALinkToALinkToTheList",
     [](TempDir& dir) {
       dir.MakeDir("other");
       fs::create_symlink(dir / "gridz.tlp", dir / "other/one.tlp");
       fs::create_symlink(dir / "other/one.tlp", dir / "other/gridz.tlp");
       return dir / "other/gridz.tlp";
     }},
};

class LinkedList : public ListLockTest, public ::testing::WithParamInterface<LinkedListCase> {};

TEST_P(LinkedList, IsLockedWhereTheListReallyIs) {
  dir.Write("gridz.tlp", "Stock,,a.csv,b.pdb,S,1,\r\n");
  const std::string other = GetParam().otherName(dir);

  LockHolder first(other);
  ASSERT_TRUE(first.Held());
  EXPECT_TRUE(fs::is_regular_file(lockFile));

  ListLock direct(listFile);
  EXPECT_EQ(direct.Acquire(), ListLock::State::HeldElsewhere);
  EXPECT_EQ(direct.LockFileName(), lockFile);
}

INSTANTIATE_TEST_SUITE_P(Names, LinkedList, ::testing::ValuesIn(kLinkedListCases), CaseName());

TEST_F(ListLockTest, ALockThatCouldNotBeMadeAtStartIsTakenBeforeASave) {
  // As an ordinary user: a folder made read-only stands for a full disk.
  AsOrdinaryUser([] {
    TempDir own("tallyo lock later ");
    const std::string list = own / "gridz.tlp";
    ASSERT_EQ(::chmod(own.Path().c_str(), 0555), 0);
    ListLock lock(list);
    ASSERT_EQ(lock.Acquire(), ListLock::State::Unavailable);
    // Still no room: the save goes on, to fail or succeed by itself.
    EXPECT_NO_THROW(TakeLockBeforeSave(lock, list));

    ASSERT_EQ(::chmod(own.Path().c_str(), 0755), 0);
    EXPECT_NO_THROW(TakeLockBeforeSave(lock, list));
    EXPECT_TRUE(lock.Held());
    LockHolder other(list);
    EXPECT_FALSE(other.Held());
  });
}

TEST_F(ListLockTest, ASaveIsRefusedWhenAnotherTallyoTookTheListMeanwhile) {
  AsOrdinaryUser([] {
    TempDir own("tallyo lock later ");
    const std::string list = own / "gridz.tlp";
    ASSERT_EQ(::chmod(own.Path().c_str(), 0555), 0);
    ListLock lock(list);
    ASSERT_EQ(lock.Acquire(), ListLock::State::Unavailable);
    ASSERT_EQ(::chmod(own.Path().c_str(), 0755), 0);
    LockHolder other(list);
    ASSERT_TRUE(other.Held());

    try {
      TakeLockBeforeSave(lock, list);
      ADD_FAILURE() << "the save was let through";
    } catch (const TallyoError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Tallyo is already running with the project list " + list);
    }
    EXPECT_FALSE(lock.Held());
  });
}

TEST_F(ListLockTest, AnotherUsersLockIsExplainedUnlessItsHolderRuns) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to make a lock of another user";
  }
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  // A crashed `sudo tallyo`: root's lock naming a process that has ended.
  const pid_t ended = ::fork();
  if (ended == 0) {
    ::_exit(0);
  }
  ::waitpid(ended, nullptr, 0);
  dir.Write("gridz.tlp.lock", std::to_string(ended) + "\ntallyo\n" + ThisHost() + "\n", 0644);

  const int crashed = ResultAsOrdinaryUser([&] {
    ListLock lock(listFile);
    if (lock.Acquire() != ListLock::State::Unverifiable ||
        lock.Explanation().find("it belongs to the user root and was taken by process " +
                                std::to_string(ended)) == std::string::npos) {
      return 1;
    }
    return 10 + static_cast<int>(lock.TakeOver());
  });
  EXPECT_EQ(crashed, 10 + static_cast<int>(ListLock::State::Held));
  EXPECT_FALSE(fs::exists(lockFile));

  // Root's Tallyo that still runs keeps its lock.
  LockHolder root(listFile);
  ASSERT_TRUE(root.Held());
  ASSERT_EQ(::chmod(lockFile.c_str(), 0644), 0);
  const int live = ResultAsOrdinaryUser([&] {
    ListLock lock(listFile);
    const ListLock::State first = lock.Acquire();
    return static_cast<int>(first) * 10 + static_cast<int>(lock.TakeOver());
  });
  EXPECT_EQ(live, static_cast<int>(ListLock::State::HeldElsewhere) * 11);
  EXPECT_TRUE(fs::is_regular_file(lockFile));
}

TEST(AlreadyRunningMessageTest, NamesTheList) {
  EXPECT_EQ(AlreadyRunningMessage("/home/u/.local/share/Tallyo/gridz.tlp"),
            "Tallyo is already running with the project list "
            "/home/u/.local/share/Tallyo/gridz.tlp");
}

}  // namespace
}  // namespace tallyo::testing
