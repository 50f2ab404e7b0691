#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "support/fake_file_system.h"
#include "support/fake_program_launcher.h"
#include "support/fake_user_interface.h"

namespace tallyo::testing {

// The user port of the fakes, also noting how long each event wait may sleep
// and whether the destination directory stood when each plain message came.
class RecordingUserInterface : public FakeUserInterface {
 public:
  std::vector<std::chrono::milliseconds> waitLimits;
  std::function<void()> onMessage;

  void WaitForEvents(std::chrono::milliseconds limit) override {
    waitLimits.push_back(limit);
    FakeUserInterface::WaitForEvents(limit);
  }
  void ShowMessage(const std::string& text) override {
    FakeUserInterface::ShowMessage(text);
    if (onMessage) {
      onMessage();
    }
  }
};

// A program directory with a blank in it, a CSV source with its .ifo, and an
// existing destination directory.
class ConversionTest : public ::testing::Test {
 protected:
  static constexpr const char* kAppDir = "/opt/tallyo app";
  static constexpr const char* kSource = "/data/stock.csv";
  static constexpr const char* kSourceIfo = "/data/stock.ifo";
  static constexpr const char* kOutDir = "/out/";
  static constexpr const char* kDestination = "/out/stock.pdb";
  static constexpr const char* kLog = "/out/jconv5.err";

  FakeFileSystem files;
  FakeProgramLauncher launcher;
  RecordingUserInterface ui;
  Conversion conversion{files, launcher, ui, ProgramPlace{kAppDir, kPosixPaths, kAppDir}};

  static std::string Own(const std::string& name) { return std::string(kAppDir) + "/" + name; }

  void SetUp() override {
    files.files[kSource] = "a,b\n";
    files.files[kSourceIfo] = "fields";
    files.directories.insert(kOutDir);
    files.files[Own("jconv5.exe")] = "convertor";
  }

  // The convertor turns input.tmp into out.tmp.
  void ConvertorDelivers() {
    launcher.onStart = [this](const Command&) {
      files.files[Own("out.tmp")] = "converted " + files.files[Own("input.tmp")];
    };
  }

  // The convertor leaves a log in its current directory, and an output too.
  void ConvertorLeavesLog(const std::string& text) {
    launcher.onStart = [this, text](const Command& command) {
      files.files[command.currentDirectory + "jconv5.err"] = text;
      files.files[Own("out.tmp")] = "half done";
    };
  }

  static TProjectRow Project(const std::string& kind, const std::string& source,
                             const std::string& destination, const std::string& program = "") {
    TProjectRow row;
    row[colName] = "Stock";
    row[colSource] = source;
    row[colDest] = destination;
    row[colPalmName] = "Palm name in the row";
    row[colKind] = kind;
    row[colConvertor] = program;
    return row;
  }
};

}  // namespace tallyo::testing
