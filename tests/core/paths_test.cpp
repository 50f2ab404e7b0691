/*
 * Checks how a path is cut into directory, file name, base name and extension, and how the path of
 * its .ifo file is derived from those parts. One table runs through all the cutting functions, so
 * their answers for the same path are held against each other, and the pieces must join up to the
 * original text. The path style decides what counts as a separator or a drive. A second group of
 * tests measures the length bound of each style, for the path given and for the .ifo path made
 * from it.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "core/errors.h"
#include "support/named_cases.h"

namespace tallyo {
namespace {

struct PathCase {
  const char* path;
  // Includes the drive and the closing separator, so that directory and file name join without
  // adding anything.
  const char* directoryPart;
  const char* fileNamePart;
  const char* baseName;
  const char* extension;
  // The last extension is replaced, or ".ifo" is added when there is none. "stock.2004.csv"
  // becomes "stock.2004.ifo" and "stock." becomes "stock.ifo".
  const char* ifoPath;
  // The Part's examples are Windows paths.
  PathStyle style = kWindowsPaths;
};

// GoogleTest finds this by its name and argument type and uses it to print a failing case, so it
// has to stay in the namespace of PathCase.
void PrintTo(const PathCase& c, std::ostream* os) {
  *os << '"' << c.path << '"';
}

// Paths make poor test names and some differ only in punctuation, so each name
// is the case's number followed by the letters and digits of its path.
std::string CaseName(const ::testing::TestParamInfo<PathCase>& info) {
  // The index keeps names apart when the same path appears under both styles, as "/" does. The
  // prefix also makes the name non-empty, which the calls to back() rely on.
  std::string name = "Case" + std::to_string(info.index) + "_";
  for (const char* p = info.param.path; *p != '\0'; ++p) {
    // The cast is needed because isalnum is undefined for negative values other than EOF, and char
    // may be signed.
    if (std::isalnum(static_cast<unsigned char>(*p)) != 0) {
      name += *p;
    } else if (name.back() != '_') {
      // A run of other characters gives a single underscore: case 0 becomes
      // "Case0_C_data_stock_csv".
      name += '_';
    }
  }
  // Paths without letters or digits would leave the underscore of the prefix at the end; "/" at
  // index 19 becomes "Case19".
  if (name.back() == '_') {
    name.pop_back();
  }
  return name;
}

const PathCase kPathCases[] = {
    {R"(C:\data\stock.csv)", R"(C:\data\)", "stock.csv", "stock", ".csv", R"(C:\data\stock.ifo)"},
    {R"(C:\data\stock)", R"(C:\data\)", "stock", "stock", "", R"(C:\data\stock.ifo)"},
    {R"(C:\data\stock.2004.csv)", R"(C:\data\)", "stock.2004.csv", "stock.2004", ".csv",
     R"(C:\data\stock.2004.ifo)"},
    {R"(C:\data.old\stock)", R"(C:\data.old\)", "stock", "stock", "", R"(C:\data.old\stock.ifo)"},
    {R"(C:\data\stock.)", R"(C:\data\)", "stock.", "stock", ".", R"(C:\data\stock.ifo)"},
    {R"(C:\data\.csv)", R"(C:\data\)", ".csv", "", ".csv", R"(C:\data\.ifo)"},
    {"stock.csv", "", "stock.csv", "stock", ".csv", "stock.ifo"},
    {"C:stock.csv", "C:", "stock.csv", "stock", ".csv", "C:stock.ifo"},
    {"C:", "C:", "", "", "", "C:.ifo"},
    {R"(C:\data\)", R"(C:\data\)", "", "", "", R"(C:\data\.ifo)"},
    // "." and ".." name directories.
    {R"(C:\data\.)", R"(C:\data\.)", "", "", "", R"(C:\data\..ifo)"},
    {R"(C:\data\..)", R"(C:\data\..)", "", "", "", R"(C:\data\...ifo)"},
    {"..", "..", "", "", "", "...ifo"},
    // Once the extension is off, what remains is a directory reference.
    {R"(C:\data\...)", R"(C:\data\..)", ".", "", ".", R"(C:\data\...ifo)"},
    {R"(C:\data\..a)", R"(C:\data\.)", ".a", "", ".a", R"(C:\data\..ifo)"},
    // A colon only makes a drive as the second character.
    {"ab:c.csv", "", "ab:c.csv", "ab:c", ".csv", "ab:c.ifo"},
    {R"(C:x:\y.z\a)", R"(C:x:\y.z\)", "a", "a", "", R"(C:x:\y.z\a.ifo)"},
    {R"(C:/data\stock.csv)", R"(C:/data\)", "stock.csv", "stock", ".csv", R"(C:/data\stock.ifo)"},
    {"/home/u/my files/stock.csv", "/home/u/my files/", "stock.csv", "stock", ".csv",
     "/home/u/my files/stock.ifo"},
    {"/", "/", "", "", "", "/.ifo"},
    {"", "", "", "", "", ".ifo"},
    // On POSIX a backslash is an ordinary character and there are no drives.
    {"out/a\\b.pdb", "out/", "a\\b.pdb", "a\\b", ".pdb", "out/a\\b.ifo", kPosixPaths},
    {R"(C:\data\stock.csv)", "", R"(C:\data\stock.csv)", R"(C:\data\stock)", ".csv",
     R"(C:\data\stock.ifo)", kPosixPaths},
    {"C:stock.csv", "", "C:stock.csv", "C:stock", ".csv", "C:stock.ifo", kPosixPaths},
    {"/data/dir\\", "/data/", "dir\\", "dir\\", "", "/data/dir\\.ifo", kPosixPaths},
    {"/home/u/my files/stock.csv", "/home/u/my files/", "stock.csv", "stock", ".csv",
     "/home/u/my files/stock.ifo", kPosixPaths},
    {"/data/..", "/data/..", "", "", "", "/data/...ifo", kPosixPaths},
    {"/", "/", "", "", "", "/.ifo", kPosixPaths},
};

class PathCutting : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathCutting, SplitsAndDerivesTheIfoPath) {
  const PathCase& c = GetParam();
  const SplitPathResult split = SplitPath(c.path, c.style);
  EXPECT_EQ(split.directoryPart, c.directoryPart);
  EXPECT_EQ(split.fileNamePart, c.fileNamePart);
  // Nothing may be lost or normalised in the cut, mixed and doubled separators included.
  EXPECT_EQ(split.directoryPart + split.fileNamePart, c.path);

  const PathParts parts = CutPath(c.path, c.style);
  EXPECT_EQ(parts.baseName, c.baseName);
  EXPECT_EQ(parts.extension, c.extension);
  EXPECT_EQ(parts.drive + parts.directory + parts.baseName + parts.extension, c.path);

  EXPECT_EQ(IfoPathFor(c.path, c.style), c.ifoPath);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, PathCutting, ::testing::ValuesIn(kPathCases), CaseName);

struct BoundCase : testing::NamedCase {
  PathStyle style;
  // The longest length accepted, in bytes; one byte more is refused.
  std::size_t bound;
};

class PathBounds : public ::testing::TestWithParam<BoundCase> {};

// 255 bytes is a Windows bound; on POSIX the bound is the system's.
TEST_P(PathBounds, RefusesPathsAndIfoPathsOverTheBound) {
  const PathStyle style = GetParam().style;
  const std::size_t bound = GetParam().bound;
  ASSERT_EQ(style.maxPathBytes, bound);
  // One byte for the slash, bound - 5 letters and four for the extension: with 255 that is 1 + 250
  // + 4. Since ".ifo" is as long as ".csv", the derived path meets the bound exactly.
  const std::string longest = "/" + std::string(bound - 5, 'a') + ".csv";
  ASSERT_EQ(longest.size(), bound);
  EXPECT_EQ(SplitPath(longest, style).fileNamePart.size(), bound - 1);
  EXPECT_EQ(IfoPathFor(longest, style).size(), bound);

  const std::string tooLong = longest + "v";
  EXPECT_THROW(SplitPath(tooLong, style), PathTooLongError);
  // The .ifo path itself would fit here, because the five-byte extension ".csvv" gives way to four
  // bytes. The call still throws, so the length of the input counts as well.
  EXPECT_THROW(IfoPathFor(tooLong, style), PathTooLongError);

  // Short enough itself, but ".ifo" would carry it over the bound.
  const std::string noExtension(bound - 3, 'b');
  // For Windows this is 252 bytes, within the bound of 255, but 256 with ".ifo" added.
  EXPECT_NO_THROW(SplitPath(noExtension, style));
  try {
    IfoPathFor(noExtension, style);
    ADD_FAILURE() << "an .ifo path of " << noExtension.size() + 4 << " bytes was accepted";
  } catch (const PathTooLongError& error) {
    // The message names the path the caller passed, not the .ifo path that was too long.
    EXPECT_EQ(std::string(error.what()), "Path too long: " + noExtension);
  }
  // One byte less is the longest name without an extension that still works: 251 + 4 = 255.
  EXPECT_EQ(IfoPathFor(noExtension.substr(1), style).size(), bound);
}

INSTANTIATE_TEST_SUITE_P(Styles, PathBounds,
                         ::testing::Values(BoundCase{"Windows", kWindowsPaths, 255},
                                           BoundCase{"Posix", kPosixPaths, 4095}),
                         testing::CaseName());

}  // namespace
}  // namespace tallyo
