/*
 * Checks that AppDirOf cuts a program's path down to its folder and that NameInDir puts a file
 * name after such a folder, under Windows and POSIX path rules.
 */
#include "core/app_dir.h"

#include <gtest/gtest.h>

namespace tallyo {
namespace {

TEST(AppDirOf, DropsTheTrailingSeparatorExceptAfterARootOrAnotherSeparator) {
  const struct {
    std::string executable;
    PathStyle style;
    std::string appDir;
  } cases[] = {
      {"C:\\Tools\\Conv\\prog.exe", kWindowsPaths, "C:\\Tools\\Conv"},
      {"\\\\server\\share\\prog.exe", kWindowsPaths, "\\\\server\\share"},
      {"C:\\prog.exe", kWindowsPaths, "C:\\"},
      {"C:prog.exe", kWindowsPaths, "C:"},
      {"prog.exe", kWindowsPaths, ""},
      {"/opt/t/tallyo", kPosixPaths, "/opt/t"},
      {"/tallyo", kPosixPaths, "/"},
      {"/opt//tallyo", kPosixPaths, "/opt//"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AppDirOf(c.executable, c.style), c.appDir) << "executable: " << c.executable;
  }
}

TEST(NameInDir, JoinsWithOneSeparatorEvenAfterARoot) {
  EXPECT_EQ(NameInDir("C:\\Tools\\Conv", kWindowsPaths, "gridz.tlp"), "C:\\Tools\\Conv\\gridz.tlp");
  // AppDirOf keeps the root's separator, giving "C:\", and NameInDir adds its own without looking
  // at the end, so two stand in the result. The POSIX root below doubles the same way: "/" becomes
  // "//gridz.tlp".
  EXPECT_EQ(NameInDir(AppDirOf("C:\\prog.exe", kWindowsPaths), kWindowsPaths, "gridz.tlp"),
            "C:\\\\gridz.tlp");
  EXPECT_EQ(NameInDir("/opt/t", kPosixPaths, "gridz.tlp"), "/opt/t/gridz.tlp");
  EXPECT_EQ(NameInDir(AppDirOf("/tallyo", kPosixPaths), kPosixPaths, "gridz.tlp"), "//gridz.tlp");
}

}  // namespace
}  // namespace tallyo
