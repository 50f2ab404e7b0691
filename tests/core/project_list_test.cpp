/*
 * Checks the project list as it moves between a file of comma-separated lines, the table the user
 * edits and two scratch lists, one of lines and one of single values. Loading fills the table;
 * saving writes the table back and brings the scratch lists up to date. A fake file system and a
 * fake user interface let the tests provoke failures and record messages. Much of the code guards
 * the user's data: a file that could not be read is not overwritten, and one that lost text in
 * loading is copied aside before a save replaces it.
 */
#include "core/project_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/fixed_names.h"
#include "core/list_file_format.h"
#include "support/fake_file_system.h"
#include "support/fake_user_interface.h"
#include "support/named_cases.h"

namespace tallyo {
namespace {

using namespace std::string_literals;
using testing::CaseName;
using testing::FakeFileSystem;
using testing::FakeUserInterface;
using testing::NamedCase;
using WriteResult = FileSystem::WriteResult;

const std::string kFile = "/opt/t/gridz.tlp";

const TProjectRow kStock = {
    "Stock", "Shop stock list", "C:\\data\\stock.csv", "C:\\palm\\stock.pdb", "StockDB",
    "1",     "jconv5.exe"};
// A value is quoted when it holds a blank; backslashes, colons and dots need no quotes.
const std::string kStockLine =
    "Stock,\"Shop stock list\",C:\\data\\stock.csv,C:\\palm\\stock.pdb,StockDB,1,jconv5.exe";
const TProjectRow kAddresses = {
    "Addresses", "", "C:\\My Palm\\addr.pdb", "C:\\out\\addr.csv", "X", "2", "jconv5.exe"};
// The empty description is written as nothing between two commas, without quotes.
const std::string kAddressesLine =
    "Addresses,,\"C:\\My Palm\\addr.pdb\",C:\\out\\addr.csv,X,2,jconv5.exe";

// Joins one list to a table and to fakes for the disk and the user. A test usually puts bytes in
// the fake file, loads, changes the table, saves, and then looks at the file, the scratch lists
// and the recorded messages.
class ProjectListTest : public ::testing::Test {
 protected:
  ProjectListTest() {
    table.SetCell(colName, 0, "Project");
    // Set in the constructor body, when selections already exists although it is declared last.
    // Each row the table reports as selected is noted in order.
    table.SetSelectCellHandler([this](int row) { selections.push_back(row); });
  }

  // Replaces the file directly, without a save, so a second call acts like a file changed from
  // outside.
  void Load(const std::string& bytes) {
    files.files[kFile] = bytes;
    list.LoadProjectList();
  }

  std::vector<TProjectRow> Projects() const { return ProjectsOf(table); }
  static std::vector<TProjectRow> ProjectsOf(const ProjectTable& t) {
    std::vector<TProjectRow> rows;
    // Row 0 holds the headings and is not a project.
    for (int row = 1; row < t.RowCount(); ++row) {
      rows.push_back(t.Project(row));
    }
    return rows;
  }

  // The message a save fails with, or "" when it succeeds.
  std::string SaveError() {
    // Catches just TallyoError and what derives from it; another exception escapes and fails the
    // test.
    try {
      list.SaveProjectList();
    } catch (const TallyoError& error) {
      return error.what();
    }
    return "";
  }

