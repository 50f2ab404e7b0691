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

namespace tallyo::testing {

// Writes a whole file, replacing one that is there, and gives its path.
inline std::string WriteFileAt(const std::string& path, const std::string& contents) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const bool ok =
      file != INVALID_HANDLE_VALUE &&
      WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr) &&
      written == contents.size();
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
  }
  if (!ok) {
    throw std::runtime_error("cannot write " + path);
  }
  return path;
}

// A fresh folder with a blank in its name under the system's temporary
// directory, removed with all it holds at the end. Tests run in parallel,
// each in its own process, so the process id keeps the names apart.
class TempDir {
 public:
  TempDir() {
    static std::atomic<unsigned> counter{0};
    char base[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof(base), base);
    if (length == 0 || length > MAX_PATH) {
      throw std::runtime_error("no temporary directory");
    }
    path_ = std::string(base, length) + "tallyo e2e " + std::to_string(GetCurrentProcessId()) +
            "-" + std::to_string(GetTickCount64()) + "-" + std::to_string(++counter);
    if (!CreateDirectoryA(path_.c_str(), nullptr)) {
      throw std::runtime_error("cannot create " + path_);
    }
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

  // Writes a file under the folder and gives its full path.
  std::string Write(const std::string& name, const std::string& contents) const {
    return WriteFileAt(*this / name, contents);
  }

  std::string MakeDir(const std::string& name) const {
    const std::string path = *this / name;
    std::filesystem::create_directories(path);
    return path;
  }

 private:
  std::string path_;
};

// The whole contents of a file, or the empty text when there is none.
inline std::string ReadFileText(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::string();
  }
  std::string contents;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    contents.append(buffer, read);
  }
  CloseHandle(file);
  return contents;
}

inline bool PathExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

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
  TempDir root;
  const std::string appDir = root.MakeDir("app dir");
  std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
  std::unique_ptr<ProgramLauncher> launcher = platform::MakeProgramLauncher();
  SleepingUserInterface ui;
  Conversion conversion{*files, *launcher, ui, ProgramPlace{appDir, kWindowsPaths}};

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
