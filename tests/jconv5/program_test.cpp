// The built jconv5.exe as Tallyo starts it: arguments, exit codes, the output
// file and the jconv5.err log in the current directory.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

#include <ctime>

#include <gtest/gtest.h>

#include "jconv5_test_support.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

using Names = std::vector<std::string>;

constexpr std::uint32_t kPalmEpochOffset = 2082844800u;

// Tallyo's layout: staged files in the program's directory, the convertor
// started in the destination's directory.
class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    std::filesystem::create_directories(App());
    std::filesystem::create_directories(Dest());
  }
  std::filesystem::path App() const { return dir / "app"; }
  std::filesystem::path Dest() const { return dir / "dest"; }
  std::string Staged(const char* name) const { return (App() / name).string(); }

  ProcessResult Run(const std::vector<std::string>& args) {
    return RunProgram(JCONV5_EXE, args, Dest());
  }

  ProcessResult CsvToPdb(std::string_view csv, std::string_view ifo, const std::string& palmName) {
    WriteFile(App() / "input.tmp", csv);
    if (!ifo.empty()) {
      WriteFile(App() / "ifo.tmp", ifo);
    }
    return Run({"1", Staged("input.tmp"), Staged("out.tmp"), palmName, Staged("ifo.tmp")});
  }

  std::string Log() const { return ReadFile(Dest() / "jconv5.err"); }

  TempDir dir;
};

// Now on the clock the convertor reads. std::time may lag the precise clock by
// a tick, so a bound taken from that one could fall after the stamp.
std::uint32_t PalmNow() {
  return static_cast<std::uint32_t>(std::time(nullptr) + kPalmEpochOffset);
}

std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return v;
}

TEST_F(ProgramTest, ConvertsBothWaysWithoutALog) {
  const std::string csv = "Item,Qty\r\n\"Bolt, M4\",12\r\nNut,\r\n";
  const std::uint32_t before = PalmNow();
  const ProcessResult mode1 = CsvToPdb(csv, "Item,string\nQty,integer,40\n", "My Palm DB");
  const std::uint32_t after = PalmNow();
  ASSERT_EQ(mode1.exitCode, 0) << mode1.err;
  EXPECT_EQ(ListDirectory(Dest()), Names{});
  EXPECT_EQ(ListDirectory(App()), (Names{"ifo.tmp", "input.tmp", "out.tmp"}));
  const std::string pdb = ReadFile(App() / "out.tmp");
  EXPECT_EQ(pdb.substr(0, 11), std::string("My Palm DB\0", 11));
  for (std::size_t at : {36u, 40u}) {  // creation and modification: now, since 1904
    EXPECT_GE(U32At(pdb, at), before);
    EXPECT_LE(U32At(pdb, at), after);
  }

  std::filesystem::rename(App() / "out.tmp", App() / "input.tmp");
  // Tallyo passes a blank Palm name before the field description in mode 2;
  // the four-argument form means the same.
  for (const auto& args :
       {std::vector<std::string>{"2", Staged("input.tmp"), Staged("out.tmp"), " ",
                                 Staged("ifo.tmp")},
        std::vector<std::string>{"2", Staged("input.tmp"), Staged("out.tmp"), Staged("ifo.tmp")}}) {
    const ProcessResult mode2 = Run(args);
    ASSERT_EQ(mode2.exitCode, 0) << mode2.err;
    EXPECT_EQ(ReadFile(App() / "out.tmp"), csv);
    EXPECT_EQ(ListDirectory(Dest()), Names{});
    std::filesystem::remove(App() / "out.tmp");
  }
}

TEST_F(ProgramTest, ARunRemovesTheLogOfAnEarlierRunFirst) {
  // A success leaves no log, a failure only its own, a usage error its own.
  WriteFile(Dest() / "jconv5.err", "from another run\n");
  ASSERT_EQ(CsvToPdb("A\r\n1\r\n", "", "DB").exitCode, 0);
  EXPECT_EQ(ListDirectory(Dest()), Names{});
  WriteFile(Dest() / "jconv5.err", "from another run\n");
  ASSERT_EQ(CsvToPdb("A,B\r\n1,2,3\r\n", "", "DB").exitCode, 1);
  EXPECT_EQ(Log(),
            "line 2: 3 values, but the first line has 2 (separated by commas); a value past "
            "the last column would be lost\n");
  WriteFile(Dest() / "jconv5.err", "from another run\n");
  ASSERT_EQ(Run({"1"}).exitCode, 2);
  EXPECT_EQ(Log().find("from another run"), std::string::npos);
}