  FakeFileSystem files;
  FakeUserInterface ui;
  ProjectTable table;
  // Built from the three members above, which therefore have to be declared before it.
  ProjectList list{files, ui, table, kFile};
  std::vector<int> selections;
};

struct LoadCase : NamedCase {
  std::string bytes;
  std::vector<TProjectRow> projects;
};

class ProjectListLoad : public ProjectListTest, public ::testing::WithParamInterface<LoadCase> {};

// The quiet case: even short, blank or cut-off input must load without a message to the user.
TEST_P(ProjectListLoad, ReadsTheProjects) {
  Load(GetParam().bytes);
  EXPECT_EQ(Projects(), GetParam().projects);
  EXPECT_TRUE(ui.events.empty());
}

const std::string kBoth = kStockLine + "\r\n" + kAddressesLine + "\r\n";

// Values are grouped by seven across line ends, so a project may span lines, and a short last
// group is padded: 7 + 3 values make two rows, the second with four empty cells. A NUL ends the
// text, also in the middle of a line. That case gives its length of 15 explicitly, because a plain
// literal would stop at the NUL. These cases run for both tests of this suite.
INSTANTIATE_TEST_SUITE_P(
    Files, ProjectListLoad,
    ::testing::Values(
        LoadCase{"CrLf", kBoth, {kStock, kAddresses}},
        LoadCase{"LfOnly", kStockLine + "\n" + kAddressesLine + "\n", {kStock, kAddresses}},
        LoadCase{"CrOnly", kStockLine + "\r" + kAddressesLine + "\r", {kStock, kAddresses}},
        LoadCase{"NoFinalBreak", kStockLine + "\r\n" + kAddressesLine, {kStock, kAddresses}},
        LoadCase{"BlankLines",
                 "\r\n" + kStockLine + "\r\n\r\n  \t\n\r" + kAddressesLine + "\r\n",
                 {kStock, kAddresses}},
        LoadCase{"ProjectSplitOverTwoLines",
                 "Stock,\"Shop stock list\",C:\\data\\stock.csv\r\n"
                 "C:\\palm\\stock.pdb,StockDB,1,jconv5.exe\r\n",
                 {kStock}},
        LoadCase{"EmptyFile", "", {}},
        LoadCase{"EmptyCellsAtBothEnds",
                 ",,a,b,,3,\r\n" + kStockLine + "\r\n",
                 {{"", "", "a", "b", "", "3", ""}, kStock}},
        LoadCase{
            "SingleBlankCell", "a,\" \",c,d,e,3,\" \"\r\n", {{"a", " ", "c", "d", "e", "3", " "}}},
        LoadCase{"NulEndsTheText",
                 kStockLine + "\r\n" + std::string(1, '\0') + kAddressesLine,
                 {kStock}},
        LoadCase{"NulInsideALine",
                 std::string("Stock,Shop\0more", 15) + "\r\n" + kAddressesLine,
                 {{"Stock", "Shop", "", "", "", "", ""}}},
        LoadCase{"ShortLastGroupIsKeptAsARow",
                 kStockLine + "\r\na,b,c\r\n",
                 {kStock, {"a", "b", "c", "", "", "", ""}}}),
    CaseName());

// The load goes from the bytes to the table in one pass and makes the lists
// only when they are asked for; all three hold what the steps one by one give.
TEST_P(ProjectListLoad, TableAndListsAreWhatTheStepsOneByOneGive) {
  // The slow way: bytes to lines, lines to values, values to a second table. Its results are the
  // yardstick for the direct load.
  const TextList lines = SplitListFileText(GetParam().bytes);
  TextList items;
  LinesToItems(lines, items);
  ProjectTable byItems;
  ItemsToGrid(items, byItems);

  Load(GetParam().bytes);
  EXPECT_EQ(Projects(), ProjectsOf(byItems));
  // Changes to the table after the load leave the lists alone.
  table.AppendProject(kStock);
  // The lists are asked for after the table has changed, so they must come from what was loaded
  // and not from the table as it is now. Reading through const keeps the test from using the
  // access that allows edits.
  EXPECT_EQ(std::as_const(list).ItemList(), items);
  EXPECT_EQ(std::as_const(list).LineList(), lines);
}

// The blank line stays in the line list but adds no value. The other three lines give 2 + 1 + 5 =
// 8 values, so the eighth starts a second row padded with empty cells.
TEST_F(ProjectListTest, LineListHoldsTheLinesAsReadAndItemListAllTheirValues) {
  Load("a,b\rc\n\r\nd,e,f,g,h\r\n");
  EXPECT_EQ(list.LineList(), (TextList{"a,b", "c", "", "d,e,f,g,h"}));
  EXPECT_EQ(list.ItemList(), (TextList{"a", "b", "c", "d", "e", "f", "g", "h"}));
  EXPECT_EQ(Projects(), (std::vector<TProjectRow>{{"a", "b", "c", "d", "e", "f", "g"},
                                                  {"h", "", "", "", "", "", ""}}));
}

struct SelectionCase : NamedCase {
  std::string bytes;
  // Rows in the order the handler should see them. The last one must also be the current row, so
  // the vector may not be empty.
  std::vector<int> selections;
};

class ProjectListLoadSelection : public ProjectListTest,
                                 public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(ProjectListLoadSelection, EndsWithTheFirstProjectCurrent) {
  Load(GetParam().bytes);
  EXPECT_EQ(selections, GetParam().selections);
  EXPECT_EQ(table.Row(), GetParam().selections.back());
}

INSTANTIATE_TEST_SUITE_P(Files, ProjectListLoadSelection,
                         ::testing::Values(
                             // The row count drops to 1: row 0 becomes current and is shown.
                             SelectionCase{"Empty", "", {0}},
                             // The row count stays 2: nothing runs until rows 0 and 1 are selected.
                             SelectionCase{"OneProject", kStockLine + "\r\n", {0, 1}},
                             // The row count grows: current row 1 is shown, then rows 0 and 1.
                             SelectionCase{"TwoProjects", kBoth, {1, 0, 1}}),
                         CaseName());

TEST_F(ProjectListTest, SaveWritesOneLinePerProjectEachEndingInCrLf) {
  Load(kBoth);
  list.SaveProjectList();
  EXPECT_EQ(files.files[kFile], kBoth);
  EXPECT_EQ(list.LineList(), (TextList{kStockLine, kAddressesLine}));
  // Two projects of seven values; index 7 is thus the name of the second project.
  EXPECT_EQ(list.ItemList().size(), 14u);
  EXPECT_EQ(list.ItemList()[7], "Addresses");
}

struct SavedListsCase : NamedCase {
  std::vector<TProjectRow> projects;
  TextList lines;
  bool linesFirst;  // which list is asked for first
};

class ProjectListSavedLists : public ProjectListTest,
                              public ::testing::WithParamInterface<SavedListsCase> {};

// Asking for the lists late must not show later edits: they describe the table at the moment of
// the save. Both orders of asking are tried, since making one list must not spoil the other.
TEST_P(ProjectListSavedLists, HoldTheWrittenLinesAndTheCellsAsTheyWereAtTheSave) {
  table.ReplaceProjects(GetParam().projects);
  list.SaveProjectList();
  std::string written;
  for (const std::string& line : GetParam().lines) {
    written += line + "\r\n";
  }
  EXPECT_EQ(files.files[kFile], written);

  // The table changes before the lists are asked for.
  table.AppendProject(kStock);
  table.SetCell(colName, 1, "changed");
  TextList cells;
  for (const TProjectRow& project : GetParam().projects) {
    // The expected values are the whole cells, not the shortened text that goes to the file.
    cells.insert(cells.end(), project.begin(), project.end());
  }
  if (GetParam().linesFirst) {
    EXPECT_EQ(list.LineList(), GetParam().lines);
    EXPECT_EQ(list.ItemList(), cells);
  } else {
    EXPECT_EQ(list.ItemList(), cells);
    EXPECT_EQ(list.LineList(), GetParam().lines);
  }
}

// A cell holding one quote is written as four: two around it and the inner one doubled. The s
// suffix on literals keeps the bytes after a NUL, which a plain literal would lose.
INSTANTIATE_TEST_SUITE_P(
    Tables, ProjectListSavedLists,
    ::testing::Values(
        SavedListsCase{"Plain", {kStock, kAddresses}, {kStockLine, kAddressesLine}, false},
        SavedListsCase{"NoProjects", {}, {}, false},
        // Line breaks inside a cell stay inside its line; NUL is an ordinary byte.
        SavedListsCase{"BreaksQuotesAndNulInCells",
                       {{"a\r\nb", "c\nd", "e\0f"s, "\"", "", " ", "g"}, kStock},
                       {"\"a\r\nb\",\"c\nd\",e\0f,\"\"\"\",,\" \",g"s, kStockLine},
                       true},
        // The line keeps 4096 characters, the item list the whole cell.
        SavedListsCase{"LongCellLinesFirst",
                       {{"a", std::string(5000, 'd'), "c", "d", "e", "1", "j"}},
                       {"a," + std::string(4096, 'd') + ",c,d,e,1,j"},
                       true},
        SavedListsCase{"LongCellItemsFirst",
                       {kStock, {"a", std::string(5000, 'd'), "c", "d", "e", "1", "j"}},
                       {kStockLine, "a," + std::string(4096, 'd') + ",c,d,e,1,j"},
                       false}),
    CaseName());

TEST_F(ProjectListTest, ChangingLineListLeavesItemListWithTheValuesOfTheLinesItHad) {
  // As the developer panel does it: clear the lines, then write the items back.
  Load(kBoth);
  for (int pass = 0; pass < 2; ++pass) {
    // Clearing the lines must not empty the values, even if those have not been asked for yet.
    list.LineList().clear();
    EXPECT_EQ(list.ItemList().size(), 14u);
    EXPECT_EQ(list.ItemList()[7], "Addresses");
    // Appends to the list just cleared, seven values to a line, which restores the lines as they
    // were.
    RowsToLines(list.ItemList(), list.LineList(), 7);
    EXPECT_EQ(list.LineList(), (TextList{kStockLine, kAddressesLine}));
    list.SaveProjectList();  // the second pass starts from a save
  }
}

// The save writes from the table, so the line layout of the loaded file is not kept: 3 + 4 values
// on two lines become one line of seven.
TEST_F(ProjectListTest, AProjectSplitOverTwoLinesIsSavedAsOne) {
  Load("Stock,\"Shop stock list\",C:\\data\\stock.csv\nC:\\palm\\stock.pdb,StockDB,1,jconv5.exe\n");
  list.SaveProjectList();
  EXPECT_EQ(files.files[kFile], kStockLine + "\r\n");
}

TEST_F(ProjectListTest, AnEmptyTableGivesAFileOf0Bytes) {
  Load(kBoth);
  table.ReplaceProjects({});
  list.SaveProjectList();
  // A missing file could also compare equal to "" below, so its existence is checked first.
  ASSERT_TRUE(files.IsFile(kFile));
  EXPECT_EQ(files.files[kFile], "");
}

// A missing file gives a message but does not block saving, unlike the file in the next test,
// which exists and cannot be read. The error's class name and its text run together in the message
// without a separator.
TEST_F(ProjectListTest, FirstRunShowsTheOpenErrorAndTheNextSaveCreatesTheFile) {
  list.LoadProjectList();
  EXPECT_EQ(ui.events, (std::vector<std::string>{"message: EFOpenErrorCannot open file " + kFile}));
  EXPECT_EQ(table.RowCount(), 1);
  EXPECT_EQ(table.Row(), 0);
  EXPECT_TRUE(list.LineList().empty());

  EXPECT_EQ(SaveError(), "");
  ASSERT_TRUE(files.IsFile(kFile));
  EXPECT_EQ(files.files[kFile], "");
}

// The user sees the same message as for a missing file, but here the projects still lie on the
// disk. Saving this run's table, which started empty, would wipe them out, so the refusal holds
// for the rest of the run.
TEST_F(ProjectListTest, AListUnreadableAtStartUpIsNeverOverwritten) {
  files.files[kFile] = kBoth;
  files.unreadable.insert(kFile);
  list.LoadProjectList();
  EXPECT_EQ(ui.events, (std::vector<std::string>{"message: EFOpenErrorCannot open file " + kFile}));
  EXPECT_EQ(table.RowCount(), 1);

  // Readable again later in the run: still left alone, since this run's
  // table lacks the projects in it.
  files.unreadable.clear();
  table.AppendProject(kAddresses);
  // Two attempts show that the first refusal does not use up the protection.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(SaveError(), "The project list " + kFile +
                               " could not be read at start-up and was left unchanged; changes "
                               "are not saved");
  }
  EXPECT_EQ(files.files[kFile], kBoth);
  EXPECT_TRUE(files.log.empty());
  // The table and the scratch lists keep the change.
  EXPECT_EQ(Projects(), std::vector<TProjectRow>{kAddresses});
  // A refused save still brings the scratch lists up to the table.
  EXPECT_EQ(list.LineList(), TextList{kAddressesLine});
}

