// --list and --convert on the fakes: what they print and the exit codes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

#include "core/console_commands.h"
#include "support/fake_file_system.h"
#include "support/fake_program_launcher.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The key of the list in the fake file system and the path given to the services. A test that
// needs another list replaces the content under this key.
constexpr const char* kList = "/work/gridz.tlp";

// Runs requests on fakes, with both output streams caught as text. Order matters among the
// members: services is built from files, launcher and the interrupted flag, so it is declared
// after them.
class ConsoleCommandsTest : public ::testing::Test {
 protected:
  FakeFileSystem files;
  FakeProgramLauncher launcher;
  // Stands for Ctrl+C. The services get a function that reads the flag at each call, so a test can
  // set it in the middle of a run.
  bool interrupted = false;
  ConsoleServices services{files, launcher, ProgramPlace{"/app", kPosixPaths, "/app"}, kList,
                           [this] { return interrupted; }};
  // Kept apart from err so that a test can prove which stream a message went to, and that the
  // other stayed empty.
  std::ostringstream out;
  std::ostringstream err;

  void SetUp() override {
    // The four rows cover kinds 1, 2 and 3 and a kind that is none of them. The quotes in the last
    // row keep the blank in front of the 1, so that row is listed with its raw kind and runs
    // nothing.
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
      // The first argument is the project's kind. Kind 1 gets an output file, which the run then
      // moves on to /out/stock.pdb; otherwise only a log appears, so "Old addresses" fails for
      // want of an output.
      if (command.arguments[0] == "1") {
        files.files["/app/out.tmp"] = "pdb";
      } else {
        files.files["/out/jconv5.err"] = "bad date\r\nbad name";
      }
    };
  }

  // Goes through the real parser, so the arguments are written as a user would type them. Both
  // streams keep growing over several calls in one test.
  int Run(std::vector<std::string> arguments) {
    return RunConsoleRequest(ParseCommandLine(arguments), "tallyo", services, out, err);
  }
};

// Fields are separated by tabs, and a kind without a name of its own is printed as it stands in
// the list. Listing must start no program.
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

// A missing list counts as an empty one: the exit code stays 0 and the message goes to standard
// error, so a reader of standard output gets no stray line.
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

// The failing project is named first on purpose: the second one must still run, and its success
// must not hide the exit code 1. The log's line breaks come out as plain newlines.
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

// Names are all looked up before anything starts, so the known project Stock does not run either.
// Case counts, which makes "stock" unknown, and both unknown names are reported in one go.
TEST_F(ConsoleCommandsTest, AnUnknownNameRunsNothing) {
  EXPECT_EQ(Run({"--convert", "Stock", "Nope", "stock"}), 2);
  EXPECT_EQ(err.str(), "Unknown project: Nope\nUnknown project: stock\n");
  EXPECT_THAT(out.str(), IsEmpty());
  EXPECT_THAT(launcher.started, IsEmpty());
}

TEST_F(ConsoleCommandsTest, AnInterruptCancelsTheRunAndSkipsTheRest) {
  // The convertor would run for ever; Ctrl+C comes while it runs.
  launcher.waitsUntilEnd = -1;
  // The flag is set as the first program starts. That project is cancelled, and the second gets
  // only a skipped verdict, without a heading of its own.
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
  // Empties the collected text, or the version would be compared together with the help before it.
  out.str("");
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(out.str(), "Tallyo Version " TALLYO_VERSION "\n");
  EXPECT_THAT(err.str(), IsEmpty());
}

TEST_F(ConsoleCommandsTest, AUsageErrorSaysWhyOnStandardError) {
  EXPECT_EQ(Run({"--list", "extra"}), 2);
  EXPECT_EQ(err.str(), "tallyo: --list takes no arguments\n" + UsageText("tallyo"));
  EXPECT_THAT(out.str(), IsEmpty());
}

struct ListFieldCase : NamedCase {
  std::string text;
  std::string shown;
};

class ListFieldTextTest : public ::testing::TestWithParam<ListFieldCase> {};

