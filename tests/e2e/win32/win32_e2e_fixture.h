#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../sleeping_user_interface.h"
#include "core/app_dir.h"
#include "core/conversion.h"
#include "platform/platform.h"
#include "platform/win32/windows_api.h"
#include "support/win32_temp_dir.h"

namespace tallyo::testing {

// A file's lines, each without its line break; an empty line is an empty
// argument to the stand-in.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The stand-in program, built beside the test program.
inline std::string StandInProgram() {
  return NameInDir(AppDirOf(platform::ExecutablePath(), kWindowsPaths), kWindowsPaths,
                   "stand_in.exe");
}

// A fresh program directory with a blank in its name, on the real Win32
// file system and process layer.
class EndToEndTest : public ::testing::Test {
 protected:
  TempDir root{"tallyo e2e "};
  const std::string appDir = root.MakeDir("app dir");
  std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
  std::unique_ptr<ProgramLauncher> launcher = platform::MakeProgramLauncher();
  SleepingUserInterface ui;
  Conversion conversion{*files, *launcher, ui, ProgramPlace{appDir, kWindowsPaths, appDir}};

  std::string InApp(const std::string& name) const { return appDir + "\\" + name; }

  // Copies the stand-in to `path` (under the root) with the instruction
  // beside it, and gives its full path.
  std::string PlaceStandIn(const std::string& path, const std::string& instruction) const {
    const std::string program = root / path;
    if (!CopyFileA(StandInProgram().c_str(), program.c_str(), FALSE)) {
      throw std::runtime_error("cannot copy " + StandInProgram() + " to " + program);
    }
    WriteFileAt(NameInDir(AppDirOf(program, kWindowsPaths), kWindowsPaths, "stand-in.txt"),
                instruction);
    return program;
  }
};

}  // namespace tallyo::testing