struct FailedSaveCase : NamedCase {
  WriteResult result;
  std::string message;
};

class ProjectListFailedSave : public ProjectListTest,
                              public ::testing::WithParamInterface<FailedSaveCase> {};

// After a failed save the file and the memory differ on purpose: the file keeps one project, while
// the table and both lists hold two, so the user's change is there for another try.
TEST_P(ProjectListFailedSave, LeavesTheOldFileAndKeepsTheChange) {
  Load(kStockLine + "\r\n");
  // Set after the load, so just the write is affected.
  files.failingWrites[kFile] = GetParam().result;
  table.AppendProject(kAddresses);
  EXPECT_EQ(SaveError(), GetParam().message);
  EXPECT_EQ(files.files[kFile], kStockLine + "\r\n");
  EXPECT_EQ(Projects(), (std::vector<TProjectRow>{kStock, kAddresses}));
  EXPECT_EQ(list.LineList(), (TextList{kStockLine, kAddressesLine}));
  EXPECT_EQ(list.ItemList().size(), 14u);
}

INSTANTIATE_TEST_SUITE_P(Failures, ProjectListFailedSave,
                         ::testing::Values(FailedSaveCase{"CannotCreate", WriteResult::CannotCreate,
                                                          "Cannot create file " + kFile},
                                           FailedSaveCase{"WriteFailed", WriteResult::WriteFailed,
                                                          "Stream write error"}),
                         CaseName());

