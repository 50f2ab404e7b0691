// Cancel on the real process layer: a stand-in convertor or external program
// that starts a child of its own and would run for a minute is ended with
// that child, and nothing it wrote and no staging file stays behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>

#include <filesystem>
#include <string>

#include "e2e_fixture.h"

namespace tallyo::testing {
namespace {

using ::testing::ElementsAre;

// Notes its own id and its child's beside the test's files, writes half an
// output where argument OUT points and half a log into its current
// directory, then waits for a child that sleeps a minute.
std::string StuckProgram(const std::string& pidDir, const std::string& out) {
  return "echo $$ > '" + pidDir + "/program.pid'\n" + "echo partial > \"" + out + "\"\n" +
         "echo 'half a log' > jconv5.err\n"
         "sleep 60 &\n"
         "echo $! > '" +
         pidDir +
         "/child.pid.part'\n"
         "mv '" +
         pidDir + "/child.pid.part' '" + pidDir +
         "/child.pid'\n"
         "wait\n";
}

class CancelEndToEnd : public EndToEndTest {
 protected:
  const std::string dataDir = root.MakeDir("data dir");
  const std::string outDir = root.MakeDir("out dir");
  const std::string pidDir = root.MakeDir("pids");

  void SetUp() override {
    // Orphans of the stand-in come to this process, which can then see them
    // end whatever reaps orphans on this machine.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // The user presses Cancel once the stand-in has started its child.
    ui.onWait = [this] {
      if (std::filesystem::exists(pidDir + "/child.pid")) {
        ui.cancelRequested = true;
      }
    };
  }

  pid_t PidIn(const std::string& name) const {
    const std::string text = ReadFileText(pidDir + "/" + name);
    return text.empty() ? 0 : static_cast<pid_t>(std::stol(text));
  }

  // Both processes of the stand-in have ended; any left are killed so that
  // a failing test leaves nothing running.
  void ExpectBothGone() {
    for (const char* name : {"program.pid", "child.pid"}) {
      const pid_t pid = PidIn(name);
      ASSERT_GT(pid, 0) << name;
      const bool gone = Disappears(pid);
      if (!gone) {
        ::kill(pid, SIGKILL);
      }
      EXPECT_TRUE(gone) << name << " " << pid << " outlived the cancel";
    }
  }
};

TEST_F(CancelEndToEnd, EndsTheConvertorAndItsChildAndLeavesNoFileOfTheRun) {
  WriteScript("app dir/jconv5.exe", StuckProgram(pidDir, "$3"));
  const std::string source = root.Write("data dir/stock.csv", "Name\nPens\n");
  root.Write("data dir/stock.ifo", "Name,string\n");
  const std::string destination = outDir + "/stock.pdb";

  conversion.ConvertProject(
      TProjectRow{"Stock", "", source, destination, "Stock", "1", "jconv5.exe"}, "Stock");

  EXPECT_THAT(ui.events, ElementsAre("progress: Exporting", "progress hidden",
                                     "message: Conversion cancelled"));
  ExpectBothGone();
  // Of the program's directory only the stand-in is left.
  EXPECT_EQ(root.Names().count("app dir"), 1u);
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(appDir)) {
    left.insert(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::set<std::string>{"jconv5.exe"});
  EXPECT_TRUE(std::filesystem::is_empty(outDir));
  EXPECT_EQ(ReadFileText(source), "Name\nPens\n");
}

TEST_F(CancelEndToEnd, EndsTheExternalProgramAndItsChildAndDeletesItsOutput) {
  const std::string program = WriteScript("data dir/tool.sh", StuckProgram(pidDir, "$2"));
  const std::string output = outDir + "/x.csv";
  // The log is written in the current directory, which is the out folder.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(outDir);

  conversion.ConvertProject(TProjectRow{"Tool", "", "in.csv", output, "", "3", program}, "");

  std::filesystem::current_path(before);
  EXPECT_THAT(ui.events, ElementsAre("progress: WaitingForExternal", "progress hidden",
                                     "message: Conversion cancelled"));
  ExpectBothGone();
  EXPECT_FALSE(std::filesystem::exists(output));
  EXPECT_FALSE(std::filesystem::exists(outDir + "/jconv5.err"));
}

}  // namespace
}  // namespace tallyo::testing
