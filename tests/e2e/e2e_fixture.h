#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/conversion.h"
#include "platform/platform.h"
#include "sleeping_user_interface.h"

namespace tallyo::testing {

// A fresh directory of its own for each test (tests run in parallel), with a
// blank in its name, removed with everything in it afterwards. Its path is
// free of symbolic links, so it compares equal to what a script reports.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tallyo e2e XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    path_ = std::filesystem::canonical(pattern).string();
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes a file under the directory and gives its full path.
  std::string Write(const std::string& name, const std::string& contents,
                    mode_t mode = 0644) const {
    const std::string path = *this / name;
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << contents;
      if (!out) {
        throw std::runtime_error("cannot write " + path);
      }
    }
    std::filesystem::permissions(path, static_cast<std::filesystem::perms>(mode));
    return path;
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
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file's lines, each without its line break.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// A fresh program directory with a blank in its name, on the real file
// system and the real process layer.
class EndToEndTest : public ::testing::Test {
 protected:
  TempDir root;
  const std::string appDir = root.MakeDir("app dir");
  std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
  std::unique_ptr<ProgramLauncher> launcher = platform::MakeProgramLauncher();
  SleepingUserInterface ui;
  Conversion conversion{*files, *launcher, ui, ProgramPlace{appDir, kPosixPaths}};

  std::string InApp(const std::string& name) const { return appDir + "/" + name; }

  // Writes an executable script under the root directory.
  std::string WriteScript(const std::string& name, const std::string& body,
                          mode_t mode = 0755) const {
    return root.Write(name, "#!/bin/sh\n" + body, mode);
  }
};

}  // namespace tallyo::testing