// A load that dropped text (after a NUL byte, past the cut of a cell) has
// the file as it was kept beside it before the first save replaces it, and
// the user is told once, with both names.
struct LossyLoadCase : NamedCase {
  std::string bytes;
  // Whether the load has to drop text; if so, a backup and one message are expected.
  bool lossy;
};

// Repeats a piece of several bytes, such as a two-byte character, which the count constructor of
// std::string cannot do.
std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

class ProjectListLossyLoad : public ProjectListTest,
                             public ::testing::WithParamInterface<LossyLoadCase> {};

const std::string kBackup = kFile + ".bak";
const std::string kKeptMessage = "message: The project list " + kFile +
                                 " held text that Tallyo cannot keep (after a NUL byte, or past "
                                 "4096 characters in a cell); the file as it was is kept as " +
                                 kBackup;

// Two saves follow one load. The second must neither make another copy nor repeat the message,
// because the first has already kept the original.
TEST_P(ProjectListLossyLoad, KeepsTheFileAsItWasBeforeTheFirstSave) {
  const LossyLoadCase& c = GetParam();
  Load(c.bytes);
  EXPECT_FALSE(files.IsFile(kBackup)) << "a load alone writes nothing";

  table.AppendProject(kAddresses);
  EXPECT_EQ(SaveError(), "");
  table.AppendProject(kStock);
  EXPECT_EQ(SaveError(), "");

  if (c.lossy) {
    EXPECT_EQ(files.files[kBackup], c.bytes);
    EXPECT_EQ(ui.events, std::vector<std::string>{kKeptMessage});
  } else {
    EXPECT_FALSE(files.IsFile(kBackup));
    EXPECT_TRUE(ui.events.empty());
  }
  // Both counts include one row besides the projects, the heading row of the table. Equality means
  // that no project was lost or split in writing.
  EXPECT_EQ(ListFileRows(files.files[kFile]).size(), static_cast<std::size_t>(table.RowCount()));
}

