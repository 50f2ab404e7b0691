#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/app_dir.h"
#include "platform/platform.h"
#include "support/posix_temp_dir.h"

namespace tallyo {
namespace {

// Where the build put this test program, as the build system knows it.
const std::filesystem::path kBuiltBinary = TALLYO_TEST_BINARY;

class ExecutablePathTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::current_path(startDirectory_); }

 private:
  std::filesystem::path startDirectory_ = std::filesystem::current_path();
};

TEST_F(ExecutablePathTest, NamesThisProgramFromAnyCurrentDirectory) {
  testing::TempDir elsewhere;
  std::filesystem::current_path(elsewhere.Path());

  const std::string path = platform::ExecutablePath();
  EXPECT_EQ(path, std::filesystem::canonical(kBuiltBinary).string());
  EXPECT_EQ(AppDirOf(path, platform::OwnPathStyle()),
            std::filesystem::canonical(kBuiltBinary).parent_path().string());
}

// Only '/' separates, there are no drives, and paths are bounded by the
// system's own limit, not by 255 bytes.
TEST(OwnPathStyle, IsThePosixOneWithTheSystemsBound) {
  const PathStyle style = platform::OwnPathStyle();
  EXPECT_EQ(style.separator, '/');
  EXPECT_FALSE(style.driveColon);
  EXPECT_FALSE(style.IsSeparator('\\'));
  EXPECT_EQ(style.maxPathBytes, static_cast<std::size_t>(PATH_MAX - 1));
}

}  // namespace
}  // namespace tallyo
