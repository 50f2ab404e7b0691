// The command line of the real tallyo program, copied with jconv5.exe into a
// program folder of its own, run without any display: what it prints, what
// it converts and its exit codes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/command_line.h"
#include "support/named_cases.h"
#include "support/posix_temp_dir.h"

namespace tallyo::testing {
namespace {

namespace fs = std::filesystem;

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The outcome of one run. An exitCode of -1 means the program did not start, crashed or ran out of
// time; the tests expect 0, 1 or 2, so such a run fails them even if they look at nothing else.
struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// How a run is started beyond its arguments.
struct RunAs {
  // Takes effect only where the effective user is root, since only root may change to another
  // user; otherwise the run keeps the user of the tests.
  bool ordinaryUser = false;  // as nobody, through setpriv, when the tests run as root
  // Applied after the display variables are taken out, so an entry here wins over both the
  // inherited value and that removal.
  std::vector<std::pair<QString, QString>> environment;  // set for the run
  std::string folder;                                    // its current folder, if any
};

// The column types shared by good.csv and bad.csv. Qty is an integer, so the row "Bolt,3" converts
// and "Bolt,many" does not.
const std::string kIfo = "Item,string\nQty,integer\n";

// Builds a program folder with a project list and a data folder for each test. GoogleTest makes a
// new fixture object per test, so a test may rewrite the list, the lock or the convertor without
// disturbing another.
class CommandLineTest : public ::testing::Test {
 protected:
  // The member initializers, though written further down, run before this body, so root,
  // programDir and dataDir already exist here; only list is filled in below.
  CommandLineTest() {
    fs::copy_file(TALLYO_EXE, programDir + "/tallyo");
    fs::copy_file(JCONV5_EXE, programDir + "/jconv5.exe");
    // Readable and executable for others too, because some tests run the copy as a user who does
    // not own it.
    fs::permissions(programDir + "/tallyo", fs::perms(0755));
    fs::permissions(programDir + "/jconv5.exe", fs::perms(0755));
    root.Write("data/good.csv", "Item,Qty\r\nBolt,3\r\n");
    root.Write("data/good.ifo", kIfo);
    root.Write("data/bad.csv", "Item,Qty\r\nBolt,many\r\n");
    root.Write("data/bad.ifo", kIfo);
    // Four rows that differ in what matters to the tests: one that converts, one whose data is
    // wrong, one with a comma in its quoted name and a blank in its output path, and one with an
    // outside program. The sixth field picks the kind: 1 is listed as CSV to PDB, 2 as PDB to CSV
    // and 3 as External.
    list = root.Write("program/gridz.tlp",
                      "Good,\"Converts\",\"" + dataDir + "/good.csv\",\"" + dataDir +
                          "/good.pdb\",Good,1,jconv5.exe\r\n"
                          "Bad,,\"" +
                          dataDir + "/bad.csv\",\"" + dataDir +
                          "/bad.pdb\",Bad,1,jconv5.exe\r\n"
                          "\"Back, again\",,/palm/in.pdb,\"/out dir/x.csv\",X,2,jconv5.exe\r\n"
                          "Tool,,a,b,,3,/bin/true\r\n");
  }

  // Runs the copied program with `arguments` where no display exists: a
  // program that made a window, or only its application object, would fail.
  Result Run(const QStringList& arguments, const RunAs& as = {}) const {
    // Waits until the program ends and collects both streams. A test that must act while the
    // program runs, or that sends its output elsewhere, starts a QProcess of its own.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(QString::fromLatin1(name));
    }
    for (const auto& [name, value] : as.environment) {
      environment.insert(name, value);
    }
    process.setProcessEnvironment(environment);
    if (!as.folder.empty()) {
      process.setWorkingDirectory(QString::fromStdString(as.folder));
    }
    const QString program = QString::fromStdString(programDir + "/tallyo");
    // Root passes over permission bits, so a folder that may not be written can be tested only
    // after giving up root. setpriv changes user, group and supplementary groups, then becomes the
    // program, whose exit code is therefore the one seen here.
    if (as.ordinaryUser && ::geteuid() == 0) {
      process.start(
          QStringLiteral("setpriv"),
          QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program} + arguments);
    } else {
      process.start(program, arguments);
    }
    Result result;
    // False after two minutes and also when the program could not be started. The kill and second
    // wait make sure no process is left when the QProcess is destroyed; the untouched Result then
    // carries the -1.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
      process.kill();
      process.waitForFinished();
      return result;
    }
    // waitForFinished keeps draining both pipes into QProcess's buffers, so long output does not
    // block the program and can be read whole afterwards.
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
  }

  // Must stay the first member: the two folders below are made inside it during initialization,
  // and it is destroyed after them. The blanks in its name put blanks into the paths the tests
  // use.
  TempDir root{"tallyo command line "};
  const std::string programDir = root.MakeDir("program");
  const std::string dataDir = root.MakeDir("data");
  std::string list;
};