// The limit counts characters, not bytes: 4096 two-byte letters take 8192 bytes and still fit,
// while 4097 of them lose one. A NUL as the very last byte counts as a loss too, although no text
// follows it.
INSTANTIATE_TEST_SUITE_P(
    Files, ProjectListLossyLoad,
    ::testing::Values(
        LossyLoadCase{"TextAfterANul", kStockLine + "\r\n"s + '\0' + kAddressesLine + "\r\n", true},
        LossyLoadCase{"ANulAtTheEnd", kStockLine + "\r\n"s + '\0', true},
        LossyLoadCase{"ACellPastTheCut", "a," + std::string(4097, 'e') + ",c,d,e,f,g\r\n", true},
        LossyLoadCase{"MultiByteCharactersPastTheCut",
                      "a," + Repeated("\xc3\xa9", 4097) + ",c,d,e,f,g\r\n", true},
        LossyLoadCase{"ACellOfExactly4096Characters",
                      "a," + std::string(4096, 'e') + ",c,d,e,f,g\r\n", false},
        LossyLoadCase{"A4096CharacterCellOfMoreBytes",
                      "a," + Repeated("\xc3\xa9", 4096) + ",c,d,e,f,g\r\n", false},
        LossyLoadCase{"NothingDropped", kBoth, false}),
    CaseName());

// The copy belongs to a load that lost something; an ordinary save touches neither the old backup
// nor the next name.
TEST_F(ProjectListTest, AnEarlierBackupIsLeftAloneByALoadThatDroppedNothing) {
  files.files[kBackup] = "kept by an earlier run";
  Load(kBoth);
  EXPECT_EQ(SaveError(), "");
  EXPECT_EQ(files.files[kBackup], "kept by an earlier run");
  EXPECT_FALSE(files.IsFile(kBackup + ".1"));
}

// A copy already under a backup's name, an earlier run's or one made by
// hand, is never replaced: the next free name takes the new copy, and the
// notice names that one.
struct TakenBackupCase : NamedCase {
  std::vector<std::string> taken;  // files already there, by suffix after the list's name
  std::vector<std::string> folders;
  // The suffix the new copy should get.
  std::string used;
};

class ProjectListTakenBackup : public ProjectListTest,
                               public ::testing::WithParamInterface<TakenBackupCase> {};

// The content of each existing copy names its own suffix, so an overwritten or swapped copy would
// show. A folder blocks a name just as a file does.
TEST_P(ProjectListTakenBackup, GoesToTheNextFreeName) {
  const TakenBackupCase& c = GetParam();
  for (const std::string& suffix : c.taken) {
    files.files[kFile + suffix] = "the user's copy " + suffix;
  }
  for (const std::string& suffix : c.folders) {
    files.directories.insert(kFile + suffix);
  }
  // The NUL is appended as a character; inside a plain literal it would cut off the rest.
  const std::string lossy = kStockLine + "\r\n"s + '\0' + "after the NUL";
  Load(lossy);
  table.AppendProject(kAddresses);

  EXPECT_EQ(SaveError(), "");

  EXPECT_EQ(files.files[kFile + c.used], lossy);
  for (const std::string& suffix : c.taken) {
    EXPECT_EQ(files.files[kFile + suffix], "the user's copy " + suffix);
  }
  EXPECT_EQ(ui.events, std::vector<std::string>{
                           "message: The project list " + kFile +
                           " held text that Tallyo cannot keep (after a NUL byte, or past 4096 "
                           "characters in a cell); the file as it was is kept as " +
                           kFile + c.used});
}

// The search tries ".bak", then ".bak.1", ".bak.2" and so on, and takes the first free one. With
// ".bak" and ".bak.2" present the gap ".bak.1" is used, so a higher number need not mean a later
// copy.
INSTANTIATE_TEST_SUITE_P(
    Backups, ProjectListTakenBackup,
    ::testing::Values(TakenBackupCase{"NoneTaken", {}, {}, ".bak"},
                      TakenBackupCase{"BakTaken", {".bak"}, {}, ".bak.1"},
                      TakenBackupCase{"BakAndBak1Taken", {".bak", ".bak.1"}, {}, ".bak.2"},
                      TakenBackupCase{"AFolderUnderTheName", {}, {".bak"}, ".bak.1"},
                      TakenBackupCase{"AGapIsFilled", {".bak", ".bak.2"}, {}, ".bak.1"}),
    CaseName());

// Each lossy load asks for a backup of its own, even in the same run. The first copy stays under
// ".bak" and the second goes to ".bak.1".
TEST_F(ProjectListTest, ALaterLossyLoadKeepsBothCopies) {
  const std::string first = kStockLine + "\r\n"s + '\0' + "first";
  Load(first);
  EXPECT_EQ(SaveError(), "");
  const std::string second = kStockLine + "\r\n"s + '\0' + "second";
  Load(second);
  EXPECT_EQ(SaveError(), "");

  EXPECT_EQ(files.files[kBackup], first);
  EXPECT_EQ(files.files[kBackup + ".1"], second);
}

