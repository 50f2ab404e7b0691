/*
 * Checks the rules that turn a source path into a file kind, into proposed names for the files
 * beside it, and into a name that is still free. Tables of cases drive most of the tests; the path
 * style travels with each case, because separators and drives are read differently under it. The
 * kind and the proposals are worked out from the path text alone. The search for a free name
 * instead asks a callback whether a path is taken, so the tests stand in for the disk with a set
 * of strings. The copy destination builds on the same numbering and also counts the outputs of
 * other projects in the table.
 */
#include "core/neighbour_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "support/named_cases.h"

namespace tallyo {
namespace {

using testing::CaseName;
using testing::NamedCase;

struct KindCase : NamedCase {
  const char* path;
  PathStyle style;
  SourceFileKind kind;
};

class SourceKindTest : public ::testing::TestWithParam<KindCase> {};

// The last extension of the last path component decides, whatever its case. "people.csv.bak" is
// therefore Other, a dot in a folder name does not count, and "/data/.csv" is Other because
// nothing stands before the dot.
TEST_P(SourceKindTest, TheExtensionNamesTheKind) {
  const KindCase& c = GetParam();
  EXPECT_EQ(KindOfSourceFile(c.path, c.style), c.kind);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Paths, SourceKindTest, ::testing::Values(
    KindCase{{"LowerCsv"}, "/data/people.csv", kPosixPaths, SourceFileKind::Csv},
    KindCase{{"UpperCsv"}, "C:\\data\\PEOPLE.CSV", kWindowsPaths, SourceFileKind::Csv},
    KindCase{{"MixedPdb"}, "/data/people.PdB", kPosixPaths, SourceFileKind::Pdb},
    KindCase{{"OtherExtension"}, "/data/people.txt", kPosixPaths, SourceFileKind::Other},
    KindCase{{"CsvInsideName"}, "/data/people.csv.bak", kPosixPaths, SourceFileKind::Other},
    KindCase{{"NoExtension"}, "/data/csv", kPosixPaths, SourceFileKind::Other},
    KindCase{{"OnlyAnExtension"}, "/data/.csv", kPosixPaths, SourceFileKind::Other},
    KindCase{{"FolderNamedCsv"}, "/data.csv/people", kPosixPaths, SourceFileKind::Other}),
    CaseName());
// clang-format on

struct ProposalCase : NamedCase {
  const char* source;
  PathStyle style;
  const char* pdb;
  // When the source is already of this kind the proposal is the source path itself: "/list.csv"
  // gives "/list.csv". A source "Stock.PDB" still gets its extension rewritten in lower case.
  const char* csv;
  const char* palmName;
  // Holds no trailing separator except at a root: "D:\\list.csv" gives "D:\\", while "/a//x.csv"
  // gives "/a" with both separators dropped. A bare file name gives "".
  const char* folder;
};

class ProposalTest : public ::testing::TestWithParam<ProposalCase> {};

TEST_P(ProposalTest, TheOtherFileLiesBesideTheSourceAndTheNameIsItsBaseName) {
  const ProposalCase& c = GetParam();
  EXPECT_EQ(ProposedPdbFor(c.source, c.style), c.pdb);
  EXPECT_EQ(ProposedCsvFor(c.source, c.style), c.csv);
  // The limit is 20 characters of the base name, so the 26-letter case is cut after "t" and the
  // 20-letter case stays whole.
  EXPECT_EQ(ProposedPalmName(c.source, c.style, 20), c.palmName);
  EXPECT_EQ(FolderOf(c.source, c.style), c.folder);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Paths, ProposalTest, ::testing::Values(
    ProposalCase{{"Posix"}, "/home/ann/people.csv", kPosixPaths,
                 "/home/ann/people.pdb", "/home/ann/people.csv", "people", "/home/ann"},
    ProposalCase{{"Windows"}, "C:\\Data\\Stock.PDB", kWindowsPaths,
                 "C:\\Data\\Stock.pdb", "C:\\Data\\Stock.csv", "Stock", "C:\\Data"},
    ProposalCase{{"DriveRoot"}, "D:\\list.csv", kWindowsPaths,
                 "D:\\list.pdb", "D:\\list.csv", "list", "D:\\"},
    ProposalCase{{"PosixRoot"}, "/list.csv", kPosixPaths, "/list.pdb", "/list.csv", "list", "/"},
    ProposalCase{{"NoFolder"}, "list.csv", kPosixPaths, "list.pdb", "list.csv", "list", ""},
    ProposalCase{{"DotsInName"}, "/a/my.old.list.csv", kPosixPaths,
                 "/a/my.old.list.pdb", "/a/my.old.list.csv", "my.old.list", "/a"},
    ProposalCase{{"BlanksKept"}, "/a b/My List.csv", kPosixPaths,
                 "/a b/My List.pdb", "/a b/My List.csv", "My List", "/a b"},
    ProposalCase{{"DoubledSeparator"}, "/a//x.csv", kPosixPaths,
                 "/a//x.pdb", "/a//x.csv", "x", "/a"},
    ProposalCase{{"LongNameCut"}, "/a/abcdefghijklmnopqrstuvwxyz.csv", kPosixPaths,
                 "/a/abcdefghijklmnopqrstuvwxyz.pdb", "/a/abcdefghijklmnopqrstuvwxyz.csv",
                 "abcdefghijklmnopqrst", "/a"},
    ProposalCase{{"TwentyKept"}, "/a/abcdefghijklmnopqrst.pdb", kPosixPaths,
                 "/a/abcdefghijklmnopqrst.pdb", "/a/abcdefghijklmnopqrst.csv",
                 "abcdefghijklmnopqrst", "/a"}),
    CaseName());
// clang-format on

TEST(ProposedPalmNameTest, CountsCharactersNotBytes) {
  // Nineteen letters and two two-byte letters: the cut falls after the first
  // of them, never inside one.
  const std::string name = "abcdefghijklmnopqrs\xC3\xA9\xC3\xA8";
  // The name has 21 characters in 23 bytes; 20 characters are kept, which take 21 bytes.
  EXPECT_EQ(ProposedPalmName("/a/" + name + ".csv", kPosixPaths, 20),
            "abcdefghijklmnopqrs\xC3\xA9");
  EXPECT_EQ(ProposedPalmName("/a/\xC3\xA9t\xC3\xA9.csv", kPosixPaths, 20), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(ProposedPalmName("/a/people.csv", kPosixPaths, 3), "peo");
}

struct FreeNameCase : NamedCase {
  const char* proposal;
  PathStyle style;
  // Full paths, compared exactly and with regard to case.
  std::set<std::string> taken;
  const char* free;
};

class FreeNameTest : public ::testing::TestWithParam<FreeNameCase> {};

// Numbering starts at 2 and goes before the extension. A CSV candidate also needs its .ifo path
// free, a PDB candidate does not: with "/b/novels.CSV" and "/b/novels (2).ifo" taken, the first
// free name is "/b/novels (3).CSV".
TEST_P(FreeNameTest, IsTheFirstNameNothingUsesInTheSameFolder) {
  const FreeNameCase& c = GetParam();
  const NameTaken taken = [&](const std::string& path) { return c.taken.count(path) > 0; };
  EXPECT_EQ(FirstFreeName(c.proposal, c.style, taken), c.free);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, FreeNameTest, ::testing::Values(
    FreeNameCase{{"FreeAsItIs"}, "/b/novels.csv", kPosixPaths, {"/b/novels.pdb"}, "/b/novels.csv"},
    FreeNameCase{{"CsvTaken"}, "/b/novels.csv", kPosixPaths, {"/b/novels.csv"}, "/b/novels (2).csv"},
    FreeNameCase{{"IfoOfTheCsvTaken"}, "/b/novels.csv", kPosixPaths, {"/b/novels.ifo"},
                 "/b/novels (2).csv"},
    FreeNameCase{{"IfoOfASecondCsvTaken"}, "/b/novels.CSV", kPosixPaths,
                 {"/b/novels.CSV", "/b/novels (2).ifo"}, "/b/novels (3).CSV"},
    FreeNameCase{{"PdbNeedsNoFreeIfo"}, "/b/novels.pdb", kPosixPaths,
                 {"/b/novels.pdb", "/b/novels (2).ifo"}, "/b/novels (2).pdb"},
    FreeNameCase{{"SeveralTaken"}, "/b/s.pdb", kPosixPaths,
                 {"/b/s.pdb", "/b/s (2).pdb", "/b/s (3).pdb"}, "/b/s (4).pdb"},
    FreeNameCase{{"DotsInTheFolder"}, "/b.d/list", kPosixPaths, {"/b.d/list"}, "/b.d/list (2)"},
    FreeNameCase{{"WindowsPath"}, "C:\\b\\novels.csv", kWindowsPaths, {"C:\\b\\novels.csv"},
                 "C:\\b\\novels (2).csv"}),
    CaseName());
// clang-format on

TEST(FreeNameLimitTest, IsEmptyWhenEveryNameIsTaken) {
  // Here no candidate can succeed, so the search must have an end of its own; the empty string is
  // how it reports that.
  EXPECT_EQ(FirstFreeName("/b/s.pdb", kPosixPaths, [](const std::string&) { return true; }), "");
}

struct CopyDestinationCase : NamedCase {
  TProjectRow original;
  std::set<std::string> onDisk;
  // Holds no value when no copy name can be proposed: for the external project, whose sixth value
  // is "3", and for a destination that is just a blank.
  std::optional<std::string> destination;
};

class CopyDestinationTest : public ::testing::TestWithParam<CopyDestinationCase> {};

TEST_P(CopyDestinationTest, IsAFreeNameForAConvertorProject) {
  const CopyDestinationCase& c = GetParam();
  // Row 0 is the header, so the original becomes row 1, the row asked about below.
  ProjectTable table;
  // Another project already writes "/out/s (2).pdb", not made yet.
  table.ReplaceProjects({c.original, {"Other", "", "/in/t.csv", "/out/s (2).pdb", "", "1", ""}});
  const NameTaken onDisk = [&](const std::string& path) { return c.onDisk.count(path) > 0; };
  // Names in use come from both the table and the disk. In the first case the disk is empty, yet
  // "/out/s.pdb" belongs to the original and "/out/s (2).pdb" to the other project, which leaves
  // "/out/s (3).pdb".
  EXPECT_EQ(CopyDestination(table, 1, kPosixPaths, onDisk), c.destination);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Projects, CopyDestinationTest, ::testing::Values(
    CopyDestinationCase{{"OutputNotMadeYet"}, {"S", "", "/in/s.csv", "/out/s.pdb", "S", "1", ""},
                        {}, "/out/s (3).pdb"},
    CopyDestinationCase{{"OutputOnDisk"}, {"S", "", "/in/s.pdb", "/out/s.csv", "", "2", ""},
                        {"/out/s.csv", "/out/s (2).ifo"}, "/out/s (3).csv"},
    CopyDestinationCase{{"External"}, {"S", "", "/in/a", "/out/s.pdb", "", "3", "/bin/p"},
                        {"/out/s.pdb"}, std::nullopt},
    CopyDestinationCase{{"NoDestination"}, {"S", "", "/in/s.csv", " ", "S", "1", ""}, {},
                        std::nullopt}),
    CaseName());
// clang-format on

}  // namespace
}  // namespace tallyo
