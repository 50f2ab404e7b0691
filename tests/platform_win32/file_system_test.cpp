#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/windows_api.h"
#include "win32_test_support.h"

namespace tallyo::testing {
namespace {

using platform::UniqueHandle;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using WriteResult = FileSystem::WriteResult;

class Win32FileSystemTest : public ::testing::Test {
 protected:
  TempDir temp;
  std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
};

TEST_F(Win32FileSystemTest, TellsFilesFromDirectories) {
  WriteFileAt(temp / "file.txt", "x");
  CreateDirectoryA((temp / "folder").c_str(), nullptr);
  struct Case {
    std::string name;
    bool isFile, isDirectory, exists;
  };
  const Case cases[] = {
      {"file.txt", true, false, true},
      {"folder", false, true, true},
      {"missing", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files->IsFile(temp / c.name), c.isFile);
    EXPECT_EQ(files->IsDirectory(temp / c.name), c.isDirectory);
    EXPECT_EQ(files->Exists(temp / c.name), c.exists);
  }
}

TEST_F(Win32FileSystemTest, CopyReplacesAnExistingTarget) {
  WriteFileAt(temp / "from", "new");
  WriteFileAt(temp / "to", "old and longer");
  EXPECT_TRUE(files->Copy(temp / "from", temp / "to"));
  EXPECT_EQ(ReadFileText(temp / "to"), "new");
}

TEST_F(Win32FileSystemTest, CopyOfAMissingFileFailsAndLeavesTheTarget) {
  WriteFileAt(temp / "to", "old");
  EXPECT_FALSE(files->Copy(temp / "missing", temp / "to"));
  EXPECT_EQ(ReadFileText(temp / "to"), "old");
}

TEST_F(Win32FileSystemTest, RemoveDeletesFilesOnly) {
  WriteFileAt(temp / "file", "x");
  CreateDirectoryA((temp / "folder").c_str(), nullptr);
  EXPECT_TRUE(files->Remove(temp / "file"));
  EXPECT_FALSE(PathExists(temp / "file"));
  EXPECT_FALSE(files->Remove(temp / "file"));
  EXPECT_FALSE(files->Remove(temp / "folder"));
  EXPECT_TRUE(files->IsDirectory(temp / "folder"));
}

TEST_F(Win32FileSystemTest, CreatesNestedDirectoriesWithEitherSeparator) {
  const std::string cases[] = {
      temp / "a\\b\\c",
      temp / "d/e\\f/",
      temp / "g\\\\h",
      "\\\\?\\" + (temp / "long\\prefix"),
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(files->CreateDirectories(path));
    EXPECT_TRUE(files->IsDirectory(path));
    EXPECT_TRUE(files->CreateDirectories(path)) << "an existing directory is fine";
  }
}

TEST_F(Win32FileSystemTest, CreatingDirectoriesThroughAFileFails) {
  WriteFileAt(temp / "file", "x");
  EXPECT_FALSE(files->CreateDirectories(temp / "file"));
  EXPECT_FALSE(files->CreateDirectories(temp / "file\\below"));
  EXPECT_FALSE(files->CreateDirectories(""));
  EXPECT_TRUE(files->IsFile(temp / "file"));
}

TEST(RootLength, StopsAfterTheRootOfEachKindOfPath) {
  struct Case {
    const char* path;
    std::size_t root;
  };
  const Case cases[] = {
      {"C:\\a\\b", 3},
      {"c:/a", 3},
      {"C:a", 2},
      {"C:", 2},
      {"\\a\\b", 1},
      {"a\\b", 0},
      {"\\\\server\\share\\a", 15},
      {"//server/share", 14},
      {"\\\\?\\C:\\a", 7},
      {"\\\\?\\UNC\\server\\share\\a", 21},
      {"\\\\.\\device\\a", 11},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::RootLength(c.path), c.root) << c.path;
  }
}

TEST_F(Win32FileSystemTest, ReadAllGivesEveryByte) {
  const std::string contents("line 1\r\nline 2\n\0after a NUL\r", 29);
  WriteFileAt(temp / "list", contents);
  EXPECT_EQ(files->ReadAll(temp / "list"), contents);
  WriteFileAt(temp / "empty", "");
  EXPECT_EQ(files->ReadAll(temp / "empty"), "");
}

// Straight into a buffer that is not cleared first: the file and nothing
// else, small or large.
TEST_F(Win32FileSystemTest, ReadBytesGivesEveryByte) {
  std::string large;
  for (int i = 0; i < 70000; ++i) {
    large += static_cast<char>(i * 7);
  }
  for (const std::string& contents :
       {std::string("line 1\r\nline 2\n\0after a NUL\r", 29), std::string(), large}) {
    WriteFileAt(temp / "list", contents);
    const std::optional<ByteBuffer> read = files->ReadBytes(temp / "list");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->View(), contents);
  }
  CreateDirectoryA((temp / "folder").c_str(), nullptr);
  EXPECT_FALSE(files->ReadBytes(temp / "missing").has_value());
  EXPECT_FALSE(files->ReadBytes(temp / "folder").has_value());
}

