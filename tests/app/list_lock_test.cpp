// The lock beside the project list, held by real processes: this one and a
// child of it.
#include "app/list_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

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

TEST(AlreadyRunningMessageTest, NamesTheList) {
  EXPECT_EQ(AlreadyRunningMessage("/home/u/.local/share/Tallyo/gridz.tlp"),
            "Tallyo is already running with the project list "
            "/home/u/.local/share/Tallyo/gridz.tlp");
}

}  // namespace
}  // namespace tallyo::testing
