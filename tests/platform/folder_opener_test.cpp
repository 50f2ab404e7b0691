// The program Show Output Folder starts: xdg-open, found as a shell finds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "support/posix_temp_dir.h"

namespace tallyo::testing {
namespace {

// Sets PATH for as long as it lives.
class PathSetTo {
 public:
  explicit PathSetTo(const std::string& path) {
    const char* old = std::getenv("PATH");
    had_ = old != nullptr;
    old_ = had_ ? old : "";
    ::setenv("PATH", path.c_str(), 1);
  }
  ~PathSetTo() {
    if (had_) {
      ::setenv("PATH", old_.c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }
  PathSetTo(const PathSetTo&) = delete;
  PathSetTo& operator=(const PathSetTo&) = delete;

 private:
  bool had_;
  std::string old_;
};

TEST(FolderOpenerProgram, IsTheFirstRunnableXdgOpenOnThePath) {
  TempDir dir;
  const std::string none = dir.MakeDir("none");
  const std::string plain = dir.MakeDir("plain");
  const std::string first = dir.MakeDir("first");
  const std::string second = dir.MakeDir("second");
  dir.Write("plain/xdg-open", "#!/bin/sh\n", 0644);
  const std::string runnable = dir.Write("first/xdg-open", "#!/bin/sh\n", 0755);
  dir.Write("second/xdg-open", "#!/bin/sh\n", 0755);

  {
    const PathSetTo path(none + ":" + plain + ":" + first + ":" + second);
    EXPECT_EQ(platform::FolderOpenerProgram(), runnable);
  }
  {
    // Without one, Show Output Folder falls back on the desktop service.
    const PathSetTo path(none + ":" + plain);
    EXPECT_EQ(platform::FolderOpenerProgram(), "");
  }
}

}  // namespace
}  // namespace tallyo::testing