// The copy is made before the list file is touched. If it fails, the save stops there, since
// writing on would destroy the one full text left. The need for a backup stays pending, so the
// next save tries it again.
TEST_F(ProjectListTest, ABackupThatCannotBeMadeStopsTheSaveUntilItCanBe) {
  const std::string lossy = kStockLine + "\r\n"s + '\0' + "after the NUL";
  Load(lossy);
  files.failingCopies.insert(kBackup);
  table.AppendProject(kAddresses);

  EXPECT_EQ(SaveError(), "Cannot create file " + kBackup);
  EXPECT_EQ(files.files[kFile], lossy);
  EXPECT_TRUE(ui.events.empty());

  files.failingCopies.clear();
  EXPECT_EQ(SaveError(), "");
  EXPECT_EQ(files.files[kBackup], lossy);
  EXPECT_EQ(files.files[kFile], kStockLine + "\r\n" + kAddressesLine + "\r\n");
  EXPECT_EQ(ui.events, std::vector<std::string>{kKeptMessage});
}

// The guard runs at the head of a save, ahead of the backup, and refuses by throwing. Its
// exception reaches the caller with the text unchanged.
TEST_F(ProjectListTest, AGuardThatRefusesStopsTheSaveBeforeAnythingIsWritten) {
  const std::string lossy = kStockLine + "\r\n"s + '\0' + "after the NUL";
  Load(lossy);
  int asked = 0;
  bool refuse = true;
  list.SetSaveGuard([&] {
    ++asked;
    if (refuse) {
      throw TallyoError("Tallyo is already running with the project list " + kFile);
    }
  });
  table.AppendProject(kAddresses);

  EXPECT_EQ(SaveError(), "Tallyo is already running with the project list " + kFile);
  EXPECT_EQ(files.files[kFile], lossy);
  EXPECT_FALSE(files.IsFile(kBackup)) << "not even the backup";
  EXPECT_TRUE(ui.events.empty());

  refuse = false;
  EXPECT_EQ(SaveError(), "");
  // Asked once for each attempt: a refusal is not remembered, and neither is the need to ask
  // dropped.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(files.files[kBackup], lossy);
}

// The message says that the file as it was is kept elsewhere, so it waits until the list file has
// really been replaced. The save that succeeds gives it once, and the backup still holds the bytes
// from before the first attempt.
TEST_F(ProjectListTest, ASaveThatFailsAfterTheBackupTellsNothingYet) {
  const std::string lossy = kStockLine + "\r\n"s + '\0' + "after the NUL";
  Load(lossy);
  files.failingWrites[kFile] = WriteResult::WriteFailed;

  EXPECT_EQ(SaveError(), "Stream write error");
  EXPECT_EQ(files.files[kFile], lossy);
  EXPECT_TRUE(ui.events.empty());

  files.failingWrites.clear();
  EXPECT_EQ(SaveError(), "");
  EXPECT_EQ(files.files[kBackup], lossy);
  EXPECT_EQ(ui.events, std::vector<std::string>{kKeptMessage});
}

// Cells as the dialogs can give them: any byte but NUL, CR and LF, with
// blanks, quotes and commas often.
TProjectRow RandomProject(std::mt19937& random) {
  static const std::string kSpecial = " \t\",\x01\x1f\x7f\x80\xe9\xff";
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> coin(0, 2);
  // Starts at 1 because a NUL would end the text at the next load.
  std::uniform_int_distribution<int> anyByte(1, 255);
  std::uniform_int_distribution<std::size_t> special(0, kSpecial.size() - 1);
  TProjectRow project;
  for (std::string& cell : project) {
    for (int n = length(random); n > 0; --n) {
      // One byte in three comes from the special set. The cast keeps bytes from 0x80 up positive,
      // in the same range as anyByte.
      int c = coin(random) == 0 ? static_cast<unsigned char>(kSpecial[special(random)])
                                : anyByte(random);
      if (c == '\r' || c == '\n') {
        c = ' ';
      }
      cell += static_cast<char>(c);
    }
  }
  return project;
}

TEST_F(ProjectListTest, RandomCellsSurviveASaveAndALoad) {
  // A fixed seed makes the generator repeat its sequence, so a failure can be run again.
  std::mt19937 random(20240601);
  std::vector<TProjectRow> projects;
  for (int i = 0; i < 300; ++i) {
    projects.push_back(RandomProject(random));
  }
  table.ReplaceProjects(projects);
  list.SaveProjectList();
  // Copied now, since the second list saves to the same file further down.
  const std::string saved = files.files[kFile];

  ProjectTable reloaded;
  ProjectList reloadedList(files, ui, reloaded, kFile);
  reloadedList.LoadProjectList();
  EXPECT_EQ(ProjectsOf(reloaded), projects);
  EXPECT_EQ(reloadedList.LineList(), list.LineList());

  // Saving the reloaded table must give the same bytes, so saving and loading repeatedly does not
  // change the file.
  reloadedList.SaveProjectList();
  EXPECT_EQ(files.files[kFile], saved);
}

