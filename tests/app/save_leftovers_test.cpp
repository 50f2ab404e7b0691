// What saves killed mid-write leave beside the list, and what else stays.
#include "app/save_leftovers.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "core/fixed_names.h"
#include "platform/platform.h"
#include "support/posix_temp_dir.h"

namespace tallyo::testing {
namespace {

namespace fs = std::filesystem;

// The names in `folder` that a save gives its new file.
std::set<std::string> SaveTemporariesIn(const std::string& folder) {
  // Bare names in a set, without the folder, so a test can count them or compare with an empty set
  // whatever order the directory is read in.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (IsSaveTemporaryName(name)) {
      names.insert(name);
    }
  }
  return names;
}

// A child process is killed inside ReplaceAtomically, so nothing in it gets to clean up; the
// parent then plays the next start and calls RemoveSaveLeftovers with the list's path.
TEST(SaveLeftoversTest, ASaveKilledMidWriteLeavesAFileThatTheNextStartRemoves) {
  TempDir dir("tallyo leftovers ");
  const std::string list = dir.Write("gridz.tlp", "Stock,,a.csv,b.pdb,S,1,jconv5.exe\r\n");

  // A save that the file-size limit kills half-way, as under `ulimit -f`.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    // The default action of SIGXFSZ also dumps core; a zero core limit keeps the child from
    // writing one.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // The save below is 1 << 20 = 1048576 bytes, 256 times this limit, so the signal comes while
    // the new file is still being written.
    const rlimit fileSize{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
    const std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
    // If the signal did not come, _exit(0) would end the child without running the rest of the
    // test a second time, and the WIFSIGNALED check in the parent would fail.
    files->ReplaceAtomically(list, std::string(1 << 20, 'x'));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
  // Without one leftover here, the empty set expected after the clean-up would prove nothing.
  ASSERT_EQ(SaveTemporariesIn(dir.Path()).size(), 1u);

  const std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
  RemoveSaveLeftovers(*files, list);

  EXPECT_EQ(SaveTemporariesIn(dir.Path()), std::set<std::string>{});
  EXPECT_EQ(ReadFileText(list), "Stock,,a.csv,b.pdb,S,1,jconv5.exe\r\n");
}

// Two files here have the form that is removed: twelve characters between ".tallyo-" and ".tmp".
// The kept names miss it by length (11 or 13), by capitals, by a letter outside the set (twelve
// w's), or by text before or after; the pipe has the form and is kept for not being a regular
// file.
TEST(SaveLeftoversTest, OnlyRegularFilesNamedExactlyAsAWritesAreRemoved) {
  TempDir dir("tallyo leftovers ");
  dir.Write(".tallyo-3k9fq0a1b2c3.tmp", "half a list");
  // Mode 0444: a leftover that is read-only has to go as well.
  dir.Write(".tallyo-000000000001.tmp", "half a list", 0444);
  const std::set<std::string> kept = {
      "gridz.tlp", "gridz.tlp.lock", "input.tmp", ".tallyo-.tmp", "x.tallyo-a.tmp",
      ".tallyo-a.tmp.x", ".tallyo-dir.tmp", ".tallyo-link.tmp",
      // A user's own names, and names a write never gives.
      ".tallyo-mynotes.tmp", ".tallyo-1234-1.tmp", ".tallyo-3K9FQ0A1B2C3.tmp",
      ".tallyo-wwwwwwwwwwww.tmp", ".tallyo-3k9fq0a1b2c.tmp", ".tallyo-3k9fq0a1b2c3d.tmp",
      ".tallyo-3k9fq0a1b2c4.tmp"};
  dir.Write("gridz.tlp", "list");
  dir.Write("gridz.tlp.lock", "1\ntallyo\nhost\n");
  dir.Write("input.tmp", "staged");
  dir.Write(".tallyo-.tmp", "not a save's: nothing between");
  dir.Write("x.tallyo-a.tmp", "the user's");
  dir.Write(".tallyo-a.tmp.x", "the user's");
  dir.MakeDir(".tallyo-dir.tmp");
  const std::string target = dir.Write("target", "pointed at");
  fs::create_symlink(target, dir / ".tallyo-link.tmp");
  for (const char* name :
       {".tallyo-mynotes.tmp", ".tallyo-1234-1.tmp", ".tallyo-3K9FQ0A1B2C3.tmp",
        ".tallyo-wwwwwwwwwwww.tmp", ".tallyo-3k9fq0a1b2c.tmp", ".tallyo-3k9fq0a1b2c3d.tmp"}) {
    dir.Write(name, "the user's");
  }
  // Of the exact form, but a named pipe: never opened in a way that waits.
  ASSERT_EQ(::mkfifo((dir / ".tallyo-3k9fq0a1b2c4.tmp").c_str(), 0644), 0);

  const std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
  RemoveSaveLeftovers(*files, dir / "gridz.tlp");

  // The whole listing is compared, so both a leftover that survives and a kept file that
  // disappears fail the test. "target" is added because it exists just for the link to point at.
  std::set<std::string> expected = kept;
  expected.insert("target");
  EXPECT_EQ(dir.Names(), expected);
  EXPECT_EQ(ReadFileText(target), "pointed at");
  EXPECT_EQ(ReadFileText(dir / ".tallyo-mynotes.tmp"), "the user's");
}

// A child that starts a write of `bytes` to `target` and stops half-way with
// the write's new file in hand (the file-size limit's signal, caught and
// never returned from), until it is killed.
class StoppedWrite {
 public:
  // The parent blocks on the pipe until the child's signal handler sends 'y' or the child ends. A
  // failed pipe or fork leaves Stopped() false, which the tests assert on before going further.
  StoppedWrite(const std::function<void()>& write) {
    int ready[2];
    if (::pipe(ready) != 0) {
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      // The handler is a plain function pointer and can capture nothing, so the descriptor reaches
      // it through a static. It is set after the fork, so the parent's copy stays -1.
      readyFd = ready[1];
      struct sigaction stop {};
      stop.sa_handler = [](int) {
        const char held = 'y';
        [[maybe_unused]] const ssize_t ignored = ::write(readyFd, &held, 1);
        // pause() returns after any handled signal, hence the loop. Returning from the handler
        // would let the interrupted write go on to fail and tidy up its file.
        for (;;) {
          ::pause();
        }
      };
      ::sigaction(SIGXFSZ, &stop, nullptr);
      const rlimit fileSize{4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &fileSize);
      write();
      ::_exit(0);
    }
    ::close(ready[1]);
    // The parent's write end has to be closed before this read: if the child exits without a 'y',
    // read then gives 0 instead of blocking for ever.
    char held = 'n';
    stopped_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
    ::close(ready[0]);
  }
  ~StoppedWrite() { Kill(); }

  bool Stopped() const { return stopped_; }
  void Kill() {
    // The guard matters beyond tidiness: kill(-1, SIGKILL) would signal every process the user may
    // signal. Waiting for the child makes sure it is gone, with its descriptors closed, when Kill
    // returns.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      // Makes the destructor's call do nothing after an explicit Kill().
      pid_ = -1;
    }
  }

 private:
  static inline int readyFd = -1;
  pid_t pid_ = -1;
  bool stopped_ = false;
};

