/*
 * Runs the file system made by platform::MakeFileSystem against real files, links and pipes in
 * temporary directories. The base fixture gives each test an empty directory and a file system of
 * its own; fixtures with parameters add a layout of entries and a table of cases. A test calls the
 * interface, then looks at the outcome through the system's own calls, and often compares the
 * directory's names to show that no temporary file stayed behind. Tests that rely on permission
 * bits run as an ordinary user, because root is not held back by them. The current directory, the
 * file-size limit and the signal handler belong to the whole process, so tests that change them
 * also put them back.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/named_cases.h"
#include "support/ordinary_user.h"
#include "support/posix_temp_dir.h"

namespace tallyo {
namespace {

using testing::CaseName;
using ::testing::ElementsAre;
using testing::NamedCase;
using ::testing::Optional;
using testing::ReadFileText;
using testing::TempDir;
using testing::TestNameFrom;
using WriteResult = FileSystem::WriteResult;

class FileSystemTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so this directory starts empty and dir.Names()
  // lists only what that test and its SetUp have made.
  TempDir dir;
  std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
};

// --- What stands under a name -------------------------------------------

// The name is a path under the temporary directory; "" is the empty path itself.
struct KindCase : NamedCase {
  bool isFile;
  bool isDirectory;
  // Can be true while the other two are false: something stands under the name, but it is neither
  // a file nor a directory.
  bool exists;
};

class FileKindTest : public FileSystemTest, public ::testing::WithParamInterface<KindCase> {
 protected:
  // Makes one entry of each kind. Nothing named "nowhere" is ever created, so "dangling" is a link
  // that leads to nothing; symlink does not check its target.
  void SetUp() override {
    dir.Write("file", "x");
    dir.MakeDir("dir");
    ::symlink((dir / "file").c_str(), (dir / "link-to-file").c_str());
    ::symlink((dir / "dir").c_str(), (dir / "link-to-dir").c_str());
    ::symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str());
    ::mkfifo((dir / "pipe").c_str(), 0644);
  }
};

TEST_P(FileKindTest, TellsFilesFromDirectories) {
  const KindCase& c = GetParam();
  // The empty path is passed alone. With the directory put in front, the case would ask about a
  // path inside the temporary directory and not about an empty one.
  const std::string path = *c.name ? dir / c.name : std::string();
  EXPECT_EQ(files->IsFile(path), c.isFile);
  EXPECT_EQ(files->IsDirectory(path), c.isDirectory);
  EXPECT_EQ(files->Exists(path), c.exists);
}

// The links show the difference between the three questions. IsFile and IsDirectory follow a link,
// so "link-to-dir" counts as a directory, while Exists is true for "dangling" although following
// it leads nowhere. The names hold dashes and slashes, which GoogleTest does not accept in test
// names, so TestNameFrom turns them into something it does.
INSTANTIATE_TEST_SUITE_P(Names, FileKindTest,
                         ::testing::Values(KindCase{"file", true, false, true},
                                           KindCase{"dir", false, true, true},
                                           KindCase{"link-to-file", true, false, true},
                                           KindCase{"link-to-dir", false, true, true},
                                           KindCase{"dangling", false, false, true},
                                           KindCase{"pipe", false, false, true},
                                           KindCase{"missing", false, false, false},
                                           KindCase{"file/under-a-file", false, false, false},
                                           KindCase{"", false, false, false}),
                         [](const auto& info) { return TestNameFrom(info.param.name); });

// --- Copy ---------------------------------------------------------------

TEST_F(FileSystemTest, CopyReplacesALongerTargetWholly) {
  const std::string from = dir.Write("from", "short");
  // The target is longer on purpose. Written over without being cut, it would read "shorth longer
  // old text".
  const std::string to = dir.Write("to", "a much longer old text");
  ASSERT_TRUE(files->Copy(from, to));
  EXPECT_EQ(ReadFileText(to), "short");
  EXPECT_EQ(ReadFileText(from), "short");
  EXPECT_THAT(dir.Names(), ElementsAre("from", "to"));
}

TEST_F(FileSystemTest, CopyCarriesEveryByteOfLargeAndEmptyFiles) {
  // The 123 bytes past 5 MiB make the last block of a copy in blocks a partial one. The low byte
  // of i * 131 alone would repeat every 256 bytes; the part with i >> 9 alters the pattern every
  // 512 bytes, so a block of 4096 bytes written in its neighbour's place is noticed.
  std::string large(5 * 1024 * 1024 + 123, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) {
    large[i] = static_cast<char>((i * 131) ^ (i >> 9));
  }
  ASSERT_TRUE(files->Copy(dir.Write("large", large), dir / "large-copy"));
  EXPECT_EQ(ReadFileText(dir / "large-copy"), large);

  // An empty source gives nothing to write, but the target still has to be created.
  ASSERT_TRUE(files->Copy(dir.Write("empty", ""), dir / "empty-copy"));
  EXPECT_TRUE(files->IsFile(dir / "empty-copy"));
  EXPECT_EQ(ReadFileText(dir / "empty-copy"), "");
}

TEST_F(FileSystemTest, CopyOntoItselfKeepsTheContents) {
  const std::string path = dir.Write("same", "kept");
  // Opening the target for writing and cutting it first would empty the source before it was read.
  // The call has to report success and leave the text alone.
  EXPECT_TRUE(files->Copy(path, path));
  EXPECT_EQ(ReadFileText(path), "kept");
}

struct FailedCopyCase : NamedCase {
  const char* from;
  const char* to;
};

class FailedCopyTest : public FileSystemTest,
                       public ::testing::WithParamInterface<FailedCopyCase> {};

TEST_P(FailedCopyTest, FailsAndLeavesNothingBehind) {
  dir.Write("source", "data");
  dir.MakeDir("target-dir");
  // Taken after the source and the directory are made, so a half-made "copy" left by a failed call
  // shows up as an extra name.
  const auto before = dir.Names();
  EXPECT_FALSE(files->Copy(dir / GetParam().from, dir / GetParam().to));
  EXPECT_EQ(dir.Names(), before);
  // In the case TargetIsADirectory the directory must not have been replaced by a file. The
  // comparison of names alone would not show that, since the name would be the same.
  EXPECT_TRUE(files->IsDirectory(dir / "target-dir"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedCopyTest,
    ::testing::Values(FailedCopyCase{"MissingSource", "missing", "copy"},
                      FailedCopyCase{"SourceIsADirectory", "target-dir", "copy"},
                      FailedCopyCase{"TargetDirectoryMissing", "source", "no-such-dir/copy"},
                      FailedCopyCase{"TargetIsADirectory", "source", "target-dir"}),
    CaseName());

// --- ReplaceWithCopy ----------------------------------------------------

TEST_F(FileSystemTest, ReplaceWithCopyPutsTheWholeCopyInTheTargetsPlace) {
  const std::string from = dir.Write("from", "new output");
  const std::string to = dir.Write("to", "the last good output, longer");
  ASSERT_TRUE(files->ReplaceWithCopy(from, to));
  EXPECT_EQ(ReadFileText(to), "new output");
  EXPECT_EQ(ReadFileText(from), "new output");
  // The source is still there, so this is a copy and not a move, and whatever the call used on the
  // way to the target is gone.
  EXPECT_THAT(dir.Names(), ElementsAre("from", "to"));
}

// A copy that cannot be made leaves the target as it was, and nothing beside it.
struct FailedReplaceCase : NamedCase {
  const char* from;
  // When true, the folder is made read-only after its files have been written.
  bool readOnlyFolder;
};

class FailedReplaceTest : public FileSystemTest,
                          public ::testing::WithParamInterface<FailedReplaceCase> {};

TEST_P(FailedReplaceTest, LeavesTheTargetAsItWas) {
  // Root may create files in a folder whatever its mode, so the case with the read-only folder
  // would not fail for root. The lambda captures this to reach files and the parameter.
  testing::AsOrdinaryUser([this] {
    // The directory is made inside the lambda, under the user it runs as. The fixture's dir was
    // made outside and may belong to someone else.
    TempDir own;
    own.Write("source", "new output");
    own.MakeDir("a directory");
    const std::string to = own.Write("to", "the last good output");
    if (GetParam().readOnlyFolder) {
      // This comes after the files are written, because mode 0555 forbids new entries. The mode is
      // set back to 0755 at the end so that the directory can be emptied and removed.
      ASSERT_EQ(::chmod(own.Path().c_str(), 0555), 0);
    }
    const auto before = own.Names();
    EXPECT_FALSE(files->ReplaceWithCopy(own / GetParam().from, to));
    EXPECT_EQ(ReadFileText(to), "the last good output");
    EXPECT_EQ(own.Names(), before);
    ::chmod(own.Path().c_str(), 0755);
  });
}

// In FolderNotWritable the source exists and can be read, so the mode of the folder is the only
// thing in the way of the copy.
INSTANTIATE_TEST_SUITE_P(Cases, FailedReplaceTest,
                         ::testing::Values(FailedReplaceCase{"MissingSource", "missing", false},
                                           FailedReplaceCase{"SourceIsADirectory", "a directory",
                                                             false},
                                           FailedReplaceCase{"FolderNotWritable", "source", true}),
                         CaseName());

// --- Remove -------------------------------------------------------------

TEST_F(FileSystemTest, RemoveDeletesAFile) {
  const std::string path = dir.Write("file", "x");
  EXPECT_TRUE(files->Remove(path));
  EXPECT_FALSE(files->Exists(path));
  // A second call finds nothing to remove and reports false; success means that something was
  // deleted.
  EXPECT_FALSE(files->Remove(path));
}

TEST_F(FileSystemTest, RemoveNeverDeletesADirectory) {
  // The directory is empty because that is the kind that std::filesystem::remove and the C
  // library's remove would delete without complaint.
  const std::string empty = dir.MakeDir("empty");
  EXPECT_FALSE(files->Remove(empty));
  EXPECT_TRUE(files->IsDirectory(empty));
}

TEST_F(FileSystemTest, RemoveOfALinkLeavesWhatItPointsTo) {
  const std::string target = dir.Write("target", "x");
  ::symlink(target.c_str(), (dir / "link").c_str());
  // The link itself is removed. Following it would delete the target and leave a dangling link,
  // for which Exists would still be true.
  EXPECT_TRUE(files->Remove(dir / "link"));
  EXPECT_FALSE(files->Exists(dir / "link"));
  EXPECT_TRUE(files->IsFile(target));
}

// --- CreateDirectories --------------------------------------------------

// The name is a path under the temporary directory.
struct CreateCase : NamedCase {
  // Both the expected return value and whether a directory stands there afterwards. It is true for
  // "existing" as well, although nothing has to be made.
  bool created;
};

class CreateDirectoriesTest : public FileSystemTest,
                              public ::testing::WithParamInterface<CreateCase> {
 protected:
  void SetUp() override {
    dir.Write("file", "x");
    dir.MakeDir("existing");
  }
};

TEST_P(CreateDirectoriesTest, CreatesMissingParents) {
  const std::string path = dir / GetParam().name;
  EXPECT_EQ(files->CreateDirectories(path), GetParam().created);
  // Where creation is refused, this also shows that "file" was not turned into a directory.
  EXPECT_EQ(files->IsDirectory(path), GetParam().created);
}

// A doubled slash and a slash at the end add no level of their own. "file" is refused because a
// plain file already has that name, and "file/child" because a file cannot be a parent.
INSTANTIATE_TEST_SUITE_P(
    Paths, CreateDirectoriesTest,
    ::testing::Values(CreateCase{"one", true}, CreateCase{"a/b/c/d", true},
                      CreateCase{"with blank/and more", true}, CreateCase{"trailing/slash/", true},
                      CreateCase{"double//slash", true}, CreateCase{"existing", true},
                      CreateCase{"existing/child", true}, CreateCase{"file", false},
                      CreateCase{"file/child", false}),
    [](const auto& info) { return TestNameFrom(info.param.name); });

TEST_F(FileSystemTest, CreateDirectoriesRefusesTheEmptyPath) {
  EXPECT_FALSE(files->CreateDirectories(""));
}

TEST_F(FileSystemTest, ShortFormIsThePathItself) {
  // The path need not exist, and its blanks stay without quotes or escapes.
  EXPECT_EQ(files->ShortForm("/some dir/with blanks/file.csv"), "/some dir/with blanks/file.csv");
}

// --- SameFile -----------------------------------------------------------

struct SameFileCase {
  const char* a;  // under the temporary directory, or absolute when it starts with '/'
  const char* b;
  bool same;
};

// The cases are named by number only, so this text is what tells which pair failed.
void PrintTo(const SameFileCase& c, std::ostream* out) {
  *out << '"' << c.a << "\" and \"" << c.b << '"';
}

class SameFileTest : public FileSystemTest, public ::testing::WithParamInterface<SameFileCase> {
 protected:
  void SetUp() override {
    dir.MakeDir("data");
    dir.Write("data/stock.csv", "Name\n");
    // The same contents as stock.csv, so an answer reached by comparing contents would be wrong
    // for this pair.
    dir.Write("data/copy.csv", "Name\n");
    // One file whose name holds a backslash, not a file b.csv in a directory a.
    dir.Write("data/a\\b.csv", "Name\n");
    ::link((dir / "data/stock.csv").c_str(), (dir / "hard-link.csv").c_str());
    ::symlink((dir / "data/stock.csv").c_str(), (dir / "soft-link.csv").c_str());
    ::symlink((dir / "data").c_str(), (dir / "data-link").c_str());
  }
  // Relative names are taken from the temporary directory.
  void TearDown() override { std::filesystem::current_path(startDirectory_); }
  // Set while the fixture is built, before the test changes the current directory. TearDown goes
  // back there before the members are destroyed, so the process does not stand in a directory that
  // is being removed.
  std::filesystem::path startDirectory_ = std::filesystem::current_path();
};

TEST_P(SameFileTest, ComparesAsTheSystemResolves) {
  const SameFileCase& c = GetParam();
  std::filesystem::current_path(dir.Path());
  // Asked in both orders, since the answer must not depend on which name comes first. This matters
  // most where only one of the two files exists.
  EXPECT_EQ(files->SameFile(c.a, c.b), c.same);
  EXPECT_EQ(files->SameFile(c.b, c.a), c.same);
}

// A hard link has no link to follow, so only the identity of the file itself can show that
// "hard-link.csv" is stock.csv. The pair with "Stock.csv" needs a temporary directory on a file
// system that tells upper case from lower case.
INSTANTIATE_TEST_SUITE_P(
    Names, SameFileTest,
    ::testing::Values(SameFileCase{"data/stock.csv", "data/stock.csv", true},
                      SameFileCase{"data/stock.csv", "data/./stock.csv", true},
                      SameFileCase{"data/stock.csv", "data//stock.csv", true},
                      SameFileCase{"data/stock.csv", "hard-link.csv", true},
                      SameFileCase{"data/stock.csv", "soft-link.csv", true},
                      SameFileCase{"data/stock.csv", "data-link/stock.csv", true},
                      // "missing" would be created as a directory, and then
                      // name the source.
                      SameFileCase{"data/stock.csv", "missing/../data/stock.csv", true},
                      SameFileCase{"data/stock.csv", "data/copy.csv", false},
                      SameFileCase{"data/stock.csv", "data/Stock.csv", false},
                      SameFileCase{"data/stock.csv", "data/missing.csv", false},
                      // A backslash is part of the name on POSIX.
                      SameFileCase{"data/a\\b.csv", "data/a/b.csv", false},
                      SameFileCase{"data/stock.csv", "", false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(FileSystemTest, SameFileKnowsARelativeNameFromItsFullName) {
  const std::string full = dir.Write("stock.csv", "x");
  const std::filesystem::path start = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  // The answer is kept in a variable so that the old current directory can be restored before the
  // check and before the temporary directory is removed.
  const bool same = files->SameFile("stock.csv", full);
  std::filesystem::current_path(start);
  EXPECT_TRUE(same);
}

// --- StampOf ------------------------------------------------------------

// Sets a file's times back by days, as a file left by an earlier run has them.
void AgeByDays(const std::string& path, int days) {
  struct stat status;
  // A failed ASSERT returns from this helper only. The calling test goes on and reports the
  // failure at its end.
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // utimensat takes the access time first and the modification time second. Reading both from the
  // file and moving each back by the same amount keeps the distance between them; 3 days are
  // 259200 seconds.
  timespec times[2] = {status.st_atim, status.st_mtim};
  times[0].tv_sec -= days * 86400;
  times[1].tv_sec -= days * 86400;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(FileSystemTest, StampOfANameWithoutAFileIsNothing) {
  EXPECT_EQ(files->StampOf(dir / "missing"), std::nullopt);
  // The empty path gives the same answer as a missing file: no stamp, and no error to handle.
  EXPECT_EQ(files->StampOf(""), std::nullopt);
}

TEST_F(FileSystemTest, StampStaysWhileNothingWritesTheFile) {
  const std::string path = dir.Write("jconv5.err", "line 1\n");
  // An access time more than a day old is one that Linux, with its usual relatime mounts, updates
  // on the next read. A stamp that included the access time would therefore change after the
  // ReadAll below.
  AgeByDays(path, 3);
  const auto before = files->StampOf(path);
  ASSERT_TRUE(before);
  EXPECT_TRUE(files->ReadAll(path));
  EXPECT_EQ(files->StampOf(path), before);
}

struct WriteCase : NamedCase {
  std::function<void(const std::string& path)> write;
};

class StampChangeTest : public FileSystemTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(StampChangeTest, ChangesWithEveryWayOfWriting) {
  const std::string path = dir.Write("jconv5.err", "line 1\n");
  // Without this, a write soon after the file was made could fall within the same step of the file
  // system's clock and leave the same modification time. Three days put the two far apart.
  AgeByDays(path, 3);
  const auto before = files->StampOf(path);
  ASSERT_TRUE(before);

  GetParam().write(path);

  const auto after = files->StampOf(path);
  ASSERT_TRUE(after);
  EXPECT_NE(*after, *before);
}

// Each way changes something different. Writing the same text over keeps the size and alters the
// time, and appending alters the size too. The replacement has the same text and size and is also
// three days old, so the age and length of the file say almost nothing there.
INSTANTIATE_TEST_SUITE_P(Writes, StampChangeTest,
                         ::testing::Values(WriteCase{"SameTextWrittenOver",
                                                     [](const std::string& path) {
                                                       // The stream is a temporary that is closed at the
                                                       // end of the statement, so the text is in the file
                                                       // before the second stamp is taken.
                                                       std::ofstream(path, std::ios::trunc)
                                                           << "line 1\n";
                                                     }},
                                           WriteCase{"Appended",
                                                     [](const std::string& path) {
                                                       std::ofstream(path, std::ios::app)
                                                           << "line 2\n";
                                                     }},
                                           WriteCase{"ReplacedByAnotherFile",
                                                     [](const std::string& path) {
                                                       const std::string other = path + ".new";
                                                       // This stream too is closed at the end of its
                                                       // statement. If it were still open when AgeByDays
                                                       // runs, writing out its text would set the
                                                       // modification time to now again. The rename
                                                       // afterwards leaves that time alone.
                                                       std::ofstream(other) << "line 1\n";
                                                       AgeByDays(other, 3);
                                                       ::rename(other.c_str(), path.c_str());
                                                     }}),
                         CaseName());

// --- ReadAll ------------------------------------------------------------

TEST_F(FileSystemTest, ReadAllGivesEveryByte) {
  using namespace std::string_literals;
  // The s suffix makes a std::string of the full length. As a plain C string the text would end at
  // the zero byte, and the rest would go untested.
  const std::string bytes = "line\r\nnul\0after\rhigh\xe9\xff"s;
  EXPECT_THAT(files->ReadAll(dir.Write("bytes", bytes)), Optional(bytes));
  EXPECT_THAT(files->ReadAll(dir.Write("empty", "")), Optional(std::string()));
}

// The buffer a file is read into without being cleared first holds the file
// and nothing else, small or large.
TEST_F(FileSystemTest, ReadBytesGivesEveryByte) {
  using namespace std::string_literals;
  // 70000 bytes are more than 64 KiB, so a single read of that size would not be enough. As 7 is
  // odd, i * 7 goes through all 256 byte values before it repeats.
  std::string large;
  for (int i = 0; i < 70000; ++i) {
    large += static_cast<char>(i * 7);
  }
  // All three are written under the same name, one after the other: the second is empty and the
  // third much longer, so nothing of an earlier round may show in a later result.
  for (const std::string& bytes : {"line\r\nnul\0after\rhigh\xe9\xff"s, ""s, large}) {
    const std::optional<ByteBuffer> read = files->ReadBytes(dir.Write("bytes", bytes));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->View(), bytes);
  }
}

// The start of a file: at most the bytes asked for, and whether more follow.
TEST_F(FileSystemTest, ReadStartReadsNoFurtherThanItsLimit) {
  std::string large;
  for (int i = 0; i < 200000; ++i) {
    large += static_cast<char>('a' + i % 26);
  }
  const std::string path = dir.Write("large", large);
  struct Case {
    std::size_t limit;
    std::size_t bytes;
    bool goesOn;
  };
  // The edge is at the size itself. With a limit of 199999 one byte is left and goesOn is true;
  // with 200000 the same kind of read takes everything and goesOn has to be false, so a full
  // buffer alone does not tell. A limit of 0 gives no bytes but still says that more follow, and a
  // limit far above the size gives only what is there.
  for (const Case& c :
       {Case{0, 0, true}, Case{4, 4, true}, Case{100000, 100000, true}, Case{199999, 199999, true},
        Case{200000, 200000, false}, Case{1u << 30, 200000, false}}) {
    const std::optional<FileSystem::FileStart> start = files->ReadStart(path, c.limit);
    ASSERT_TRUE(start.has_value()) << c.limit;
    EXPECT_EQ(start->bytes, large.substr(0, c.bytes)) << c.limit;
    EXPECT_EQ(start->goesOn, c.goesOn) << c.limit;
  }
  const std::optional<FileSystem::FileStart> empty = files->ReadStart(dir.Write("empty", ""), 10);
  // An empty file is a result with no bytes, unlike a file that cannot be read, which gives no
  // result at all.
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->bytes, "");
  EXPECT_FALSE(empty->goesOn);
}

class UnopenableTest : public FileSystemTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    dir.Write("file", "x");
    dir.MakeDir("dir");
    // A named pipe with no writer would block a plain open for good.
    ::mkfifo((dir / "pipe").c_str(), 0644);
  }
};

// For "pipe", a change that opens the path in the plain way would make this test hang and not
// fail.
TEST_P(UnopenableTest, ReadAllGivesNothing) {
  EXPECT_EQ(files->ReadAll(dir / GetParam()), std::nullopt);
}

TEST_P(UnopenableTest, ReadBytesGivesNothing) {
  EXPECT_FALSE(files->ReadBytes(dir / GetParam()).has_value());
}

TEST_P(UnopenableTest, ReadStartGivesNothing) {
  EXPECT_FALSE(files->ReadStart(dir / GetParam(), 10).has_value());
}

// "dir" is not stopped by the open: POSIX lets a directory be opened for reading, and only reading
// from it fails. The implementation has to notice that and not return an empty text.
INSTANTIATE_TEST_SUITE_P(Paths, UnopenableTest,
                         ::testing::Values("missing", "dir", "file/under-a-file", "pipe"),
                         [](const auto& info) { return TestNameFrom(info.param); });

TEST(FileSystemPermissions, ReadAllGivesNothingWithoutReadPermission) {
  // Root can read a file of mode 0000, so only an ordinary user sees the refusal.
  testing::AsOrdinaryUser([] {
    TempDir dir;
    const std::string path = dir.Write("secret", "x", 0000);
    EXPECT_EQ(platform::MakeFileSystem()->ReadAll(path), std::nullopt);
  });
}

// --- ReplaceAtomically --------------------------------------------------

TEST_F(FileSystemTest, ReplaceAtomicallyCreatesTheFile) {
  const std::string path = dir / "gridz.tlp";
  EXPECT_EQ(files->ReplaceAtomically(path, "a,b\r\n"), WriteResult::Ok);
  EXPECT_EQ(ReadFileText(path), "a,b\r\n");
  // The only name is the target, so nothing that was written on the way to it remains.
  EXPECT_THAT(dir.Names(), ElementsAre("gridz.tlp"));
}

TEST_F(FileSystemTest, ReplaceAtomicallyReplacesWhollyAndKeepsThePermissions) {
  const std::string path = dir.Write("gridz.tlp", "a much longer old text\r\n", 0640);
  // The old file has mode 0640. A file put in its place would otherwise get a mode from the
  // process's umask, so the old one has to be carried over, here through two replacements in a
  // row.
  EXPECT_EQ(files->ReplaceAtomically(path, "new\r\n"), WriteResult::Ok);
  EXPECT_EQ(ReadFileText(path), "new\r\n");
  EXPECT_EQ(files->ReplaceAtomically(path, ""), WriteResult::Ok);
  EXPECT_TRUE(files->IsFile(path));
  EXPECT_EQ(ReadFileText(path), "");
  struct stat status;
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // The mask removes the bits for the kind of file, which st_mode holds as well.
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_THAT(dir.Names(), ElementsAre("gridz.tlp"));
}

TEST_F(FileSystemTest, ReplaceAtomicallyWritesThroughASymbolicLink) {
  dir.MakeDir("real");
  const std::string real = dir.Write("real/gridz.tlp", "old");
  ::symlink(real.c_str(), (dir / "gridz.tlp").c_str());
  // Renaming a new file onto the link's own name would replace the link and leave the real file
  // old. The link has to be resolved first.
  EXPECT_EQ(files->ReplaceAtomically(dir / "gridz.tlp", "new"), WriteResult::Ok);
  struct stat status;
  // lstat looks at the link itself; stat would follow it and report a regular file.
  ASSERT_EQ(::lstat((dir / "gridz.tlp").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(ReadFileText(real), "new");
}

TEST_F(FileSystemTest, ReplaceAtomicallyCannotCreateInAMissingDirectory) {
  EXPECT_EQ(files->ReplaceAtomically(dir / "missing/gridz.tlp", "x"), WriteResult::CannotCreate);
  // The missing directory is not created along the way.
  EXPECT_TRUE(dir.Names().empty());
}

TEST_F(FileSystemTest, ReplaceAtomicallyFailsOverADirectoryAndCleansUp) {
  dir.MakeDir("gridz.tlp");
  dir.Write("gridz.tlp/inside", "kept");
  // The folder around it can be written, and the result is WriteFailed, where a missing folder
  // gives CannotCreate. Callers can tell the two apart.
  EXPECT_EQ(files->ReplaceAtomically(dir / "gridz.tlp", "x"), WriteResult::WriteFailed);
  EXPECT_EQ(ReadFileText(dir / "gridz.tlp/inside"), "kept");
  EXPECT_THAT(dir.Names(), ElementsAre("gridz.tlp"));
}

// A file-size limit makes the write itself fail, for root as for anyone.
TEST_F(FileSystemTest, ReplaceAtomicallyThatCannotWriteLeavesTheOldFile) {
  const std::string path = dir.Write("gridz.tlp", "old list\r\n");
  rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with EFBIG. It has to be ignored before the limit is lowered.
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered. A process without privileges may raise that again up to the
  // hard limit, but could not raise a hard limit it had lowered.
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Of the 1000 bytes at most 64 fit, so a first write may succeed in part and the next one fail.
  // The limit and the handler are restored before the checks, because the limit would hold for a
  // report file of GoogleTest as well.
  const WriteResult result = files->ReplaceAtomically(path, std::string(1000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result, WriteResult::WriteFailed);
  EXPECT_EQ(ReadFileText(path), "old list\r\n");
  EXPECT_THAT(dir.Names(), ElementsAre("gridz.tlp"));
}

// What the user may not write stays as it was, to the byte and the mode,
// with no temporary file left beside it.
struct ReadOnlyCase : NamedCase {
  mode_t fileMode;
  mode_t directoryMode;
};

class ReadOnlyListTest : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyListTest, CannotCreateAndLeavesTheOldFile) {
  const ReadOnlyCase c = GetParam();
  testing::AsOrdinaryUser([&c] {
    TempDir dir;
    // The file has to be written before the folder's mode is set, since a read-only folder takes
    // no new file. The folder is made writable again before the checks, which also lets it be
    // removed if one of them fails.
    const std::string path = dir.Write("gridz.tlp", "old list\r\n", c.fileMode);
    ::chmod(dir.Path().c_str(), c.directoryMode);
    const WriteResult result = platform::MakeFileSystem()->ReplaceAtomically(path, "new\r\n");
    ::chmod(dir.Path().c_str(), 0755);

    // For ReadOnlyFile the folder is writable, and a rename needs permission on the folder only,
    // so it would succeed over a file of mode 0444. The mode of the file has to be looked at
    // separately for this result.
    EXPECT_EQ(result, WriteResult::CannotCreate);
    EXPECT_EQ(ReadFileText(path), "old list\r\n");
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, c.fileMode);
    EXPECT_THAT(dir.Names(), ElementsAre("gridz.tlp"));
  });
}

INSTANTIATE_TEST_SUITE_P(Modes, ReadOnlyListTest,
                         ::testing::Values(ReadOnlyCase{"ReadOnlyFile", 0444, 0755},
                                           ReadOnlyCase{"ReadOnlyDirectory", 0644, 0555},
                                           ReadOnlyCase{"Both", 0444, 0555}),
                         CaseName());

// A file the user owns but may not write, behind a link, stays too.
TEST(FileSystemPermissions, ReplaceAtomicallyRefusesAReadOnlyFileBehindALink) {
  testing::AsOrdinaryUser([] {
    TempDir dir;
    dir.MakeDir("real");
    const std::string real = dir.Write("real/gridz.tlp", "old", 0444);
    ::symlink(real.c_str(), (dir / "gridz.tlp").c_str());
    // Both folders can be written, and a link's own permission bits do not protect what it points
    // to. The refusal can only come from the mode 0444 of the real file.
    EXPECT_EQ(platform::MakeFileSystem()->ReplaceAtomically(dir / "gridz.tlp", "new"),
              WriteResult::CannotCreate);
    EXPECT_EQ(ReadFileText(real), "old");
  });
}

}  // namespace
}  // namespace tallyo
