// The project list file on the real file system: what a save may not
// replace, and what a save keeps of a file whose load dropped text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "core/errors.h"
#include "core/project_list.h"
#include "core/project_table.h"
#include "platform/platform.h"
#include "support/fake_user_interface.h"
#include "support/ordinary_user.h"
#include "support/posix_temp_dir.h"

namespace tallyo::testing {
namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;

// The empty second and last cells come out as ",," and a trailing comma, as in
// "Added,,/data/a.csv,/out/a.pdb,A,1,". The paths need not exist, since these tests load and save
// the list but convert nothing.
const TProjectRow kAdded = {"Added", "", "/data/a.csv", "/out/a.pdb", "A", "1", ""};

// The message a save fails with, or "" when it succeeds.
std::string SaveError(ProjectList& list) {
  // Only a TallyoError becomes text; any other exception passes through and fails the calling
  // test.
  try {
    list.SaveProjectList();
  } catch (const TallyoError& error) {
    return error.what();
  }
  return "";
}

TEST(ListFileEndToEnd, ASaveOverAListTheUserMayNotWriteLeavesItAsItWas) {
  // Root passes permission checks whatever the mode bits say, so 0444 can refuse a write only to
  // an ordinary user.
  AsOrdinaryUser([] {
    TempDir dir;
    const std::string path = dir.Write("gridz.tlp", "Stock,,a.csv,b.pdb,S,1,\r\n", 0444);
    const std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
    FakeUserInterface ui;
    ProjectTable table;
    ProjectList list(*files, ui, table, path);
    list.LoadProjectList();
    // The added row makes the text to save differ from the text loaded, so an unchanged file
    // proves that nothing was written.
    table.AppendProject(kAdded);

    // A rename over the list needs write permission on the folder, not on the list, so the refusal
    // has to come from the list's own mode.
    EXPECT_EQ(SaveError(list), "Cannot create file " + path);

    EXPECT_EQ(ReadFileText(path), "Stock,,a.csv,b.pdb,S,1,\r\n");
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0444u);
    EXPECT_THAT(dir.Names(), ElementsAre("gridz.tlp"));
  });
}

TEST(ListFileEndToEnd, ALossyLoadKeepsTheFileByteForByteBesideIt) {
  TempDir dir;
  // The s suffix makes the first operand a std::string, so '\0' is appended as a character. The
  // NUL opens the second line and the row with the 5000-character cell comes after it, which is
  // why the saved list holds only Stock and Added.
  const std::string original = "Stock,,a.csv,b.pdb,S,1,\r\n"s + '\0' + "\xff after the NUL\r\n" +
                               "Long," + std::string(5000, 'd') + ",c,d,e,1,\r\n";
  const std::string path = dir.Write("gridz.tlp", original, 0640);
  const std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
  FakeUserInterface ui;
  ProjectTable table;
  ProjectList list(*files, ui, table, path);
  list.LoadProjectList();
  table.AppendProject(kAdded);

  EXPECT_EQ(SaveError(list), "");
  // By now the file holds only what the table kept. A second backup taken from it must not
  // overwrite the original in .bak, and no second message may follow.
  EXPECT_EQ(SaveError(list), "");

  EXPECT_EQ(ReadFileText(path + ".bak"), original);
  EXPECT_EQ(ReadFileText(path),
            "Stock,,a.csv,b.pdb,S,1,\r\nAdded,,/data/a.csv,/out/a.pdb,A,1,\r\n");
  EXPECT_THAT(ui.events, ElementsAre("message: The project list " + path +
                                     " held text that Tallyo cannot keep (after a NUL byte, or "
                                     "past 4096 characters in a cell); the file as it was is kept "
                                     "as " +
                                     path + ".bak"));
  EXPECT_THAT(dir.Names(), ElementsAre("gridz.tlp", "gridz.tlp.bak"));
}

TEST(ListFileEndToEnd, AReadOnlyBackupMadeByHandIsNeverReplaced) {
  // As an ordinary user: root's rename would not be refused either, but the
  // point is that nothing here asks for a permission at all.
  AsOrdinaryUser([] {
    TempDir dir;
    const std::string original = "Stock,,a.csv,b.pdb,S,1,\r\n"s + '\0' + "after the NUL\r\n";
    const std::string path = dir.Write("gridz.tlp", original);
    dir.Write("gridz.tlp.bak", "copied by hand before editing", 0444);
    const std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
    FakeUserInterface ui;
    ProjectTable table;
    ProjectList list(*files, ui, table, path);
    list.LoadProjectList();
    table.AppendProject(kAdded);

    EXPECT_EQ(SaveError(list), "");

    EXPECT_EQ(ReadFileText(path + ".bak"), "copied by hand before editing");
    // With .bak taken, the copy goes to the numbered name, and the message has to give that name.
    EXPECT_EQ(ReadFileText(path + ".bak.1"), original);
    EXPECT_THAT(ui.events, ElementsAre("message: The project list " + path +
                                       " held text that Tallyo cannot keep (after a NUL byte, or "
                                       "past 4096 characters in a cell); the file as it was is "
                                       "kept as " +
                                       path + ".bak.1"));
    EXPECT_THAT(dir.Names(), ElementsAre("gridz.tlp", "gridz.tlp.bak", "gridz.tlp.bak.1"));
  });
}

}  // namespace
}  // namespace tallyo::testing
