// The programs a run of the real tallyo starts end with the run and with
// tallyo, however it ends: a stand-in convertor that starts a child in its
// process group, one in a session of its own and a daemon whose parent has
// gone, each noted by its process id.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/named_cases.h"
#include "support/posix_temp_dir.h"
#include "virtual_display.h"

namespace tallyo::testing {
namespace {

namespace fs = std::filesystem;

using ::testing::HasSubstr;

// Generous bounds for what another process does in its own time; a passing
// test never waits this long.
constexpr int kNaps = 2000;
constexpr unsigned long kNapMs = 10;

// Whether a process id still names a running process (a zombie has ended).
bool Running(pid_t pid) {
  const std::string stat = ReadFileText("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) {
    return false;
  }
  const char state = stat[close + 2];
  return state != 'Z' && state != 'X';
}

// Waits, within the bound, for the process to end.
bool Ends(pid_t pid) {
  for (int i = 0; i < kNaps && Running(pid); ++i) {
    QThread::msleep(kNapMs);
  }
  return !Running(pid);
}

// What the stand-in convertor does once its family is started and it has
// written part of its output.
enum class Then { Sleep, Exit, Crash };

class ProgramLifetimeTest : public ::testing::Test {
 protected:
  ProgramLifetimeTest() {
    // A tallyo that ends by SIGQUIT leaves no core file.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    fs::copy_file(TALLYO_EXE, programDir + "/tallyo");
    fs::permissions(programDir + "/tallyo", fs::perms(0755));
    root.Write("data/in.csv", "Item,Qty\r\nBolt,3\r\n");
    root.Write("data/in.ifo", "Item,string\nQty,integer\n");
    // The external project runs the same stand-in, which then writes its
    // second argument.
    root.Write("program/gridz.tlp", "Stock,,\"" + dataDir + "/in.csv\",\"" + dataDir +
                                        "/out.pdb\",Stock,1,jconv5.exe\r\n"
                                        "Tool,,\"" +
                                        dataDir + "/in.csv\",\"" + dataDir + "/tool.out\",,3,\"" +
                                        programDir + "/jconv5.exe\"\r\n");
  }

  ~ProgramLifetimeTest() override {
    // Whatever a failed test leaves running ends here.
    for (const pid_t pid : family) {
      if (Running(pid)) {
        ::kill(pid, SIGKILL);
      }
    }
  }

  // The stand-in convertor: a child in its group, a child that made a
  // session of its own, and a daemon (started by a subshell that then
  // ended), each sleeping for five minutes; their ids and its own in "pids".
  void PlaceConvertor(Then then) {
    const std::string pids = dataDir + "/pids";
    std::string script =
        "#!/bin/sh\n"
        "sleep 300 >/dev/null 2>&1 &\n"
        "group=$!\n"
        "setsid sleep 300 >/dev/null 2>&1 &\n"
        "session=$!\n"
        "( setsid sleep 300 >/dev/null 2>&1 & echo $! > '" +
        dataDir +
        "/daemon' )\n"
        "out=$3; [ -n \"$out\" ] || out=$2\n"
        "printf 'part of a data' > \"$out\"\n"
        "echo $$ $group $session $(cat '" +
        dataDir + "/daemon') > '" + pids + ".part'\nmv '" + pids + ".part' '" + pids + "'\n";
    switch (then) {
      case Then::Sleep:
        script += "exec sleep 300 >/dev/null 2>&1\n";
        break;
      case Then::Exit:
        script += "exit 0\n";
        break;
      case Then::Crash:
        script += "ulimit -c 0\nkill -SEGV $$\n";
        break;
    }
    root.Write("program/jconv5.exe", script, 0755);
  }

  void Start(const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(QString::fromLatin1(name));
    }
    tallyo.setProcessEnvironment(environment);
    tallyo.start(QString::fromStdString(programDir + "/tallyo"), arguments);
    ASSERT_TRUE(tallyo.waitForStarted());
  }

