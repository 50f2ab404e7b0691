#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/conversion.h"
#include "platform/platform.h"
#include "platform/temp_dir.h"
#include "support/fake_user_interface.h"

namespace tallyo::testing {

// The recording user port, waiting for events the way the window system
// would: by sleeping until the interval has passed.
class SleepingUserInterface : public FakeUserInterface {
 public:
  void WaitForEvents(std::chrono::milliseconds limit) override {
    std::this_thread::sleep_for(limit);
    FakeUserInterface::WaitForEvents(limit);
  }
};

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
