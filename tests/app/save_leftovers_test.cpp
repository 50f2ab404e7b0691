// What saves killed mid-write leave beside the list, and what else stays.
#include "app/save_leftovers.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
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
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (IsSaveTemporaryName(name)) {
      names.insert(name);
    }
  }
  return names;
}

TEST(SaveLeftoversTest, ASaveKilledMidWriteLeavesAFileThatTheNextStartRemoves) {
  TempDir dir("tallyo leftovers ");
  const std::string list = dir.Write("gridz.tlp", "Stock,,a.csv,b.pdb,S,1,jconv5.exe\r\n");

  // A save that the file-size limit kills half-way, as under `ulimit -f`.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const rlimit fileSize{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
    const std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
    files->ReplaceAtomically(list, std::string(1 << 20, 'x'));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
  ASSERT_EQ(SaveTemporariesIn(dir.Path()).size(), 1u);

  RemoveSaveLeftovers(dir.Path());

  EXPECT_EQ(SaveTemporariesIn(dir.Path()), std::set<std::string>{});
  EXPECT_EQ(ReadFileText(list), "Stock,,a.csv,b.pdb,S,1,jconv5.exe\r\n");
}

TEST(SaveLeftoversTest, OnlyRegularFilesNamedAsASavesAreRemoved) {
  TempDir dir("tallyo leftovers ");
  dir.Write(".tallyo-3k9fq0a1b2c3.tmp", "half a list");
  dir.Write(".tallyo-1234-1.tmp", "half a list", 0444);
  const std::set<std::string> kept = {"gridz.tlp",       "gridz.tlp.lock",  "input.tmp",
                                      ".tallyo-.tmp",    "x.tallyo-a.tmp",  ".tallyo-a.tmp.x",
                                      ".tallyo-dir.tmp", ".tallyo-link.tmp"};
  dir.Write("gridz.tlp", "list");
  dir.Write("gridz.tlp.lock", "1\ntallyo\nhost\n");
  dir.Write("input.tmp", "staged");
  dir.Write(".tallyo-.tmp", "not a save's: nothing between");
  dir.Write("x.tallyo-a.tmp", "the user's");
  dir.Write(".tallyo-a.tmp.x", "the user's");
  dir.MakeDir(".tallyo-dir.tmp");
  const std::string target = dir.Write("target", "pointed at");
  fs::create_symlink(target, dir / ".tallyo-link.tmp");

  RemoveSaveLeftovers(dir.Path());

  std::set<std::string> expected = kept;
  expected.insert("target");
  EXPECT_EQ(dir.Names(), expected);
  EXPECT_EQ(ReadFileText(target), "pointed at");
}

}  // namespace
}  // namespace tallyo::testing
