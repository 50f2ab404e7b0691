#include "core/neighbour_files.h"

#include <gtest/gtest.h>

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
  const char* csv;
  const char* palmName;
  const char* folder;
};

class ProposalTest : public ::testing::TestWithParam<ProposalCase> {};

TEST_P(ProposalTest, TheOtherFileLiesBesideTheSourceAndTheNameIsItsBaseName) {
  const ProposalCase& c = GetParam();
  EXPECT_EQ(ProposedPdbFor(c.source, c.style), c.pdb);
  EXPECT_EQ(ProposedCsvFor(c.source, c.style), c.csv);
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
  EXPECT_EQ(ProposedPalmName("/a/" + name + ".csv", kPosixPaths, 20),
            "abcdefghijklmnopqrs\xC3\xA9");
  EXPECT_EQ(ProposedPalmName("/a/\xC3\xA9t\xC3\xA9.csv", kPosixPaths, 20), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(ProposedPalmName("/a/people.csv", kPosixPaths, 3), "peo");
}

}  // namespace
}  // namespace tallyo