TEST(SaveLeftoversTest, AWriteInHandIsLeftAloneAndItsFileRemovedOnceItsWriterIsGone) {
  TempDir dir("tallyo leftovers ");
  const std::string list = dir.Write("gridz.tlp", "Stock,,a.csv,b.pdb,S,1,\r\n");
  const std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
  StoppedWrite save([&] { files->ReplaceAtomically(list, std::string(1 << 20, 'x')); });
  ASSERT_TRUE(save.Stopped());
  ASSERT_EQ(SaveTemporariesIn(dir.Path()).size(), 1u);

  // Another Tallyo's start, or any write into the folder, while the save is under way.
  files->RemoveSaveLeftovers(dir.Path());
  EXPECT_EQ(SaveTemporariesIn(dir.Path()).size(), 1u);

  save.Kill();
  files->RemoveSaveLeftovers(dir.Path());
  EXPECT_EQ(SaveTemporariesIn(dir.Path()), std::set<std::string>{});
  EXPECT_EQ(ReadFileText(list), "Stock,,a.csv,b.pdb,S,1,\r\n");
}

TEST(SaveLeftoversTest, AKilledSaveThroughALinkIsClearedWhereTheListReallyIs) {
  TempDir dir("tallyo leftovers ");
  const std::string real = dir.MakeDir("lists");
  const std::string program = dir.MakeDir("program");
  dir.Write("lists/gridz.tlp", "Stock,,a.csv,b.pdb,S,1,\r\n");
  fs::create_symlink(real + "/gridz.tlp", program + "/gridz.tlp");
  const std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
  {
    // The inner scope ends the writer: the destructor kills it at the closing brace, before the
    // leftover is counted.
    StoppedWrite save(
        [&] { files->ReplaceAtomically(program + "/gridz.tlp", std::string(1 << 20, 'x')); });
    ASSERT_TRUE(save.Stopped());
  }
  // The new file lies beside the real list, not beside the link, so the clean-up has to follow the
  // link to find it.
  ASSERT_EQ(SaveTemporariesIn(real).size(), 1u);

  RemoveSaveLeftovers(*files, program + "/gridz.tlp");

  EXPECT_EQ(SaveTemporariesIn(real), std::set<std::string>{});
  EXPECT_EQ(ReadFileText(real + "/gridz.tlp"), "Stock,,a.csv,b.pdb,S,1,\r\n");
}

// No clean-up is called here; a later ReplaceWithCopy into the same folder has to do it. That
// write is of another file, so the leftover is found by its folder and not by its destination.
TEST(SaveLeftoversTest, AKilledCopyToADestinationIsClearedByTheNextWriteThere) {
  TempDir dir("tallyo leftovers ");
  const std::string out = dir.MakeDir("out");
  const std::string source = dir.Write("big.pdb", std::string(1 << 20, 'p'));
  const std::string small = dir.Write("small.pdb", "small");
  {
    const std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
    StoppedWrite copy([&] { files->ReplaceWithCopy(source, out + "/big.pdb"); });
    ASSERT_TRUE(copy.Stopped());
  }
  ASSERT_EQ(SaveTemporariesIn(out).size(), 1u);

  // The next run in a new process: its first write into that folder.
  const pid_t next = ::fork();
  ASSERT_GE(next, 0);
  if (next == 0) {
    const std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
    ::_exit(files->ReplaceWithCopy(small, out + "/small.pdb") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(next, &status, 0), next);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // Empty means that the killed copy's file is gone and that the second write left none of its
  // own.
  EXPECT_EQ(SaveTemporariesIn(out), std::set<std::string>{});
  EXPECT_EQ(ReadFileText(out + "/small.pdb"), "small");
  EXPECT_FALSE(fs::exists(out + "/big.pdb"));
}

}  // namespace
}  // namespace tallyo::testing