TEST_F(ProgramTest, AFailedRunLeavesTheEarlierOutputsAsTheyWere) {
  // Mode 1: an earlier database stays as it was.
  WriteFile(App() / "out.tmp", "earlier database");
  ASSERT_EQ(CsvToPdb("A\r\n\"open\r\n", "", "DB").exitCode, 1);
  EXPECT_EQ(ReadFile(App() / "out.tmp"), "earlier database");
  // Mode 2: the CSV cannot be put in place (a directory holds its name), so
  // the field description written beside it is not put in place either.
  ASSERT_EQ(CsvToPdb("A\r\n1\r\n", "", "DB").exitCode, 0);
  WriteFile(Dest() / "back.ifo", "earlier description\n");
  std::filesystem::create_directories(Dest() / "back.csv" / "inside");
  const ProcessResult result =
      Run({"2", Staged("out.tmp"), (Dest() / "back.csv").string(), (Dest() / "back.ifo").string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(ReadFile(Dest() / "back.ifo"), "earlier description\n");
  EXPECT_EQ(ListDirectory(Dest()), (Names{"back.csv", "back.ifo", "jconv5.err"}));
}

TEST_F(ProgramTest, FailureWritesTheLogAndNoOutput) {
  // A character outside Windows-1252 on each line, and a date that fails
  // its type on each, which is one problem of its field.
  std::string csv = "Note,When\r\n";
  for (int i = 0; i < 120; ++i) {
    csv += "\xCE\xA9" + std::to_string(i) + ",2023-02-30\r\n";
  }
  const ProcessResult result = CsvToPdb(csv, "Note,string\nWhen,date\n", "DB");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(ListDirectory(App()), (Names{"ifo.tmp", "input.tmp"}));
  EXPECT_EQ(ListDirectory(Dest()), Names{"jconv5.err"});
  const std::string log = Log();
  const std::string omega = "character \"\xCE\xA9\" (U+03A9) is not in Windows-1252\n";
  EXPECT_TRUE(
      log.starts_with("line 2, field \"Note\": " + omega + "line 3, field \"Note\": " + omega))
      << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 101);
  EXPECT_TRUE(log.ends_with("\nand 21 more problems\n")) << log;
  EXPECT_EQ(result.err, log);
}

TEST_F(ProgramTest, EachKindOfFailureIsLogged) {
  struct Case {
    const char* what;
    std::string input;
    std::string ifo;
    std::vector<std::string> args;  // "IN", "OUT", "IFO" stand for the staged files
    std::string log;
  };
  const Case cases[] = {
      {"unknown type",
       "A\r\n",
       "A,number\n",
       {"1", "IN", "OUT", "DB", "IFO"},
       "ifo line 1: unknown type \"number\"\n"},
      {"missing input",
       "",
       "",
       {"1", "NONE", "OUT", "DB", "IFO"},
       "cannot read the input file: it does not exist\n"},
      {"not a database",
       "A\r\n1\r\n",
       "",
       {"2", "IN", "OUT", "IFO"},
       "the file is not a Palm database: it is 6 bytes, too short for a database header (78 "
       "bytes)\n"},
      {"a protein structure, not a Palm database",
       "HEADER    HYDROLASE                               01-JAN-00   1ABC              \n"
       "ATOM      1  N   MET A   1      11.104  13.207   2.100  1.00 20.00           N\n",
       "",
       {"2", "IN", "OUT", "IFO"},
       "the file is not a Palm database (a file of another kind, such as text or a .pdb of "
       "another program): its first 78 bytes are no database header\n"},
      {"Palm name outside Windows-1252",
       "A\r\n",
       "",
       {"1", "IN", "OUT", "\xCE\xA9", "IFO"},
       "Palm name \"\xCE\xA9\": character \"\xCE\xA9\" (U+03A9) is not in Windows-1252\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(App() / "ifo.tmp");
    WriteFile(App() / "input.tmp", c.input);
    if (!c.ifo.empty()) {
      WriteFile(App() / "ifo.tmp", c.ifo);
    }
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
      args.push_back(arg == "IN"     ? Staged("input.tmp")
                     : arg == "OUT"  ? Staged("out.tmp")
                     : arg == "IFO"  ? Staged("ifo.tmp")
                     : arg == "NONE" ? Staged("none.tmp")
                                     : arg);
    }
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exitCode, 1) << c.what;
    EXPECT_FALSE(std::filesystem::exists(App() / "out.tmp")) << c.what;
    EXPECT_EQ(Log(), c.log) << c.what;
  }
}