// Tabs, line breaks and control bytes become visible escapes, and a backslash is doubled so that a
// real one cannot be mistaken for an escape. The UTF-8 control character c2 9b is escaped byte by
// byte, while the no-break space c2 a0 and lone high bytes pass unchanged.
TEST_P(ListFieldTextTest, KeepsEachCellOneFieldOfOneLine) {
  EXPECT_EQ(ListFieldText(GetParam().text), GetParam().shown);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cells, ListFieldTextTest, ::testing::Values(
    ListFieldCase{{"Plain"}, "Stock items, 2024", "Stock items, 2024"},
    ListFieldCase{{"Tab"}, "a\tb", "a\\tb"},
    ListFieldCase{{"LineBreaks"}, "a\r\nb\nc", "a\\r\\nb\\nc"},
    ListFieldCase{{"Backslash"}, "C:\\data\\t.csv", "C:\\\\data\\\\t.csv"},
    ListFieldCase{{"TerminalEscape"}, "\x1b]0;owned\x07x", "\\x1b]0;owned\\x07x"},
    ListFieldCase{{"NulAndDelete"}, std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
    ListFieldCase{{"Utf8ControlCharacter"}, "a\xc2\x9b" "2J", "a\\xc2\\x9b" "2J"},
    ListFieldCase{{"Utf8Letters"}, "Gr\xc3\xb6\xc3\x9f" "e \xc2\xa0\xe2\x82\xac",
                  "Gr\xc3\xb6\xc3\x9f" "e \xc2\xa0\xe2\x82\xac"},
    ListFieldCase{{"LoneHighBytes"}, "\x80\x9b\xc2", "\x80\x9b\xc2"}),
    CaseName());
// clang-format on

TEST_F(ConsoleCommandsTest, ListEscapesWhatWouldBreakItsLines) {
  files.files[kList] =
      "\"Tab\there\",,C:\\in.csv,\"/out/\x1b[2Jx.pdb\",,1,\r\n"
      "Plain,,/a.csv,/b.pdb,,\"\t\",\r\n";
  EXPECT_EQ(Run({"--list"}), 0);
  // Each line still has exactly three real tabs, so it splits into four fields even though a name
  // and a kind contain tabs themselves.
  EXPECT_EQ(out.str(),
            "Tab\\there\tCSV to PDB\tC:\\\\in.csv\t/out/\\x1b[2Jx.pdb\n"
            "Plain\t\\t\t/a.csv\t/b.pdb\n");
}

// A stream that takes nothing, as standard output on a full disk.
class FullStreamBuffer : public std::streambuf {
 protected:
  // The buffer has no room of its own, so a write ends up here, and the end-of-file result puts
  // the stream in its failed state.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(ConsoleCommandsTest, ListThatCannotBeWrittenEndsWithOne) {
  FullStreamBuffer full;
  std::ostream fullOut(&full);
  // Calls the function directly because Run writes to the collecting stream. A failed write ends
  // with 1, not with the 2 of a usage error.
  EXPECT_EQ(RunConsoleRequest(ParseCommandLine({"--list"}), "tallyo", services, fullOut, err), 1);
  EXPECT_EQ(err.str(), "Cannot write the project list to standard output\n");
}

// Row numbers count from 1, so #1 is Stock.
TEST_F(ConsoleCommandsTest, ConvertTakesARowNumber) {
  EXPECT_EQ(Run({"--convert", "#1"}), 0) << err.str();
  EXPECT_THAT(out.str(), HasSubstr("Project 1 of 1: Stock\n"));
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].arguments[0], "1");
}

struct RefusedNameCase : NamedCase {
  std::vector<std::string> arguments;
  std::string err;
};

// The fixture already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in Test a second time.
class ConvertRefusesTest : public ConsoleCommandsTest,
                           public ::testing::WithParamInterface<RefusedNameCase> {
 protected:
  void SetUp() override {
    ConsoleCommandsTest::SetUp();
    // Must follow the base's SetUp, which assigns the list. The additions become rows 5 and 6:
    // Stock now names rows 1 and 5, and "#2" means both row 2 and the project in row 6 with that
    // name.
    files.files[kList] +=
        "Stock,,/data/other.csv,/out/other.pdb,O,1,\r\n"
        "#2,,/data/two.csv,/out/two.pdb,T,1,\r\n";
  }
};

// One bad name stops the whole command: with "Tool" and "Stock", Tool is clear but must not run.
// An ambiguous name is answered with the matching rows and their numbers, so the user can pick
// one.
TEST_P(ConvertRefusesTest, AndRunsNothing) {
  std::vector<std::string> arguments{"--convert"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  EXPECT_EQ(Run(arguments), 2);
  EXPECT_EQ(err.str(), GetParam().err);
  EXPECT_THAT(out.str(), IsEmpty());
  EXPECT_THAT(launcher.started, IsEmpty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, ConvertRefusesTest, ::testing::Values(
    RefusedNameCase{{"SharedName"}, {"Tool", "Stock"},
        "Ambiguous project: Stock means more than one row of the list; name one as #ROW:\n"
        "#1\tStock\tCSV to PDB\t/data/stock.csv\t/out/stock.pdb\n"
        "#5\tStock\tCSV to PDB\t/data/other.csv\t/out/other.pdb\n"},
    RefusedNameCase{{"RowThatIsAlsoAName"}, {"#2"},
        "Ambiguous project: #2 means more than one row of the list; name one as #ROW:\n"
        "#2\tOld addresses\tPDB to CSV\t/data/addr.pdb\t/out/addr.csv\n"
        "#6\t#2\tCSV to PDB\t/data/two.csv\t/out/two.pdb\n"},
    RefusedNameCase{{"RowPastTheEnd"}, {"#7"}, "Unknown project row: #7\n"},
    RefusedNameCase{{"RowZero"}, {"#0", "#1"}, "Unknown project row: #0\n"},
    RefusedNameCase{{"UnknownNameShownEscaped"}, {"No\x1b[2J"}, "Unknown project: No\\x1b[2J\n"}),
    CaseName());
// clang-format on

}  // namespace
}  // namespace tallyo::testing
