#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/window_set.h"
#include "core/comma_text.h"
#include "core/project_table.h"
#include "platform/platform.h"
#include "support/temp_dir.h"
#include "ui/comma1/TForm1.h"
#include "ui/qt_user_interface.h"

namespace tallyo::testing {

inline void WriteFileBytes(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out) {
    throw std::runtime_error("cannot write " + path);
  }
}

// The whole program on the real machine: AppDir holds the built jconv5.exe
// and the list file a test writes; the data files lie in a folder of their
// own. Both folder names hold a blank, as users' folders often do.
class RealProgramTest : public ::testing::Test {
 protected:
  explicit RealProgramTest(const std::string& rootName) : root(rootName) {
    std::filesystem::create_directories(appDir);
    std::filesystem::create_directories(dataDir);
    std::filesystem::copy_file(JCONV5_EXE, InApp("jconv5.exe"),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(InApp("jconv5.exe"), std::filesystem::perms(0755));
  }

  std::string InApp(const std::string& name) const { return appDir + "/" + name; }
  std::string InData(const std::string& name) const { return dataDir + "/" + name; }

  // Writes the list file with `projects`, creates the windows over it and
  // shows the main window.
  void CreateWindowsOver(const std::vector<TProjectRow>& projects) {
    std::string list;
    for (const TProjectRow& project : projects) {
      list += ItemsToCommaText(TextList(project.begin(), project.end())) + "\r\n";
    }
    WriteFileBytes(InApp("gridz.tlp"), list);
    ASSERT_TRUE(
        windows.CreateAll(*files, *launcher, ui, {appDir, platform::OwnPathStyle(), appDir}));
    form = windows.Form1;
    ASSERT_EQ(form->Table().RowCount(), static_cast<int>(projects.size()) + 1);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  }

  TempDir root;
  const std::string appDir = root / "app dir";
  const std::string dataDir = root / "data dir";
  std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
  std::unique_ptr<ProgramLauncher> launcher = platform::MakeProgramLauncher();
  WindowSet windows;
  QtUserInterface ui{windows};
  TForm1* form = nullptr;
  // Owns the timers that answer windows, so that none outlives the test.
  QObject timerOwner;
};

}  // namespace tallyo::testing