  // The convertor's family, once it has noted it: the convertor first.
  void AwaitFamily() {
    const std::string pids = dataDir + "/pids";
    for (int i = 0; i < kNaps && !fs::exists(pids); ++i) {
      QThread::msleep(kNapMs);
    }
    ASSERT_TRUE(fs::exists(pids)) << "the stand-in convertor did not start its family";
    std::istringstream in(ReadFileText(pids));
    for (long pid; in >> pid;) {
      family.push_back(static_cast<pid_t>(pid));
    }
    ASSERT_EQ(family.size(), 4u);
  }

  // The members of the family still running once all have had the time to
  // end, by name.
  std::string Survivors() const {
    const auto anyRunning = [this] {
      for (const pid_t pid : family) {
        if (Running(pid)) {
          return true;
        }
      }
      return false;
    };
    for (int i = 0; i < kNaps && anyRunning(); ++i) {
      QThread::msleep(kNapMs);
    }
    std::string survivors;
    const char* names[] = {"convertor", "child in its group", "child in a session of its own",
                           "daemon"};
    for (std::size_t i = 0; i < family.size(); ++i) {
      if (Running(family[i])) {
        survivors += std::string(names[i]) + " " + std::to_string(family[i]) + "; ";
      }
    }
    return survivors;
  }

  TempDir root{"tallyo lifetime "};
  const std::string programDir = root.MakeDir("program");
  const std::string dataDir = root.MakeDir("data");
  QProcess tallyo;
  std::vector<pid_t> family;
};

struct SignalCase : NamedCase {
  const char* project;
  std::vector<int> sent;
};

class EndedCommandLine : public ProgramLifetimeTest,
                         public ::testing::WithParamInterface<SignalCase> {};

TEST_P(EndedCommandLine, LeavesNoProgramOfTheRunBehind) {
  PlaceConvertor(Then::Sleep);
  ASSERT_NO_FATAL_FAILURE(Start({"--convert", GetParam().project}));
  ASSERT_NO_FATAL_FAILURE(AwaitFamily());

  for (const int signal : GetParam().sent) {
    ::kill(static_cast<pid_t>(tallyo.processId()), signal);
  }
  ASSERT_TRUE(tallyo.waitForFinished(60000));

  EXPECT_EQ(Survivors(), "");
  EXPECT_FALSE(fs::exists(dataDir + "/out.pdb"));

  // What the ended run left in the staging files never passes for the
  // output of the next one, whose convertor writes nothing.
  root.Write("program/jconv5.exe", "#!/bin/sh\nexit 0\n", 0755);
  QProcess next;
  next.setProcessEnvironment(tallyo.processEnvironment());
  next.start(QString::fromStdString(programDir + "/tallyo"), {"--convert", "Stock"});
  ASSERT_TRUE(next.waitForFinished(60000));
  EXPECT_EQ(next.exitCode(), 1);
  EXPECT_THAT(next.readAllStandardOutput().toStdString(),
              HasSubstr("Error: Output file not created\nVerdict: failure\n"));
  EXPECT_FALSE(fs::exists(dataDir + "/out.pdb"));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndedCommandLine,
    ::testing::Values(SignalCase{"OneInterrupt", "Stock", {SIGINT}},
                      SignalCase{"TwoInterruptsAtOnce", "Stock", {SIGINT, SIGINT}},
                      SignalCase{"Terminate", "Stock", {SIGTERM}},
                      SignalCase{"TwoTerminates", "Stock", {SIGTERM, SIGTERM}},
                      SignalCase{"HangUp", "Stock", {SIGHUP}},
                      SignalCase{"Quit", "Stock", {SIGQUIT}},
                      SignalCase{"ExternalTwoInterrupts", "Tool", {SIGINT, SIGINT}},
                      SignalCase{"ExternalTerminate", "Tool", {SIGTERM}},
                      SignalCase{"ExternalQuit", "Tool", {SIGQUIT}}),
    CaseName());

// SIGKILL leaves no handler to run: the convertor still ends, as the child
// of a parent that has gone.
TEST_F(ProgramLifetimeTest, AKilledTallyoTakesItsConvertorAlong) {
  PlaceConvertor(Then::Sleep);
  ASSERT_NO_FATAL_FAILURE(Start({"--convert", "Stock"}));
  ASSERT_NO_FATAL_FAILURE(AwaitFamily());

  ::kill(static_cast<pid_t>(tallyo.processId()), SIGKILL);
  ASSERT_TRUE(tallyo.waitForFinished(60000));

  EXPECT_TRUE(Ends(family[0])) << "the convertor outlived tallyo";
}

TEST_F(ProgramLifetimeTest, WhatAConvertorLeavesRunningEndsWithIt) {
  PlaceConvertor(Then::Exit);
  ASSERT_NO_FATAL_FAILURE(Start({"--convert", "Stock"}));
  ASSERT_NO_FATAL_FAILURE(AwaitFamily());
  ASSERT_TRUE(tallyo.waitForFinished(60000));

  EXPECT_EQ(tallyo.exitCode(), 0) << tallyo.readAllStandardOutput().toStdString();
  EXPECT_EQ(Survivors(), "");
  EXPECT_EQ(ReadFileText(dataDir + "/out.pdb"), "part of a data");
}

TEST_F(ProgramLifetimeTest, ACrashedConvertorsPartialOutputIsNoOutput) {
  PlaceConvertor(Then::Crash);
  ASSERT_NO_FATAL_FAILURE(Start({"--convert", "Stock"}));
  ASSERT_TRUE(tallyo.waitForFinished(60000));
  ASSERT_NO_FATAL_FAILURE(AwaitFamily());

  EXPECT_EQ(tallyo.exitCode(), 1);
  EXPECT_THAT(tallyo.readAllStandardOutput().toStdString(),
              HasSubstr("Error: Output file not created\nVerdict: failure\n"));
  EXPECT_FALSE(fs::exists(dataDir + "/out.pdb"));
  EXPECT_FALSE(fs::exists(programDir + "/out.tmp"));
  EXPECT_EQ(Survivors(), "");
}

// The window program on a virtual display of its own: a click on the
// project's row and Enter start the run, and SIGTERM ends tallyo during it.
class WindowProgramLifetimeTest : public ProgramLifetimeTest {
 protected:
  ~WindowProgramLifetimeTest() override {
    tallyo.kill();
    tallyo.waitForFinished();
  }

