// The check that chooses the working folder, made by an ordinary user: the
// suite runs as root in CI, and root may write almost anywhere.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/working_folder.h"
#include "support/named_cases.h"
#include "support/ordinary_user.h"
#include "support/posix_temp_dir.h"

namespace tallyo::testing {
namespace {

struct FolderCase : NamedCase {
  // A folder made under the test's directory with this mode, or nullptr for
  // `fixedPath` (a folder of the system's, or one that does not exist).
  const char* folder;
  mode_t mode;
  bool ownedByTheUser;
  const char* fixedPath;
  bool mayWrite;
};

const FolderCase kFolderCases[] = {
    {"OwnFolder", "own", 0700, true, nullptr, true},
    {"OwnReadOnlyFolder", "own read-only", 0500, true, nullptr, false},
    {"SomeoneElsesFolderOpenToAll", "open", 0777, false, nullptr, true},
    {"TheRootFolder", nullptr, 0, false, "/", false},
    {"MissingFolder", nullptr, 0, false, "/nonexistent/tallyo", false},
};

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class WritableFolderCheck : public ::testing::TestWithParam<FolderCase> {};

TEST_P(WritableFolderCheck, AnswersForTheUserAndLeavesNothingBehind) {
  const FolderCase& c = GetParam();
  TempDir root("tallyo write check ");
  ASSERT_EQ(::chmod(root.Path().c_str(), 0755), 0);
  std::string folder = c.fixedPath != nullptr ? c.fixedPath : root.MakeDir(c.folder);
  if (c.folder != nullptr) {
    if (c.ownedByTheUser && ::geteuid() == 0) {
      ASSERT_EQ(::chown(folder.c_str(), kOrdinaryUser, kOrdinaryGroup), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
  }

  const int answer = ResultAsOrdinaryUser([&] { return UserMayWriteIn(folder) ? 1 : 0; });

  EXPECT_EQ(answer, c.mayWrite ? 1 : 0);
  if (c.folder != nullptr) {
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, WritableFolderCheck, ::testing::ValuesIn(kFolderCases),
                         CaseName());

}  // namespace
}  // namespace tallyo::testing