TEST_F(ProgramTest, UsageErrorsExitWith2) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"3", "in", "out", "name", "ifo"},
      {"1", "in", "out", "ifo"},
      {"1", "in", "out", "name", "ifo", "extra"},
      {"2", "in", "out", "name", "ifo"},
      {"2", "in", "out"},
      {"--help", "more"},
  };
  for (const auto& args : cases) {
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(args);
    EXPECT_TRUE(result.err.starts_with("usage: jconv5.exe 1 INPUT.csv OUTPUT.pdb PALMNAME IFO\n"))
        << result.err;
    EXPECT_EQ(Log(),
              "usage error: expected \"1 INPUT OUTPUT PALMNAME IFO\" or \"2 INPUT OUTPUT IFO\"\n");
  }
  EXPECT_EQ(ListDirectory(App()), Names{});
}

TEST_F(ProgramTest, HelpAndVersionGoToStandardOutputAndLeaveNoLog) {
  const ProcessResult help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("usage: jconv5.exe 1 INPUT.csv OUTPUT.pdb PALMNAME IFO\n"));
  // The field description with every type, its values and an example, and
  // the exit codes.
  for (const char* part :
       {"  name,type,width\n", "  string   any text", "  integer  an optional sign",
        "  float    an optional sign", "(e or E, an", "  boolean  1 or 0", "  date     YYYY-MM-DD",
        "  time     HH:MM or HH:MM:SS", "Example, stock.ifo:\n",
        "\"Bolt, M4\",12,3.50,yes,29/02/2024,09:30", "Exit codes: 0 ", "; 1 when",
        "; 2 on a usage error"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  const ProcessResult version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "jconv5.exe " JCONV5_EXPECTED_VERSION "\n");
  EXPECT_EQ(help.err + version.err, "");
  EXPECT_EQ(ListDirectory(Dest()), Names{});
  EXPECT_EQ(ListDirectory(App()), Names{});
}