  QString XdoTool(const QStringList& arguments) const {
    return display.Tool(QStringLiteral("xdotool"), arguments);
  }

  // Clicks the first project row and presses Enter until the run starts.
  void StartTheRun() {
    const QString window =
        XdoTool({"search", "--sync", "--name", "JFile Dovozov Manager"}).section('\n', 0, 0);
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    const std::string pids = dataDir + "/pids";
    for (int y = 60; y <= 110 && !fs::exists(pids); y += 10) {
      XdoTool({"mousemove", "--window", window, "100", QString::number(y), "click", "1"});
      XdoTool({"key", "Return"});
      for (int i = 0; i < 100 && !fs::exists(pids); ++i) {
        QThread::msleep(kNapMs);
      }
    }
  }

  VirtualDisplay display;
};

TEST_F(WindowProgramLifetimeTest, TerminatedDuringARunLeavesNoProgramOfTheRunBehind) {
  PlaceConvertor(Then::Sleep);
  ASSERT_NO_FATAL_FAILURE(display.Start());
  ASSERT_NO_FATAL_FAILURE(display.StartWindowProgram(tallyo, programDir + "/tallyo"));
  ASSERT_NO_FATAL_FAILURE(StartTheRun());
  ASSERT_NO_FATAL_FAILURE(AwaitFamily());

  ::kill(static_cast<pid_t>(tallyo.processId()), SIGTERM);
  ASSERT_TRUE(tallyo.waitForFinished(60000));

  EXPECT_EQ(Survivors(), "");
  EXPECT_FALSE(fs::exists(dataDir + "/out.pdb"));
}

}  // namespace
}  // namespace tallyo::testing
