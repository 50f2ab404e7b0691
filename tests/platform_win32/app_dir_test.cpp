/*
 * Checks the path a program sees for itself, and the directory and list file name worked out from
 * it. Fixed Windows paths are tried first; then a copy of the child program is put in the folder
 * under test, started with "where" from a different directory, and the lines it leaves beside its
 * executable are compared. The last two tests ask the file system for a path's short form, which
 * must hold no blanks and still lead to the same folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/app_dir.h"
#include "platform/platform.h"
#include "platform/win32/windows_api.h"
#include "win32_test_support.h"

namespace tallyo::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// What a copy of the child program reports about itself when started from
// `currentDirectory`: its path, AppDir, list file name and current directory.
std::vector<std::string> WhereReport(const std::string& exe, const std::string& currentDirectory) {
  const Command command = CommandFor(exe, {"where"}, currentDirectory);
  std::unique_ptr<RunningProgram> child = platform::MakeProgramLauncher()->Start(command);
  // A failed start gives an empty report, so the callers check for four lines before they index
  // into it.
  if (!child) {
    ADD_FAILURE() << "could not start " << exe;
    return {};
  }
  EXPECT_TRUE(child->WaitFor(std::chrono::seconds(30)));
  // The child renames its report into place once it is written, so a file found under this name is
  // complete.
  std::optional<std::string> report = AwaitFile(exe + ".where");
  return report ? Pieces(*report, '\n') : std::vector<std::string>{};
}

TEST(ExecutablePath, NamesTheRunningTestProgram) {
  const std::string path = platform::ExecutablePath();
  EXPECT_THAT(path, EndsWith("\\platform_win32_tests.exe"));
  EXPECT_TRUE(platform::MakeFileSystem()->IsFile(path));
  EXPECT_EQ(platform::OwnPathStyle().separator, '\\');
  EXPECT_TRUE(platform::OwnPathStyle().driveColon);
}

TEST(AppDir, OfAProgramInADrivesRootKeepsTheBackslash) {
  EXPECT_EQ(AppDirOf("C:\\prog.exe", kWindowsPaths), "C:\\");
  // The separator is added even after a directory that already ends in one, hence two backslashes
  // in a row.
  EXPECT_EQ(NameInDir("C:\\", kWindowsPaths, "gridz.tlp"), "C:\\\\gridz.tlp");

  // The same for a program that really runs from the root of drive C:.
  const std::string exe = "C:\\tallyo-where-" + std::to_string(GetCurrentProcessId()) + ".exe";
  if (!CopyFileA(ChildProgram().c_str(), exe.c_str(), FALSE)) {
    GTEST_SKIP() << "the root of drive C: cannot be written here";
  }
  TempDir elsewhere;
  const std::vector<std::string> report = WhereReport(exe, elsewhere.Path());
  // Removed before the first ASSERT, which would return at once and leave the files in the drive's
  // root. The child writes .args in this mode too.
  DeleteFileA(exe.c_str());
  DeleteFileA((exe + ".args").c_str());
  DeleteFileA((exe + ".where").c_str());
  ASSERT_EQ(report.size(), 4u);
  EXPECT_EQ(report[0], exe);
  EXPECT_EQ(report[1], "C:\\");
  EXPECT_EQ(report[2], "C:\\\\gridz.tlp");
}

TEST(AppDir, OfAProgramInAFolderWithBlanksStartedFromElsewhere) {
  TempDir temp;
  const std::string folder = temp / "with blanks";
  ASSERT_TRUE(platform::MakeFileSystem()->CreateDirectories(folder + "\\sub dir"));
  const std::string exe = folder + "\\sub dir\\echo_args.exe";
  ASSERT_TRUE(CopyFileA(ChildProgram().c_str(), exe.c_str(), FALSE));

  const std::vector<std::string> report = WhereReport(exe, temp.Path());
  ASSERT_EQ(report.size(), 4u);
  EXPECT_EQ(report[0], exe);
  // The child was started from temp, so an AppDir taken from the current directory would show temp
  // here.
  EXPECT_EQ(report[1], folder + "\\sub dir");
  EXPECT_EQ(report[2], folder + "\\sub dir\\gridz.tlp");
  EXPECT_EQ(report[3], temp.Path());
}

TEST(ShortForm, OfAFolderWithBlanksHasNoBlankAndNamesTheSameFolder) {
  TempDir temp;
  std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
  const std::string folder = temp / "Folder With Blanks";
  ASSERT_TRUE(files->CreateDirectories(folder));
  WriteFileAt(folder + "\\marker.txt", "here");

  const std::string shortForm = files->ShortForm(folder);
  // With an empty answer the marker below would be looked for in the root of the current drive.
  ASSERT_FALSE(shortForm.empty());
  EXPECT_THAT(shortForm, Not(HasSubstr(" ")));
  EXPECT_NE(shortForm, folder);
  EXPECT_EQ(ReadFileText(shortForm + "\\marker.txt"), "here");
}

TEST(ShortForm, OfAMissingPathIsEmpty) {
  TempDir temp;
  EXPECT_EQ(platform::MakeFileSystem()->ShortForm(temp / "no such folder"), "");
}

}  // namespace
}  // namespace tallyo::testing