TEST_F(Win32FileSystemTest, ReadAllOfWhatCannotBeOpenedGivesNothing) {
  CreateDirectoryA((temp / "folder").c_str(), nullptr);
  EXPECT_EQ(files->ReadAll(temp / "missing"), std::nullopt);
  EXPECT_EQ(files->ReadAll(temp / "folder"), std::nullopt);
}

TEST_F(Win32FileSystemTest, ReadAllSharesWithReadersButNotWithWriters) {
  WriteFileAt(temp / "list", "abc");
  {
    UniqueHandle reader(CreateFileA((temp / "list").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader);
    EXPECT_EQ(files->ReadAll(temp / "list"), "abc");
  }
  UniqueHandle writer(CreateFileA((temp / "list").c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                  nullptr));
  ASSERT_TRUE(writer);
  EXPECT_EQ(files->ReadAll(temp / "list"), std::nullopt);
}

TEST_F(Win32FileSystemTest, ReplaceAtomicallyCreatesAndReplaces) {
  EXPECT_EQ(files->ReplaceAtomically(temp / "gridz.tlp", "first\r\n"), WriteResult::Ok);
  EXPECT_EQ(ReadFileText(temp / "gridz.tlp"), "first\r\n");
  EXPECT_EQ(files->ReplaceAtomically(temp / "gridz.tlp", ""), WriteResult::Ok);
  EXPECT_EQ(ReadFileText(temp / "gridz.tlp"), "");
  EXPECT_THAT(NamesIn(temp.Path()), ElementsAre("gridz.tlp"));
}

TEST_F(Win32FileSystemTest, ReplaceAtomicallyInAMissingDirectoryCannotCreate) {
  EXPECT_EQ(files->ReplaceAtomically(temp / "missing\\gridz.tlp", "x"), WriteResult::CannotCreate);
  EXPECT_THAT(NamesIn(temp.Path()), IsEmpty());
}

TEST_F(Win32FileSystemTest, ReplaceAtomicallyOverADirectoryFailsAndLeavesNoTemporary) {
  CreateDirectoryA((temp / "gridz.tlp").c_str(), nullptr);
  EXPECT_EQ(files->ReplaceAtomically(temp / "gridz.tlp", "x"), WriteResult::CannotCreate);
  EXPECT_TRUE(files->IsDirectory(temp / "gridz.tlp"));
  EXPECT_THAT(NamesIn(temp.Path()), ElementsAre("gridz.tlp"));
}

TEST_F(Win32FileSystemTest, ReplaceAtomicallyOfAFileInUseKeepsTheOldFile) {
  WriteFileAt(temp / "gridz.tlp", "old\r\n");
  // Another program reads the list and allows no deletion meanwhile.
  UniqueHandle reader(CreateFileA((temp / "gridz.tlp").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(reader);
  EXPECT_NE(files->ReplaceAtomically(temp / "gridz.tlp", "new\r\n"), WriteResult::Ok);
  reader.reset();
  EXPECT_EQ(ReadFileText(temp / "gridz.tlp"), "old\r\n");
  EXPECT_THAT(NamesIn(temp.Path()), ElementsAre("gridz.tlp"));
}

}  // namespace
}  // namespace tallyo::testing
