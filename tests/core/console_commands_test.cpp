// --list and --convert on the fakes: what they print and the exit codes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/console_commands.h"
#include "support/fake_file_system.h"
#include "support/fake_program_launcher.h"

namespace tallyo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr const char* kList = "/work/gridz.tlp";

class ConsoleCommandsTest : public ::testing::Test {
 protected:
  FakeFileSystem files;
  FakeProgramLauncher launcher;
  bool interrupted = false;
  ConsoleServices services{files, launcher, ProgramPlace{"/app", kPosixPaths, "/app"}, kList,
                           [this] { return interrupted; }};
  std::ostringstream out;
  std::ostringstream err;

  void SetUp() override {
    files.files[kList] =
        "Stock,\"Stock items\",/data/stock.csv,/out/stock.pdb,StockDB,1,jconv5.exe\r\n"
        "\"Old addresses\",,/data/addr.pdb,/out/addr.csv,X,2,jconv5.exe\r\n"
        "Tool,,/in.csv,/out/x.csv,,3,/tools/conv.sh\r\n"
        "Odd,,a,b,,\" 1\",\r\n";
    files.files["/app/jconv5.exe"] = "convertor";
    files.files["/data/stock.csv"] = "a,b\n";
    files.files["/data/addr.pdb"] = "db";
    files.directories.insert("/out/");
    // The convertor delivers for the CSV and leaves a log for the database.
    launcher.onStart = [this](const Command& command) {
      if (command.arguments[0] == "1") {
        files.files["/app/out.tmp"] = "pdb";
      } else {
        files.files["/out/jconv5.err"] = "bad date\r\nbad name";
      }
    };
  }

  int Run(std::vector<std::string> arguments) {
    return RunConsoleRequest(ParseCommandLine(arguments), "tallyo", services, out, err);
  }
};

TEST_F(ConsoleCommandsTest, ListPrintsEveryProjectOneALine) {
  EXPECT_EQ(Run({"--list"}), 0);
  EXPECT_EQ(out.str(),
            "Stock\tCSV to PDB\t/data/stock.csv\t/out/stock.pdb\n"
            "Old addresses\tPDB to CSV\t/data/addr.pdb\t/out/addr.csv\n"
            "Tool\tExternal\t/in.csv\t/out/x.csv\n"
            "Odd\t 1\ta\tb\n");
  EXPECT_THAT(err.str(), IsEmpty());
  EXPECT_THAT(launcher.started, IsEmpty());
}

TEST_F(ConsoleCommandsTest, ListOfAMissingFileSaysSoAndListsNothing) {
  files.files.erase(kList);
  EXPECT_EQ(Run({"--list"}), 0);
  EXPECT_THAT(out.str(), IsEmpty());
  EXPECT_EQ(err.str(), "Message: EFOpenErrorCannot open file /work/gridz.tlp\n");
}

TEST_F(ConsoleCommandsTest, ConvertPrintsWhatTheRunShowedAndSucceeds) {
  EXPECT_EQ(Run({"--convert", "Stock"}), 0);
  EXPECT_EQ(out.str(),
            "Project 1 of 1: Stock\n"
            "Information: Transfer completed to PDB\n"
            "Verdict: success\n"
            "1 project: 1 succeeded, 0 failed, 0 cancelled, 0 skipped\n");
  EXPECT_EQ(files.files["/out/stock.pdb"], "pdb");
}

TEST_F(ConsoleCommandsTest, AFailedProjectGivesExitCodeOneAfterTheRestRan) {
  EXPECT_EQ(Run({"--convert", "Old addresses", "Stock"}), 1);
  EXPECT_EQ(out.str(),
            "Project 1 of 2: Old addresses\n"
            "Log:\n"
            "bad date\n"
            "bad name\n"
            "Error: CSV Output file not created\n"
            "Verdict: failure\n"
            "Project 2 of 2: Stock\n"
            "Information: Transfer completed to PDB\n"
            "Verdict: success\n"
            "2 projects: 1 succeeded, 1 failed, 0 cancelled, 0 skipped\n");
}

TEST_F(ConsoleCommandsTest, AProjectThatRunsNothingIsNoSuccess) {
  EXPECT_EQ(Run({"--convert", "Odd"}), 1);
  EXPECT_THAT(out.str(), HasSubstr("Verdict: skipped\n"));
}

TEST_F(ConsoleCommandsTest, AnUnknownNameRunsNothing) {
  EXPECT_EQ(Run({"--convert", "Stock", "Nope", "stock"}), 2);
  EXPECT_EQ(err.str(), "Unknown project: Nope\nUnknown project: stock\n");
  EXPECT_THAT(out.str(), IsEmpty());
  EXPECT_THAT(launcher.started, IsEmpty());
}

TEST_F(ConsoleCommandsTest, AnInterruptCancelsTheRunAndSkipsTheRest) {
  // The convertor would run for ever; Ctrl+C comes while it runs.
  launcher.waitsUntilEnd = -1;
  launcher.onStart = [this](const Command&) { interrupted = true; };

  EXPECT_EQ(Run({"--convert", "Stock", "Tool"}), 1);

  EXPECT_EQ(out.str(),
            "Project 1 of 2: Stock\n"
            "Message: Conversion cancelled\n"
            "Verdict: cancelled\n"
            "Verdict: skipped\n"
            "2 projects: 0 succeeded, 0 failed, 1 cancelled, 1 skipped\n");
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_TRUE(launcher.last->terminated);
}

TEST_F(ConsoleCommandsTest, HelpAndVersionPrintToStandardOutput) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_EQ(out.str(), UsageText("tallyo"));
  out.str("");
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(out.str(), "Tallyo Version 3.2\n");
  EXPECT_THAT(err.str(), IsEmpty());
}

TEST_F(ConsoleCommandsTest, AUsageErrorSaysWhyOnStandardError) {
  EXPECT_EQ(Run({"--list", "extra"}), 2);
  EXPECT_EQ(err.str(), "tallyo: --list takes no arguments\n" + UsageText("tallyo"));
  EXPECT_THAT(out.str(), IsEmpty());
}

}  // namespace
}  // namespace tallyo::testing