TEST_F(ProgramTest, TheHelpsExampleConverts) {
  const ProcessResult help = Run({"--help"});
  // The lines of the example, without their indent.
  const auto example = [&](const char* from, const char* to) {
    const std::size_t begin = help.out.find(from) + std::string_view(from).size();
    std::string text;
    for (std::size_t at = begin; at < help.out.find(to, begin);) {
      const std::size_t end = help.out.find('\n', at);
      text += help.out.substr(at + 2, end - at - 2) + "\r\n";
      at = end + 1;
    }
    return text;
  };
  const ProcessResult result =
      CsvToPdb(example("and stock.csv:\n", "\n\n"), example("Example, stock.ifo:\n", "and "), "DB");
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(ProgramTest, ModeTwoWritesTheFieldDescriptionThatConvertsBack) {
  const std::string csv = "Item,Qty,Price\r\n\"Bolt, M4\",007,3.50\r\n";
  ASSERT_EQ(CsvToPdb(csv, "Item,string,120\nQty,integer\nPrice,float,40\n", "DB").exitCode, 0);
  const std::string pdb = ReadFile(App() / "out.tmp");
  std::filesystem::rename(App() / "out.tmp", App() / "input.tmp");
  std::filesystem::remove(App() / "ifo.tmp");

  const ProcessResult mode2 =
      Run({"2", Staged("input.tmp"), Staged("out.tmp"), " ", Staged("ifo.tmp")});

  ASSERT_EQ(mode2.exitCode, 0) << mode2.err;
  EXPECT_EQ(ReadFile(App() / "out.tmp"), csv);
  EXPECT_EQ(ReadFile(App() / "ifo.tmp"),
            "# name,type,width: one field a line, in the order of the CSV header\r\n"
            "Item,string,120\r\nQty,integer,80\r\nPrice,float,40\r\n");
  EXPECT_EQ(ListDirectory(Dest()), Names{});
  const std::string ifo = ReadFile(App() / "ifo.tmp");
  ASSERT_EQ(CsvToPdb(csv, ifo, "DB").exitCode, 0);
  std::string again = ReadFile(App() / "out.tmp");
  again.replace(36, 8, pdb.substr(36, 8));  // the dates of the first run
  EXPECT_EQ(again, pdb);
}

TEST_F(ProgramTest, ACrOnlyFileConvertsItsRecords) {
  ASSERT_EQ(
      CsvToPdb("Item;Qty\rBolt;1\rNut;2\rWasher;3\r", "Item,string\nQty,integer\n", "DB").exitCode,
      0);
  const std::string pdb = ReadFile(App() / "out.tmp");
  EXPECT_EQ(static_cast<unsigned char>(pdb[76]) * 256 + static_cast<unsigned char>(pdb[77]), 3);
}

// What the convertor would write is a file it reads, or both results would
// land in one file: it refuses before it writes anything.
struct SameFileCase : NamedCase {
  std::vector<std::string> args;  // names in the program's directory, or "-" for the mode
  std::string log;
};

class SameFileTest : public ProgramTest, public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(SameFileTest, RefusesAndLeavesEveryFileAsItWas) {
  const std::string csv = "A,B\r\n1,2\r\n";
  WriteFile(App() / "in.csv", csv);
  WriteFile(App() / "in.ifo", "A,integer\nB,integer\n");
  WriteFile(App() / "in.pdb", ReadFile(App() / "in.csv"));  // stands in for a database
  std::filesystem::create_hard_link(App() / "in.csv", App() / "link.csv");
  const Names before = ListDirectory(App());
  std::vector<std::string> args = GetParam().args;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] != "DB" && args[i] != " ") {
      args[i] = Staged(args[i].c_str());
    }
  }

  const ProcessResult result = Run(args);

  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(Log(), GetParam().log + "\n");
  EXPECT_EQ(ListDirectory(App()), before);
  EXPECT_EQ(ReadFile(App() / "in.csv"), csv);
  EXPECT_EQ(ReadFile(App() / "in.pdb"), csv);
  EXPECT_EQ(ReadFile(App() / "in.ifo"), "A,integer\nB,integer\n");
}

const char* const kOutputIsInput =
    "the output file is the same file as the input file; nothing was written";
const char* const kOutputIsIfo =
    "the output file is the same file as the field description; nothing was written";
const char* const kIfoIsInput =
    "the field description is the same file as the input file; nothing was written";

INSTANTIATE_TEST_SUITE_P(
    Pairs, SameFileTest,
    ::testing::Values(
        SameFileCase{"CsvOverItself", {"1", "in.csv", "in.csv", "DB", "in.ifo"}, kOutputIsInput},
        SameFileCase{"CsvOverItselfByAnotherPath",
                     {"1", "in.csv", "../app/in.csv", "DB", "in.ifo"},
                     kOutputIsInput},
        SameFileCase{
            "CsvOverAHardLinkToIt", {"1", "in.csv", "link.csv", "DB", "in.ifo"}, kOutputIsInput},
        SameFileCase{"DatabaseOverTheIfo", {"1", "in.csv", "in.ifo", "DB", "in.ifo"}, kOutputIsIfo},
        SameFileCase{"PdbOverItself", {"2", "in.pdb", "in.pdb", "in.ifo"}, kOutputIsInput},
        SameFileCase{"IfoOverThePdb", {"2", "in.pdb", "out.csv", " ", "in.pdb"}, kIfoIsInput},
        SameFileCase{"CsvAndIfoInOneFile", {"2", "in.pdb", "new.csv", "new.csv"}, kOutputIsIfo}),
    CaseName());

#ifndef _WIN32
// The exits the convertor can see on POSIX: a pipe or device as input, a
// memory or file-size limit, a signal that ends it. None hangs, none ends
// without a word, and none leaves its temporary output behind.