// The text every row written afresh gives: what each save must write, however
// much of the last save's text it kept.
std::string FullText(const ProjectTable& table) {
  ByteBuffer text;
  AppendListFileText(table, text);
  return std::string(text.View());
}

// Saves that follow changes keep the lines of the rows that did not change;
// whatever the changes, the file is what writing every row would give. The
// steps include those that leave no mark to go by: a rebuild, the lists
// asked for, a failed save, a load.
TEST_F(ProjectListTest, EverySaveWritesWhatWritingEveryRowWouldGive) {
  std::mt19937 random(20261225);
  std::vector<TProjectRow> projects;
  for (int i = 0; i < 40; ++i) {
    projects.push_back(RandomProject(random));
  }
  table.ReplaceProjects(projects);
  list.SaveProjectList();
  // Five characters over the limit, so the row's text in the file differs from its cell in the
  // table.
  const std::string longCell(kMaxCellCharacters + 5, 'x');
  std::uniform_int_distribution<int> step(0, 11);
  for (int round = 0; round < 400; ++round) {
    const int rows = table.ProjectCount();
    // Rows of projects start at 1. The max keeps the range valid for an empty table, as a
    // distribution with its upper end below its lower end is undefined.
    std::uniform_int_distribution<int> anyRow(1, std::max(rows, 1));
    const int kind = step(random);
    const int row = anyRow(random);
    std::string what;
    // Append and delete have three chances in twelve each, the other kinds one. With no rows left
    // an append is forced, because the other steps need a project to work on.
    if (kind <= 2 || rows == 0) {
      table.AppendProject(RandomProject(random));
      what = "append";
    } else if (kind <= 5) {
      table.DeleteProject(row);
      what = "delete " + std::to_string(row);
    } else if (kind == 6) {
      table.ReplaceProject(row, RandomProject(random));
      what = "replace " + std::to_string(row);
    } else if (kind == 7) {
      table.SetCell(colDescription, row, longCell);
      what = "long cell in " + std::to_string(row);
    } else if (kind == 8) {
      table.DuplicateProject(row);
      what = "duplicate " + std::to_string(row);
    } else if (kind == 9) {
      // A delete and an add, then a change, between two saves.
      table.DeleteProject(row);
      // The row count is the same as before the delete, so the count alone cannot show that
      // anything changed.
      table.AppendProject(RandomProject(random));
      table.SetCell(colName, 1, "first");
      what = "delete, add, change";
    } else if (kind == 10) {
      // Called for its effect, as the lists are made when asked for; the result is not used.
      list.LineList();
      table.DeleteProject(row);
      what = "lists asked for, then delete";
    } else {
      files.failingWrites[kFile] = WriteResult::WriteFailed;
      table.AppendProject(RandomProject(random));
      // This save fails with the new row in the table. The next one must not take the text of the
      // failed attempt for what the file holds.
      EXPECT_EQ(SaveError(), "Stream write error");
      files.failingWrites.erase(kFile);
      // Row 1 exists here, since a project was appended a moment ago.
      table.DeleteProject(1);
      what = "failed save, then delete";
    }
    // Skips the save in rounds 6, 13, 20 and so on, leaving the change for the next round's save
    // to pick up with its own.
    if (round % 7 == 6) {
      // Two changes to one save.
      continue;
    }
    ASSERT_EQ(SaveError(), "") << what;
    ASSERT_EQ(files.files[kFile], FullText(table)) << "round " << round << ": " << what;
    // Reloads after rounds 49, 99 and so on. Round 349 is left out, because 349 % 7 is 6 and the
    // loop has already moved on. The loaded table holds long cells in their shortened form.
    if (round % 50 == 49) {
      list.LoadProjectList();
      table.AppendProject(RandomProject(random));
      ASSERT_EQ(SaveError(), "");
      ASSERT_EQ(files.files[kFile], FullText(table)) << "after a load";
    }
  }
  // The rebuild the developer panel does.
  ItemsToGrid(list.ItemList(), table);
  table.DeleteProject(1);
  list.SaveProjectList();
  EXPECT_EQ(files.files[kFile], FullText(table));
}

TEST_F(ProjectListTest, ALongCellKeepsItsFirst4096CharactersInTheFileAndTheGrid) {
  TProjectRow project = kStock;
  project[colDescription] = std::string(5000, 'd');
  table.ReplaceProjects({project});
  list.SaveProjectList();
  // Each character here is one byte, so cutting the expected cell by bytes gives the same result
  // as cutting by characters.
  project[colDescription].resize(4096);
  EXPECT_EQ(files.files[kFile], ItemsToCommaText({project.begin(), project.end()}) + "\r\n");

  // A hand-made file with a longer cell: the grid keeps 4096 characters,
  // the item list the whole value.
  Load("a," + std::string(5000, 'e') + ",c,d,e,f,g\r\n");
  EXPECT_EQ(table.Cells(colDescription, 1), std::string(4096, 'e'));
  EXPECT_EQ(list.ItemList()[1].size(), 5000u);
}

