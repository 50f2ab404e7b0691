// Where the list lives: the program's directory when the user may write
// there, otherwise the user's data folder. The list is read at start-up and
// saved by the first change, on the real file system.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/working_folder.h"
#include "main_window_fixture.h"
#include "platform/platform.h"
#include "support/named_cases.h"
#include "support/temp_dir.h"

namespace tallyo::testing {
namespace {

namespace fs = std::filesystem;

// The names and contents of the files directly in a folder; empty when the
// folder does not exist.
std::map<std::string, std::string> FilesIn(const std::string& folder) {
  std::map<std::string, std::string> files;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(folder, missing)) {
    files[entry.path().filename().string()] = ReadFileText(entry.path().string());
  }
  return files;
}

const std::string kStock = "Stock,,/data/stock.csv,/palm/stock.pdb,StockDB,1,jconv5.exe\r\n";
const std::string kAddresses = "Addresses,,/palm/addr.pdb,/out/addr.csv,X,2,jconv5.exe\r\n";

struct FolderCase : NamedCase {
  bool userMayWriteAppDir;
  std::string listInAppDir;   // empty: none
  std::string listInDataDir;  // empty: none
  bool listInDataFolder;      // where the list is read and saved
  bool firstRunMessage;       // the list file is not there yet
  std::vector<std::string> projects;
  std::string listAfterDelete;  // after Delete Current Project
  bool installed = false;       // the program is the installed one
};

const FolderCase kFolderCases[] = {
    {"WritableAppDir",
     true,
     kStock + kAddresses,
     "",
     false,
     false,
     {"Stock", "Addresses"},
     kAddresses},
    {"ReadOnlyAppDirWithoutDataFolder", false, "", "", true, true, {}, ""},
    {"ReadOnlyAppDirWithAListInTheDataFolder",
     false,
     kStock,
     kAddresses + kStock,
     true,
     false,
     {"Addresses", "Stock"},
     kStock},
    // Root may write /usr/bin, but an installed program never keeps its
    // list there.
    {"InstalledProgramInAFolderTheUserMayWrite",
     true,
     kStock,
     kAddresses,
     true,
     false,
     {"Addresses"},
     "",
     true},
    {"InstalledProgramInAFolderTheUserMayNotWrite", false, "", "", true, true, {}, "", true},
};

class WorkingFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(WorkingFolderTest, TheListIsReadAndSavedThereAndNothingElseIsTouched) {
  const FolderCase& c = GetParam();
  TempDir root("tallyo working folder ");
  const std::string appDir = root.MakeDir("program");
  const std::string dataDir = root / "home/.local/share/Tallyo";
  if (!c.listInAppDir.empty()) {
    root.Write("program/gridz.tlp", c.listInAppDir);
  }
  if (!c.listInDataDir.empty()) {
    fs::create_directories(dataDir);
    root.Write("home/.local/share/Tallyo/gridz.tlp", c.listInDataDir);
  }
  const std::map<std::string, std::string> appDirBefore = FilesIn(appDir);

  std::vector<std::string> asked;
  const std::string folder = ChooseWorkingFolder(
      appDir, dataDir,
      [&](const std::string& dir) {
        asked.push_back(dir);
        return c.userMayWriteAppDir;
      },
      [&](const std::string& dir) { return dir == appDir && c.installed; });

  EXPECT_EQ(asked, c.installed ? std::vector<std::string>{} : std::vector<std::string>{appDir});
  const std::string expectedFolder = c.listInDataFolder ? dataDir : appDir;
  EXPECT_EQ(folder, expectedFolder);
  // The data folder is made only when it is the working folder.
  EXPECT_EQ(fs::is_directory(dataDir), c.listInDataFolder);

  RecordedBoxes boxes;
  std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
  FakeProgramLauncher launcher;
  WindowSet windows;
  QtUserInterface ui(windows);
  ASSERT_TRUE(windows.CreateAll(*files, launcher, ui, {appDir, kPosixPaths, folder}));
  TForm1* form = windows.Form1;

  const std::string listFile = expectedFolder + "/gridz.tlp";
  EXPECT_EQ(boxes.Texts(), c.firstRunMessage
                               ? std::vector<std::string>{"EFOpenErrorCannot open file " + listFile}
                               : std::vector<std::string>{});
  std::vector<std::string> projects;
  for (int row = 1; row < form->Table().RowCount(); ++row) {
    projects.emplace_back(form->Table().Cells(colName, row));
  }
  EXPECT_EQ(projects, c.projects);

  form->DeleteCurrentProject();

  EXPECT_EQ(ReadFileText(listFile), c.listAfterDelete);
  EXPECT_TRUE(fs::is_regular_file(listFile));
  if (c.listInDataFolder) {
    EXPECT_EQ(FilesIn(appDir), appDirBefore);
  } else {
    EXPECT_FALSE(fs::exists(root / "home"));
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, WorkingFolderTest, ::testing::ValuesIn(kFolderCases), CaseName());

// Whether a program folder is an installed program's, links resolved.
TEST(InstalledProgramFolderTest, IsOneOfTheInstalledFoldersAfterLinksAreResolved) {
  TempDir root("tallyo installed ");
  const std::string bin = root.MakeDir("usr/bin");
  const std::string local = root.MakeDir("usr/local/bin");
  const std::string build = root.MakeDir("build/bin");
  fs::create_symlink(root / "usr/bin", root / "bin");
  const std::vector<std::string> installed = {bin, local};

  EXPECT_TRUE(IsInstalledProgramFolder(bin, installed));
  EXPECT_TRUE(IsInstalledProgramFolder(bin + "/", installed));
  EXPECT_TRUE(IsInstalledProgramFolder(local, installed));
  EXPECT_TRUE(IsInstalledProgramFolder(root / "bin", installed)) << "a merged /usr";
  EXPECT_FALSE(IsInstalledProgramFolder(build, installed));
  EXPECT_FALSE(IsInstalledProgramFolder(bin, {}));
  EXPECT_FALSE(IsInstalledProgramFolder("", installed));
}

TEST(InstalledProgramFolderTest, ThePackagesBinaryDirectoryIsKnown) {
  const std::vector<std::string> folders = InstalledProgramFolders();
  EXPECT_NE(std::find(folders.begin(), folders.end(), "/usr/bin"), folders.end());
  // The build tree's program is not an installed one.
  EXPECT_FALSE(IsInstalledProgramFolder(fs::path(TALLYO_EXE).parent_path().string()));
}

TEST(UserDataFolderTest, IsTheProgramsFolderInTheUsersDataHome) {
  TempDir home("tallyo data home ");
  const QByteArray before = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home.Path()));
  const std::string folder = UserDataFolder();
  qputenv("XDG_DATA_HOME", before);

  EXPECT_EQ(folder, home / "Tallyo");
  // Asking makes nothing.
  EXPECT_FALSE(fs::exists(home / "Tallyo"));
}

TEST(UserDataFolderTest, ARelativeDataHomeIsIgnored) {
  TempDir home("tallyo home ");
  const QByteArray homeBefore = qgetenv("HOME");
  const QByteArray dataBefore = qgetenv("XDG_DATA_HOME");
  qputenv("HOME", QByteArray::fromStdString(home.Path()));
  qputenv("XDG_DATA_HOME", "relative/data");
  const std::string folder = UserDataFolder();
  qputenv("XDG_DATA_HOME", dataBefore);
  qputenv("HOME", homeBefore);

  EXPECT_EQ(folder, home / ".local/share/Tallyo");
}

}  // namespace
}  // namespace tallyo::testing