// Runs the convertor under the shell's limit command ("ulimit -v 40000").
ProcessResult RunLimited(const std::string& limit, const std::vector<std::string>& args,
                         const std::filesystem::path& cwd) {
  std::vector<std::string> shellArgs = {"-c", limit + " && exec \"$0\" \"$@\"", JCONV5_EXE};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  return RunProgram("/bin/sh", shellArgs, cwd);
}

std::string ManyRecords(int count) {
  std::string csv = "Name,Note\r\n";
  for (int i = 0; i < count; ++i) {
    csv += "name " + std::to_string(i) + ",a note of some length\r\n";
  }
  return csv;
}

TEST_F(ProgramTest, RefusesAPipeAsInputAtOnce) {
  ASSERT_EQ(mkfifo(Staged("input.tmp").c_str(), 0600), 0);
  const ProcessResult result =
      Run({"1", Staged("input.tmp"), Staged("out.tmp"), "DB", Staged("ifo.tmp")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(Log(), "cannot read the input file: it is not a regular file\n");
  EXPECT_EQ(ListDirectory(App()), Names{"input.tmp"});
}

TEST_F(ProgramTest, RefusesAPipeAsFieldDescriptionAtOnce) {
  WriteFile(App() / "input.tmp", "A\r\n1\r\n");
  ASSERT_EQ(mkfifo(Staged("ifo.tmp").c_str(), 0600), 0);
  const ProcessResult result =
      Run({"1", Staged("input.tmp"), Staged("out.tmp"), "DB", Staged("ifo.tmp")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(Log(), "cannot read the field description: it is not a regular file\n");
}

TEST_F(ProgramTest, AFileSizeLimitFailsTheWriteAndLeavesNoTemporaryFile) {
  WriteFile(App() / "input.tmp", ManyRecords(2000));
  // 16 blocks of 512 bytes: the log fits, the database does not.
  const ProcessResult result =
      RunLimited("ulimit -f 16",
                 {"1", Staged("input.tmp"), Staged("out.tmp"), "DB", Staged("ifo.tmp")}, Dest());
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(Log(), "cannot write the output file: writing failed (is the disk full?)\n");
  EXPECT_EQ(ListDirectory(App()), Names{"input.tmp"});
}

TEST_F(ProgramTest, RunningOutOfMemoryEndsWithALogLineAndExitCode2) {
#ifdef JCONV5_SANITIZED
  GTEST_SKIP() << "the sanitizers' allocator ends the program instead of throwing, and their "
                  "shadow memory does not start under an address-space limit";
#endif
  // 48 MB of CSV under a 64 MB address space: reading fits, converting not.
  std::string csv = "Name\r\n";
  csv.reserve(48 << 20);
  while (csv.size() < (48u << 20)) {
    csv += "a value of forty bytes, more or less...\r\n";
  }
  WriteFile(App() / "input.tmp", csv);
  csv.clear();
  const ProcessResult result =
      RunLimited("ulimit -v 65536",
                 {"1", Staged("input.tmp"), Staged("out.tmp"), "DB", Staged("ifo.tmp")}, Dest());
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_EQ(Log(), "not enough memory to convert the file\n");
  EXPECT_EQ(ListDirectory(App()), Names{"input.tmp"});
}

TEST_F(ProgramTest, ASignalThatEndsTheRunRemovesTheTemporaryOutput) {
  WriteFile(App() / "input.tmp", ManyRecords(20000));
  // The temporary output is a pipe here, so that the run is caught while it
  // writes: the open waits for this test to read, and the write then fills
  // the pipe and waits again.
  const std::filesystem::path part = App() / "out.tmp.jconv5-part";
  ASSERT_EQ(mkfifo(part.c_str(), 0600), 0);
  std::vector<std::string> pieces = {JCONV5_EXE,        "1",  Staged("input.tmp"),
                                     Staged("out.tmp"), "DB", Staged("ifo.tmp")};
  std::vector<char*> argv;
  for (std::string& piece : pieces) {
    argv.push_back(piece.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, JCONV5_EXE, nullptr, nullptr, argv.data(), environ), 0);
  const int reader = open(part.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  char first = 0;
  EXPECT_EQ(read(reader, &first, 1), 1);  // the database has begun
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  close(reader);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(ListDirectory(App()), Names{"input.tmp"});
}
#endif

}  // namespace
}  // namespace tallyo::testing