// The two-byte letter is character 4096, so it is kept whole and the cell takes 4097 bytes; just
// "zz" is dropped.
TEST_F(ProjectListTest, TheCutDoesNotSplitAMultiByteCharacter) {
  const std::string text = std::string(4095, 'a') + "\xc3\xa9" + "zz";
  Load("a," + text + ",c,d,e,f,g\r\n");
  EXPECT_EQ(table.Cells(colDescription, 1), std::string(4095, 'a') + "\xc3\xa9");
  list.SaveProjectList();
  EXPECT_EQ(files.files[kFile], "a," + std::string(4095, 'a') + "\xc3\xa9,c,d,e,f,g\r\n");
}

// A lead byte without its proper continuation counts as one character by itself, and the bytes
// after it are counted afresh. In "a\xe2\x82x" a count of 2 keeps "a" and the lead byte. Text in a
// single-byte code page is thus cut by bytes and not rejected. The last case splits its literals
// because a hex escape would otherwise swallow the "b" or "c" behind it.
TEST(CutToCharacters, CountsAWellFormedUtf8SequenceAsOneCharacterAndAnyOtherByteAsOne) {
  const struct {
    std::string text;
    std::size_t count;
    std::string cut;
  } cases[] = {
      {"abc", 2, "ab"},
      {"abc", 5, "abc"},
      {"", 3, ""},
      {"\xc3\xa9\xc3\xa9", 1, "\xc3\xa9"},              // é é
      {"\xe2\x82\xac\xe2\x82\xac", 1, "\xe2\x82\xac"},  // € €
      {"\xf0\x9f\x98\x80x", 1, "\xf0\x9f\x98\x80"},     // U+1F600
      {"a\xe2\x82x", 2, "a\xe2"},                       // sequence broken off
      {"\xe2\x82", 1, "\xe2"},                          // sequence cut by the end
      {"\xc0\x80x", 1, "\xc0"},                         // overlong form
      {"\xed\xa0\x80x", 1, "\xed"},                     // surrogate
      {"\xf4\x90\x80\x80x", 1, "\xf4"},                 // above U+10FFFF
      {"\x80\x80\x80", 2, "\x80\x80"},                  // stray continuation bytes
      {"\xe9t\xe9t", 3, "\xe9t\xe9"},                   // single-byte code page text
      {"a\xc3\xa9"
       "b\xe2\x82\xac"
       "c",
       4,
       "a\xc3\xa9"
       "b\xe2\x82\xac"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CutToCharacters(c.text, c.count), c.cut) << "text: " << c.text;
  }
}

// The number of items is checked before anything is added, so a failure leaves the caller's lines
// as they were.
TEST(RowsToLines, RefusesItemsThatDoNotFillWholeGroupsAndAppendsNothing) {
  TextList lines{"kept"};
  try {
    RowsToLines({"a", "b", "c", "d"}, lines, 3);
    ADD_FAILURE() << "four items in groups of three were accepted";
  } catch (const ConvertError& error) {
    EXPECT_STREQ(error.what(), "WrongNumber of items");
  }
  EXPECT_EQ(lines, TextList{"kept"});
}

TEST(RowsToLines, AppendsOneLinePerGroupWithoutClearingTheLines) {
  TextList lines{"kept"};
  RowsToLines({"a", "b c", "", "d", "e", "f\""}, lines, 3);
  // An empty last value leaves a trailing comma, and the quote in the last item is doubled inside
  // quotes.
  EXPECT_EQ(lines, (TextList{"kept", "a,\"b c\",", "d,e,\"f\"\"\""}));
}

// The old items are cleared first, unlike RowsToLines, which appends. Empty and blank lines add
// nothing, not even an empty value.
TEST(LinesToItems, ReplacesTheItemsWithTheValuesOfEveryLine) {
  TextList items{"old"};
  LinesToItems({"a,b", "", "  ", "c"}, items);
  EXPECT_EQ(items, (TextList{"a", "b", "c"}));
}

TEST(SplitListFileText, EndsLinesAtCrLfLoneCrAndLoneLf) {
  EXPECT_EQ(SplitListFileText("a\r\nb\rc\nd"), (TextList{"a", "b", "c", "d"}));
  // After "a" and its lone CR come CR LF as one break, then LF, then CR: three more lines, all
  // empty.
  EXPECT_EQ(SplitListFileText("a\r\r\n\n\r"), (TextList{"a", "", "", ""}));
  EXPECT_EQ(SplitListFileText("\r\n"), TextList{""});
  EXPECT_EQ(SplitListFileText(""), TextList{});
  // The length of 7 takes in the NUL and the text after it. The line being read when the NUL comes
  // is kept, the rest is dropped.
  EXPECT_EQ(SplitListFileText(std::string("a\nb\0c\nd", 7)), (TextList{"a", "b"}));
}

}  // namespace
}  // namespace tallyo
