#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
#include "support/posix_temp_dir.h"

namespace tallyo::testing {

// A file's lines, each without its line break.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// Waits, within a generous bound, until a process id no longer names a
// process, reaping it when it became our child.
inline bool Disappears(pid_t pid) {
  for (int i = 0; i < 1000; ++i) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      return true;
    }
    if (::kill(pid, 0) != 0 && errno == ESRCH) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A fresh program directory with a blank in its name, on the real file
// system and the real process layer.
class EndToEndTest : public ::testing::Test {
 protected:
  TempDir root{"tallyo e2e "};
  const std::string appDir = root.MakeDir("app dir");
  std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
  std::unique_ptr<ProgramLauncher> launcher = platform::MakeProgramLauncher();
  SleepingUserInterface ui;
  Conversion conversion{*files, *launcher, ui, ProgramPlace{appDir, kPosixPaths, appDir}};

  std::string InApp(const std::string& name) const { return appDir + "/" + name; }

  // Writes an executable script under the root directory.
  std::string WriteScript(const std::string& name, const std::string& body,
                          mode_t mode = 0755) const {
    return root.Write(name, "#!/bin/sh\n" + body, mode);
  }
};

}  // namespace tallyo::testing
