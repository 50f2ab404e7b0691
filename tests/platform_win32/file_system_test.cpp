/*
 * Runs the Windows file system against real files in a temporary directory: kinds of path,
 * copying, removing, creating directories, reading, atomic replacement, file identity, stamps and
 * the clearing of leftovers. A typical test sets the scene with plain Win32 calls or the support
 * helpers, makes one call through the FileSystem interface, and then looks at the disk again by a
 * separate route. Failure cases check the result and also that old contents survive and no
 * temporary file stays behind. Several tests hold a handle open with a chosen share mode to play
 * another program using the file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// GoogleTest builds a new fixture object for each test, so names such as "list" or "gridz.tlp" can
// be used again without meeting files of an earlier test.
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
  // Longer than the new contents on purpose: a copy that overwrote without cutting the target
  // short would leave "new and longer".
  WriteFileAt(temp / "to", "old and longer");
  EXPECT_TRUE(files->Copy(temp / "from", temp / "to"));
  EXPECT_EQ(ReadFileText(temp / "to"), "new");
}

TEST_F(Win32FileSystemTest, CopyOfAMissingFileFailsAndLeavesTheTarget) {
  WriteFileAt(temp / "to", "old");
  EXPECT_FALSE(files->Copy(temp / "missing", temp / "to"));
  EXPECT_EQ(ReadFileText(temp / "to"), "old");
}

TEST_F(Win32FileSystemTest, ReplaceWithCopyPutsTheCopyInPlaceAndLeavesNothingBeside) {
  WriteFileAt(temp / "from", "new");
  WriteFileAt(temp / "to", "old and longer");
  EXPECT_TRUE(files->ReplaceWithCopy(temp / "from", temp / "to"));
  EXPECT_EQ(ReadFileText(temp / "to"), "new");
  EXPECT_EQ(ReadFileText(temp / "from"), "new");
  EXPECT_FALSE(files->ReplaceWithCopy(temp / "missing", temp / "to"));
  EXPECT_EQ(ReadFileText(temp / "to"), "new");
  // Just "from" and "to" remain, which shows that neither the successful replacement nor the
  // failed one left a working copy in the directory.
  EXPECT_EQ(NamesIn(temp.Path()).size(), 2u);
}

TEST_F(Win32FileSystemTest, RemoveDeletesFilesOnly) {
  WriteFileAt(temp / "file", "x");
  CreateDirectoryA((temp / "folder").c_str(), nullptr);
  EXPECT_TRUE(files->Remove(temp / "file"));
  EXPECT_FALSE(PathExists(temp / "file"));
  // Removing a name that is already gone counts as a failure, not as success.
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
  // A file in the way fails both as the last part of the path and as a parent, and it must still
  // be a file afterwards.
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
  // The explicit length keeps the NUL in the middle from ending the string. The text is 28
  // characters, and the 29th is the literal's own closing NUL, so the file also ends in a NUL.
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
    // Just the low byte is kept, and as 7 is odd, 256 steps in a row run through every byte value.
    // The 70000 bytes also go past 64 KiB.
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
  // Nothing at all, as opposed to the empty string that an empty file gives, so a caller can tell
  // the two apart.
  EXPECT_EQ(files->ReadAll(temp / "missing"), std::nullopt);
  EXPECT_EQ(files->ReadAll(temp / "folder"), std::nullopt);
}

TEST_F(Win32FileSystemTest, ReadAllSharesWithReadersButNotWithWriters) {
  WriteFileAt(temp / "list", "abc");
  {
    // The inner block closes this handle before the writer opens: it shares for reading only, so
    // the open for writing below would be refused while it lived.
    UniqueHandle reader(CreateFileA((temp / "list").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader);
    EXPECT_EQ(files->ReadAll(temp / "list"), "abc");
  }
  // The writer itself shares reading and writing, so the refusal below comes from ReadAll, which
  // does not accept a writer beside it.
  UniqueHandle writer(CreateFileA((temp / "list").c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                  nullptr));
  ASSERT_TRUE(writer);
  EXPECT_EQ(files->ReadAll(temp / "list"), std::nullopt);
}

TEST_F(Win32FileSystemTest, ReplaceAtomicallyCreatesAndReplaces) {
  EXPECT_EQ(files->ReplaceAtomically(temp / "gridz.tlp", "first\r\n"), WriteResult::Ok);
  EXPECT_EQ(ReadFileText(temp / "gridz.tlp"), "first\r\n");
  // Empty contents are a valid save and must replace the old text, not be skipped.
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
  // A directory holding the name cannot be replaced by a file. The single name left shows that the
  // temporary file was cleared away after the failure.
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
  // Any result but Ok will do here; what counts is that the old list is intact.
  EXPECT_NE(files->ReplaceAtomically(temp / "gridz.tlp", "new\r\n"), WriteResult::Ok);
  reader.reset();
  EXPECT_EQ(ReadFileText(temp / "gridz.tlp"), "old\r\n");
  EXPECT_THAT(NamesIn(temp.Path()), ElementsAre("gridz.tlp"));
}

// Windows refuses to replace a read-only file; the save then says it could
// not create the list, and the list stays as it was.
TEST_F(Win32FileSystemTest, ReplaceAtomicallyOfAReadOnlyListCannotCreateAndKeepsIt) {
  const std::string path = WriteFileAt(temp / "gridz.tlp", "old\r\n");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  const WriteResult result = files->ReplaceAtomically(path, "new\r\n");
  // Read before the attributes are set back, so that the check below sees what the failed save
  // left. The reset comes ahead of the checks because Windows will not delete a read-only file,
  // and the temporary directory has to be cleared.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);

  EXPECT_EQ(result, WriteResult::CannotCreate);
  EXPECT_EQ(ReadFileText(path), "old\r\n");
  EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_THAT(NamesIn(temp.Path()), ElementsAre("gridz.tlp"));
}

TEST_F(Win32FileSystemTest, SameFileComparesAsTheSystemResolves) {
  temp.MakeDir("data");
  const std::string source = WriteFileAt(temp / "data\\stock.csv", "Name\n");
  WriteFileAt(temp / "data\\copy.csv", "Name\n");
  // A hard link is a second name for the same file, which no comparison of path texts could
  // discover. Where the volume cannot make one, its case is left out, the others still run, and
  // the last line reports it.
  const bool linked = CreateHardLinkA((temp / "hard-link.csv").c_str(), source.c_str(), nullptr);
  struct Case {
    std::string other;
    bool same;
  };
  std::vector<Case> cases = {
      {source, true},
      {temp / "data\\STOCK.CSV", true},
      {temp / "data/stock.csv", true},
      {temp / "data\\.\\stock.csv", true},
      {temp / "data\\\\stock.csv", true},
      // "missing" would be created as a directory, and then name the source.
      {temp / "missing\\..\\data\\stock.csv", true},
      {temp / "data\\copy.csv", false},
      {temp / "data\\missing.csv", false},
      {"", false},
  };
  if (linked) {
    cases.push_back({temp / "hard-link.csv", true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    EXPECT_EQ(files->SameFile(source, c.other), c.same);
    // Asked both ways round, since the answer must not depend on which name comes first.
    EXPECT_EQ(files->SameFile(c.other, source), c.same);
  }
  EXPECT_TRUE(linked) << "no hard link could be made here";
}

TEST_F(Win32FileSystemTest, SameFileKnowsARelativeNameFromItsFullName) {
  const std::string full = WriteFileAt(temp / "stock.csv", "x");
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(temp.Path().c_str()));
  const bool same = files->SameFile("stock.csv", full);
  // Set back at once: the current directory belongs to the whole process, and Windows will not
  // remove a directory that is in use as one.
  SetCurrentDirectoryA(previous);
  EXPECT_TRUE(same);
}

// A file's times set back by days, as a file left by an earlier run has them.
void AgeByDays(const std::string& path, int days) {
  const UniqueHandle file(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(file);
  FILETIME written;
  ASSERT_TRUE(GetFileTime(file.get(), nullptr, nullptr, &written));
  ULARGE_INTEGER ticks;
  ticks.LowPart = written.dwLowDateTime;
  ticks.HighPart = written.dwHighDateTime;
  // File times count steps of 100 ns, so a day is 86400 x 10,000,000 = 864,000,000,000 of them.
  // Joining the two halves into one 64-bit number lets the subtraction borrow from the high half.
  ticks.QuadPart -= static_cast<ULONGLONG>(days) * 864000000000ULL;
  written.dwLowDateTime = ticks.LowPart;
  written.dwHighDateTime = ticks.HighPart;
  // Creation and last write both get the earlier time; the null leaves the last access alone.
  ASSERT_TRUE(SetFileTime(file.get(), &written, nullptr, &written));
}

TEST_F(Win32FileSystemTest, StampOfANameWithoutAFileIsNothing) {
  EXPECT_EQ(files->StampOf(temp / "missing"), std::nullopt);
  EXPECT_EQ(files->StampOf(""), std::nullopt);
}

TEST_F(Win32FileSystemTest, StampChangesWhenTheFileIsWrittenAndOnlyThen) {
  const std::string path = WriteFileAt(temp / "jconv5.err", "line 1\n");
  // Without the ageing, the rewrite below could fall within the same clock step as the first write
  // and carry an equal time.
  AgeByDays(path, 3);
  const auto before = files->StampOf(path);
  ASSERT_TRUE(before);
  EXPECT_TRUE(files->ReadAll(path));
  EXPECT_EQ(files->StampOf(path), before);

  // The same text again: the stamp has to change because the file was written, even though its
  // contents did not.
  WriteFileAt(path, "line 1\n");
  const auto rewritten = files->StampOf(path);
  ASSERT_TRUE(rewritten);
  EXPECT_NE(*rewritten, *before);

  AgeByDays(path, 3);
  const auto aged = files->StampOf(path);
  // Same length, same text and nearly the same age as the file it replaces, so the stamp must
  // still tell that another file has taken the name.
  const std::string other = WriteFileAt(temp / "jconv5.new", "line 1\n");
  AgeByDays(other, 3);
  ASSERT_TRUE(MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
  const auto replaced = files->StampOf(path);
  ASSERT_TRUE(aged && replaced);
  EXPECT_NE(*replaced, *aged);
}

TEST_F(Win32FileSystemTest, RemovesOnlyLeftoversOfWritesThatNoWriteHasInHand) {
  // Three names have twelve letters or digits between ".tallyo-" and ".tmp", the form that is
  // cleared. "mynotes" is too short and "1234-1" is short and has a dash, so both count as
  // somebody's own files.
  for (const char* name :
       {".tallyo-3k9fq0a1b2c3.tmp", ".tallyo-000000000001.tmp", ".tallyo-000000000002.tmp",
        ".tallyo-mynotes.tmp", ".tallyo-1234-1.tmp", "gridz.tlp"}) {
    WriteFileAt(temp / name, "x");
  }
  // Has the form of a leftover but is a directory, so it must stay.
  CreateDirectoryA((temp / ".tallyo-00000000000d.tmp").c_str(), nullptr);
  // A write under way keeps its new file open without sharing it for deletion.
  const UniqueHandle inHand(CreateFileA((temp / ".tallyo-000000000002.tmp").c_str(), GENERIC_WRITE,
                                        0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(inHand);

  files->RemoveSaveLeftovers(temp.Path());

  for (const char* gone : {".tallyo-3k9fq0a1b2c3.tmp", ".tallyo-000000000001.tmp"}) {
    EXPECT_FALSE(files->Exists(temp / gone)) << gone;
  }
  for (const char* kept : {".tallyo-000000000002.tmp", ".tallyo-mynotes.tmp", ".tallyo-1234-1.tmp",
                           "gridz.tlp", ".tallyo-00000000000d.tmp"}) {
    EXPECT_TRUE(files->Exists(temp / kept)) << kept;
  }
}

}  // namespace
}  // namespace tallyo::testing