// Name, kind, input and output, parted by tabs. The description "Converts" is left out, and "Back,
// again" appears without the quotes it needs in the list file.
TEST_F(CommandLineTest, ListPrintsEveryProjectOneALine) {
  const Result result = Run({"--list"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "Good\tCSV to PDB\t" + dataDir + "/good.csv\t" + dataDir +
                            "/good.pdb\n"
                            "Bad\tCSV to PDB\t" +
                            dataDir + "/bad.csv\t" + dataDir +
                            "/bad.pdb\n"
                            "Back, again\tPDB to CSV\t/palm/in.pdb\t/out dir/x.csv\n"
                            "Tool\tExternal\ta\tb\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(CommandLineTest, ConvertOfAGoodProjectSucceeds) {
  const Result result = Run({"--convert", "Good"});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(result.out,
            "Project 1 of 1: Good\n"
            "Information: Transfer completed to PDB\n"
            "Verdict: success\n"
            "1 project: 1 succeeded, 0 failed, 0 cancelled, 0 skipped\n");
  EXPECT_TRUE(fs::is_regular_file(dataDir + "/good.pdb"));
}

// Bad is named first on purpose: Good can succeed only if the failure before it does not stop the
// run. One failure among two is enough for exit code 1.
TEST_F(CommandLineTest, ConvertOfABadProjectFailsAfterTheOthersRan) {
  const Result result = Run({"--convert", "Bad", "Good"});
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_THAT(result.out, StartsWith("Project 1 of 2: Bad\nLog:\n"));
  EXPECT_THAT(result.out, HasSubstr("\"many\""));
  EXPECT_THAT(result.out, HasSubstr("Error: Output file not created\nVerdict: failure\n"
                                    "Project 2 of 2: Good\n"));
  EXPECT_THAT(result.out, HasSubstr("2 projects: 1 succeeded, 1 failed, 0 cancelled, 0 skipped\n"));
  EXPECT_FALSE(fs::exists(dataDir + "/bad.pdb"));
  EXPECT_TRUE(fs::is_regular_file(dataDir + "/good.pdb"));
}

// Good comes before the unknown name, yet good.pdb must not appear: names are checked before the
// first conversion starts. Exit code 2 marks a request that was refused, as against 1 for a run in
// which something failed.
TEST_F(CommandLineTest, AnUnknownNameRunsNothing) {
  const Result result = Run({"--convert", "Good", "Nope"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "Unknown project: Nope\n");
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(fs::exists(dataDir + "/good.pdb"));
}

TEST_F(CommandLineTest, ListToAFullDiskEndsWithOne) {
  QProcess process;
  // Linux's /dev/full answers a write with "no space left on device", so the failure comes without
  // filling a real disk.
  process.setStandardOutputFile(QStringLiteral("/dev/full"));
  process.start(QString::fromStdString(programDir + "/tallyo"), {"--list"});
  ASSERT_TRUE(process.waitForFinished(120000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_EQ(process.readAllStandardError().toStdString(),
            "Cannot write the project list to standard output\n");
}

TEST_F(CommandLineTest, ConvertTakesARowAndRefusesASharedName) {
  // Replaces the fixture's list with two rows of the same name but different files, so the output
  // file that appears tells which row ran. Their last field, the convertor, is empty.
  root.Write("program/gridz.tlp", "Good,,\"" + dataDir + "/good.csv\",\"" + dataDir +
                                      "/good.pdb\",Good,1,\r\n"
                                      "Good,,\"" +
                                      dataDir + "/bad.csv\",\"" + dataDir +
                                      "/bad.pdb\",Bad,1,\r\n");
  const Result shared = Run({"--convert", "Good"});
  EXPECT_EQ(shared.exitCode, 2);
  EXPECT_EQ(shared.err,
            "Ambiguous project: Good means more than one row of the list; name one as #ROW:\n"
            "#1\tGood\tCSV to PDB\t" +
                dataDir + "/good.csv\t" + dataDir +
                "/good.pdb\n"
                "#2\tGood\tCSV to PDB\t" +
                dataDir + "/bad.csv\t" + dataDir + "/bad.pdb\n");
  EXPECT_EQ(shared.out, "");
  EXPECT_FALSE(fs::exists(dataDir + "/good.pdb"));
  EXPECT_FALSE(fs::exists(dataDir + "/bad.pdb"));

  // Rows count from 1, as in the message above; #1 is the row of good.csv.
  const Result byRow = Run({"--convert", "#1"});
  EXPECT_EQ(byRow.exitCode, 0) << byRow.out << byRow.err;
  EXPECT_TRUE(fs::is_regular_file(dataDir + "/good.pdb"));
  EXPECT_FALSE(fs::exists(dataDir + "/bad.pdb"));
}

TEST_F(CommandLineTest, StopsWhileAnotherProcessHoldsTheList) {
  // Taken in the test's own process, which is alive and a different one from the program started
  // below, so the lock is neither stale nor its own.
  QLockFile held(QString::fromStdString(list + ".lock"));
  ASSERT_TRUE(held.tryLock());

  for (const QStringList& arguments : {QStringList{"--list"}, QStringList{"--convert", "Good"}}) {
    const Result result = Run(arguments);
    EXPECT_EQ(result.exitCode, 2) << arguments.join(' ').toStdString();
    EXPECT_EQ(result.err, "Tallyo is already running with the project list " + list + "\n");
    EXPECT_EQ(result.out, "");
  }
  EXPECT_FALSE(fs::exists(dataDir + "/good.pdb"));

  // Once the other one has let go, the list is there again.
  held.unlock();
  EXPECT_EQ(Run({"--convert", "Good"}).exitCode, 0);
}

TEST_F(CommandLineTest, ALockThatCannotBeCheckedIsExplainedAndTakenOverOnlyWithTakeLock) {
  // The layout QLockFile writes: process id, application name, host name. With a foreign host
  // name, process 4242 cannot be looked up on this machine, so the lock can be called neither live
  // nor stale.
  root.Write("program/gridz.tlp.lock", "4242\nTallyo\nelsewhere.example\n");

  for (const QStringList& arguments : {QStringList{"--list"}, QStringList{"--convert", "Good"}}) {
    const Result result = Run(arguments);
    EXPECT_EQ(result.exitCode, 2) << arguments.join(' ').toStdString();
    EXPECT_THAT(result.err, StartsWith("The project list " + list + " is locked by " + list +
                                       ".lock, whose holder Tallyo cannot check: it was taken by "
                                       "process 4242 on the machine elsewhere.example, since "));
    EXPECT_THAT(result.err, HasSubstr("\nIf no Tallyo uses this project list any more, run again "
                                      "with --take-lock to take the lock over.\n"));
    EXPECT_EQ(result.out, "");
  }
  EXPECT_FALSE(fs::exists(dataDir + "/good.pdb"));
  // The refused runs must leave the lock as they found it, byte for byte.
  EXPECT_EQ(ReadFileText(list + ".lock"), "4242\nTallyo\nelsewhere.example\n");

  const Result taken = Run({"--take-lock", "--convert", "Good"});
  EXPECT_EQ(taken.exitCode, 0) << taken.err;
  EXPECT_TRUE(fs::is_regular_file(dataDir + "/good.pdb"));
  EXPECT_FALSE(fs::exists(list + ".lock")) << "let go at the end";
}

TEST_F(CommandLineTest, ANamedPipeUnderTheLocksNameDoesNotHang) {
  // Opening a pipe for reading normally blocks until some process opens it for writing, and here
  // none ever does.
  ASSERT_EQ(::mkfifo((list + ".lock").c_str(), 0644), 0);

  // Run gives up after two minutes and answers -1; a hang shows as that.
  const Result result = Run({"--list"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_THAT(result.err, HasSubstr("it is a named pipe or another special file, not a lock file"));

  // The option stands after --list here and before --convert in the test above; both orders are
  // accepted.
  const Result taken = Run({"--list", "--take-lock"});
  EXPECT_EQ(taken.exitCode, 0) << taken.err;
  EXPECT_FALSE(fs::exists(list + ".lock"));
}

TEST_F(CommandLineTest, CtrlCStopsTheRunningConvertorAndClearsUp) {
  // A stand-in convertor that notes its id and would run for a minute.
  fs::remove(programDir + "/jconv5.exe");
  // The id is written to pid.part and renamed, so whoever sees the file pid finds it complete.
  // Some output goes to the third argument, to leave something to clear up. exec turns the shell
  // into sleep under the same id, so the noted id is that of the process that must die.
  root.Write("program/jconv5.exe",
             "#!/bin/sh\necho $$ > '" + dataDir + "/pid.part'\nmv '" + dataDir + "/pid.part' '" +
                 dataDir + "/pid'\necho partial > \"$3\"\nexec sleep 60\n",
             0755);
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("DISPLAY"));
  process.setProcessEnvironment(environment);
  process.start(QString::fromStdString(programDir + "/tallyo"), {"--convert", "Good", "Bad"});
  ASSERT_TRUE(process.waitForStarted());
  // Polls for up to a minute (6000 times 10 ms), so that Ctrl+C arrives only while the convertor
  // is really running.
  for (int i = 0; i < 6000 && !fs::exists(dataDir + "/pid"); ++i) {
    QThread::msleep(10);
  }
  ASSERT_TRUE(fs::exists(dataDir + "/pid"));
  const pid_t convertor = static_cast<pid_t>(std::stol(ReadFileText(dataDir + "/pid")));

  ::kill(static_cast<pid_t>(process.processId()), SIGINT);
  ASSERT_TRUE(process.waitForFinished(60000));

  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 1);
  // The interrupted project is cancelled; the one after it is never started, so it gets a skipped
  // verdict without a "Project 2 of 2" line.
  EXPECT_EQ(process.readAllStandardOutput().toStdString(),
            "Project 1 of 2: Good\n"
            "Message: Conversion cancelled\n"
            "Verdict: cancelled\n"
            "Verdict: skipped\n"
            "2 projects: 0 succeeded, 0 failed, 1 cancelled, 1 skipped\n");
  // Signal 0 sends nothing and only asks whether the process exists. ESRCH is the one answer that
  // means it is gone; EPERM would mean it lives under another user.
  const bool gone = ::kill(convertor, 0) != 0 && errno == ESRCH;
  // Keeps a failed test from leaving the sleep behind.
  if (!gone) {
    ::kill(convertor, SIGKILL);
  }
  EXPECT_TRUE(gone) << "the convertor " << convertor << " outlived Ctrl+C";
  for (const char* staging : {"/input.tmp", "/out.tmp", "/ifo.tmp"}) {
    EXPECT_FALSE(fs::exists(programDir + staging)) << staging;
  }
  EXPECT_FALSE(fs::exists(dataDir + "/good.pdb"));
}

// A program folder the user may not write: the list lives in the user's own
// data folder, which starts as a copy of a list found beside the program.
class ReadOnlyProgramFolderTest : public CommandLineTest {
 protected:
  // Runs after the base has filled the folders and after home and elsewhere were made. User 65534,
  // the one Run changes to, may then enter and read the program folder but write only in the two
  // folders given to it.
  ReadOnlyProgramFolderTest() {
    // Root's folders, open to read; nobody's home beside them.
    ::chmod(root.Path().c_str(), 0755);
    ::chmod(programDir.c_str(), 0755);
    ::chmod(list.c_str(), 0444);
    ::chown(home.c_str(), 65534, 65534);
    ::chown(elsewhere.c_str(), 65534, 65534);
  }

  // Without dataHome the variable is set to an empty value, which the XDG rules treat as unset.
  // This also hides any XDG_DATA_HOME of the user who runs the tests.
  Result RunAsUser(const QStringList& arguments, const char* dataHome = nullptr) const {
    RunAs as{true, {{"HOME", QString::fromStdString(home)}}, elsewhere};
    as.environment.emplace_back(QStringLiteral("XDG_DATA_HOME"),
                                dataHome ? QString::fromUtf8(dataHome) : QString());
    return Run(arguments, as);
  }

  const std::string home = root.MakeDir("home");
  const std::string elsewhere = root.MakeDir("started here");
  // Where the list belongs when XDG_DATA_HOME is not set: .local/share below HOME.
  const std::string ownList = home + "/.local/share/Tallyo/gridz.tlp";
};

TEST_F(ReadOnlyProgramFolderTest, TheUsersListStartsAsACopyOfTheOneBesideTheProgram) {
  const std::string beside = ReadFileText(list);

  const Result first = RunAsUser({"--list"});
  EXPECT_EQ(first.exitCode, 0) << first.err;
  // The notice goes to standard error, so standard output holds nothing but the list and can still
  // be read by a script.
  EXPECT_EQ(first.err, "Tallyo keeps your project list in " + ownList +
                           "; it starts as a copy of " + list + ", which stays as it was.\n");
  EXPECT_THAT(first.out, StartsWith("Good\tCSV to PDB\t"));
  EXPECT_EQ(ReadFileText(ownList), beside);
  struct stat status;
  ASSERT_EQ(::stat(ownList.c_str(), &status), 0);
  // The list beside the program has mode 0444. A copy that kept this mode could not be saved to,
  // so the owner's write bit is checked by itself.
  EXPECT_EQ(status.st_mode & 0200, 0200u) << "the user's copy takes saves";

  // Said once: the next run finds the user's own list, which is then the one used.
  const Result second = RunAsUser({"--list"});
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(ReadFileText(list), beside);
  EXPECT_FALSE(fs::exists(list + ".lock"));
}

// The XDG rules call for absolute paths. The run starts in elsewhere, which its user may write, so
// a program that did use the relative path would leave a folder there.
TEST_F(ReadOnlyProgramFolderTest, ARelativeDataHomeIsIgnored) {
  const Result result = RunAsUser({"--list"}, "relative/data");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(fs::is_regular_file(ownList));
  EXPECT_FALSE(fs::exists(elsewhere + "/relative"));
}

// One command line and its expected answer. The first braces of each case fill the NamedCase base,
// the rest these members in order. An empty outStart or errStart means that the stream must be
// empty, not that it goes unchecked.
struct OptionCase : NamedCase {
  std::vector<const char*> arguments;
  int exitCode;
  const char* outStart;
  const char* errStart;
};

class CommandLineOptions : public CommandLineTest,
                           public ::testing::WithParamInterface<OptionCase> {};

TEST_P(CommandLineOptions, AnswerWithTheirTextAndExitCode) {
  const OptionCase& c = GetParam();
  QStringList arguments;
  for (const char* argument : c.arguments) {
    arguments << QString::fromUtf8(argument);
  }
  const Result result = Run(arguments);
  EXPECT_EQ(result.exitCode, c.exitCode);
  EXPECT_THAT(result.out, StartsWith(c.outStart));
  EXPECT_THAT(result.err, StartsWith(c.errStart));
  // StartsWith("") matches any text, so an empty expectation needs an exact comparison of its own;
  // the same holds for standard error.
  if (*c.outStart == '\0') {
    EXPECT_EQ(result.out, "");
  }
  if (*c.errStart == '\0') {
    EXPECT_EQ(result.err, "");
  }
}

// A usage error shows exit code 2 and leaves standard output empty. In MissingFile, "-style
// fusion" comes before the file, and the error must name the file rather than the option or its
// value.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineOptions,
    ::testing::Values(
        OptionCase{{"Help"},
                   {"--help"},
                   0,
                   "Usage: tallyo [FILE | [--take-lock] --list | [--take-lock] --convert NAME...",
                   ""},
        OptionCase{{"Version"}, {"--version"}, 0, "Tallyo Version " TALLYO_VERSION "\n", ""},
        OptionCase{{"ConvertWithoutName"},
                   {"--convert"},
                   2,
                   "",
                   "tallyo: --convert needs at least one project name\nUsage: tallyo "},
        OptionCase{{"UnknownOption"}, {"--lists"}, 2, "", "tallyo: unknown option --lists\n"},
        // A file to open is checked before any window is made.
        OptionCase{{"FileOfAnotherKind"},
                   {"notes.txt"},
                   2,
                   "",
                   "tallyo: notes.txt is neither a CSV file (.csv) nor a Palm database "
                   "(.pdb)\nUsage: tallyo "},
        OptionCase{{"MissingFile"},
                   {"-style", "fusion", "/nowhere/stock.csv"},
                   2,
                   "",
                   "tallyo: /nowhere/stock.csv: no such file\n"}),
    CaseName());

}  // namespace
}  // namespace tallyo::testing
