// The built jconv5.exe as Tallyo starts it: arguments, exit codes, the output
// file and the jconv5.err log in the current directory.
#include <chrono>

#include <gtest/gtest.h>

#include "jconv5_test_support.h"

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

std::uint32_t PalmNow() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count() +
                                    kPalmEpochOffset);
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

TEST_F(ProgramTest, SuccessLeavesALogItDidNotWriteAlone) {
  WriteFile(Dest() / "jconv5.err", "from another run\n");
  ASSERT_EQ(CsvToPdb("A\r\n1\r\n", "", "DB").exitCode, 0);
  EXPECT_EQ(Log(), "from another run\n");
}

TEST_F(ProgramTest, FailureWritesTheLogAndNoOutput) {
  std::string csv = "Qty,When\r\n";
  for (int i = 0; i < 120; ++i) {
    csv += "x" + std::to_string(i) + ",2023-02-30\r\n";
  }
  const ProcessResult result = CsvToPdb(csv, "Qty,integer\nWhen,date\n", "DB");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(ListDirectory(App()), (Names{"ifo.tmp", "input.tmp"}));
  EXPECT_EQ(ListDirectory(Dest()), Names{"jconv5.err"});
  const std::string log = Log();
  EXPECT_TRUE(
      log.starts_with("line 2, field \"Qty\": \"x0\" is not an integer\n"
                      "line 2, field \"When\": \"2023-02-30\" is not a date (YYYY-MM-DD)\n"))
      << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 101);
  EXPECT_TRUE(log.ends_with("\nand 140 more problems\n")) << log;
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
       "cannot read the input file \"" + Staged("none.tmp") + "\": it does not exist\n"},
      {"not a database",
       "A\r\n1\r\n",
       "",
       {"2", "IN", "OUT", "IFO"},
       "the file is 6 bytes, too short for a database header (78 bytes)\n"},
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

TEST_F(ProgramTest, HelpPrintsTheUsage) {
  const ProcessResult result = Run({"--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(result.out.starts_with("usage: jconv5.exe 1 INPUT.csv OUTPUT.pdb PALMNAME IFO\n"));
  EXPECT_EQ(ListDirectory(Dest()), Names{});
}

}  // namespace
}  // namespace tallyo::testing
