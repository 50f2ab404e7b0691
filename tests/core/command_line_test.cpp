// What the command line's arguments ask for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/command_line.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

using Action = CommandLineRequest::Action;

// One command line and what the request must hold afterwards. In this table a problem text goes
// with Action::Usage and with no other action.
struct ParseCase : NamedCase {
  // The arguments without the program's own name, so an empty list stands for a plain start and
  // asks for the window.
  std::vector<std::string> arguments;
  Action action;
  std::vector<std::string> names;
  const char* problem;
  // The members from here on have defaults, so a row can stop after the problem text. Values are
  // given by position, though: a row that sets takeLock has to write out an empty file and empty
  // options before it. A new member belongs at the end, or the longer rows shift.
  std::string file = "";
  // Option and value stay separate entries in their original order, as in "-style", "fusion". A
  // form with an equals sign stays one entry.
  std::vector<std::string> toolkitOptions = {};
  // The flag is expected even where the request is refused: --take-lock with a file gives
  // Action::Usage and still has takeLock set.
  bool takeLock = false;
  // As with takeLock, a refused request keeps it: --replace with --list is a usage error with
  // replace set.
  bool replace = false;
};

class ParseCommandLineTest : public ::testing::TestWithParam<ParseCase> {};

// Compares the whole request for each row, so an argument that also changes a member it should
// leave alone is caught. For example, the row with two files expects an empty file beside its
// problem text.
TEST_P(ParseCommandLineTest, TellsWhatIsAskedFor) {
  const ParseCase& c = GetParam();
  const CommandLineRequest request = ParseCommandLine(c.arguments);
  // The casts let a failure print the two actions as plain numbers.
  EXPECT_EQ(static_cast<int>(request.action), static_cast<int>(c.action));
  EXPECT_EQ(request.names, c.names);
  EXPECT_EQ(request.problem, c.problem);
  EXPECT_EQ(request.file, c.file);
  EXPECT_EQ(request.toolkitOptions, c.toolkitOptions);
  EXPECT_EQ(request.takeLock, c.takeLock);
  EXPECT_EQ(request.replace, c.replace);
}

// Position decides what an argument means. In "--convert --replace Stock --replace" the first
// --replace is the flag and the second is a project name, while --take-lock counts as a name once
// --convert has been seen. An option that takes a value uses up the next argument, so in "-style
// fusion stock.csv" the word fusion is not judged as a file and stock.csv is the file to open.
// With no value left, "-style" alone is a usage error and hands nothing on to the toolkit. The
// file's ending is compared without regard to case, so My Stock.PDB is accepted and its path is
// kept as typed.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseCommandLineTest,
    ::testing::Values(
        ParseCase{"None", {}, Action::Window, {}, ""},
        ParseCase{"List", {"--list"}, Action::List, {}, ""},
        ParseCase{"Help", {"--help"}, Action::Help, {}, ""},
        ParseCase{"Version", {"--version"}, Action::Version, {}, ""},
        ParseCase{"ConvertOne", {"--convert", "Stock"}, Action::Convert, {"Stock"}, ""},
        // Names are taken whole, blanks, dashes and repeats included.
        ParseCase{"ConvertSeveral",
                  {"--convert", "My stock", "--list", "My stock", ""},
                  Action::Convert,
                  {"My stock", "--list", "My stock", ""},
                  ""},
        ParseCase{"ConvertWithoutName",
                  {"--convert"},
                  Action::Usage,
                  {},
                  "--convert needs at least one project name"},
        ParseCase{
            "ListWithArgument", {"--list", "x"}, Action::Usage, {}, "--list takes no arguments"},
        ParseCase{"VersionWithArgument",
                  {"--version", "--help"},
                  Action::Usage,
                  {},
                  "--version takes no arguments"},
        ParseCase{"UnknownOption", {"-l"}, Action::Usage, {}, "unknown option -l"},
        ParseCase{"BareName",
                  {"Stock"},
                  Action::Usage,
                  {},
                  "Stock is neither a CSV file (.csv) nor a Palm database (.pdb)"},
        // A file to open, as "Open with Tallyo" hands it over.
        ParseCase{"CsvFile", {"stock.csv"}, Action::OpenFile, {}, "", "stock.csv"},
        ParseCase{"DatabaseInCapitals",
                  {"/home/anna/My Stock.PDB"},
                  Action::OpenFile,
                  {},
                  "",
                  "/home/anna/My Stock.PDB"},
        ParseCase{"OtherFile",
                  {"notes.txt"},
                  Action::Usage,
                  {},
                  "notes.txt is neither a CSV file (.csv) nor a Palm database (.pdb)"},
        ParseCase{"TwoFiles",
                  {"a.csv", "b.pdb"},
                  Action::Usage,
                  {},
                  "one file at a time: a.csv and b.pdb"},
        // Qt's own options go to Qt, wherever they stand, with one dash or two.
        ParseCase{"ToolkitOptionsBesideAFile",
                  {"-style", "fusion", "stock.csv", "--platform", "xcb", "-reverse",
                   "-stylesheet=look.qss"},
                  Action::OpenFile,
                  {},
                  "",
                  "stock.csv",
                  {"-style", "fusion", "--platform", "xcb", "-reverse", "-stylesheet=look.qss"}},
        ParseCase{"ToolkitOptionsAlone",
                  {"-platform", "offscreen"},
                  Action::Window,
                  {},
                  "",
                  "",
                  {"-platform", "offscreen"}},
        ParseCase{
            "ToolkitOptionWithoutValue", {"-style"}, Action::Usage, {}, "-style needs a value"},
        ParseCase{"ToolkitOptionsBeforeList",
                  {"-style", "fusion", "--list"},
                  Action::List,
                  {},
                  "",
                  "",
                  {"-style", "fusion"}},
        // After --convert they are project names like any other.
        ParseCase{"ProjectNamedLikeAToolkitOption",
                  {"--convert", "-style", "-reverse"},
                  Action::Convert,
                  {"-style", "-reverse"},
                  ""},
        ParseCase{"TakeLockWithAFile",
                  {"--take-lock", "stock.csv"},
                  Action::Usage,
                  {},
                  "--take-lock goes with --list or --convert",
                  "",
                  {},
                  true},
        ParseCase{
            "TakeLockBeforeList", {"--take-lock", "--list"}, Action::List, {}, "", "", {}, true},
        ParseCase{
            "TakeLockAfterList", {"--list", "--take-lock"}, Action::List, {}, "", "", {}, true},
        ParseCase{"TakeLockBeforeConvert",
                  {"--take-lock", "--convert", "Stock"},
                  Action::Convert,
                  {"Stock"},
                  "",
                  "",
                  {},
                  true},
        // After --convert it is a project's name like any other.
        ParseCase{"TakeLockAmongTheNames",
                  {"--convert", "Stock", "--take-lock"},
                  Action::Convert,
                  {"Stock", "--take-lock"},
                  ""},
        ParseCase{"TakeLockAlone",
                  {"--take-lock"},
                  Action::Usage,
                  {},
                  "--take-lock goes with --list or --convert",
                  "",
                  {},
                  true},
        ParseCase{"TakeLockWithHelp",
                  {"--take-lock", "--help"},
                  Action::Usage,
                  {},
                  "--take-lock goes with --list or --convert",
                  "",
                  {},
                  true},
        ParseCase{"ReplaceRightAfterConvert",
                  {"--convert", "--replace", "Stock", "--replace"},
                  Action::Convert,
                  {"Stock", "--replace"},
                  "",
                  "",
                  {},
                  false,
                  true},
        ParseCase{"ReplaceBeforeConvert",
                  {"--replace", "--take-lock", "--convert", "Stock"},
                  Action::Convert,
                  {"Stock"},
                  "",
                  "",
                  {},
                  true,
                  true},
        ParseCase{"ReplaceAndNoName",
                  {"--convert", "--replace"},
                  Action::Usage,
                  {},
                  "--convert needs at least one project name",
                  "",
                  {},
                  false,
                  true},
        ParseCase{"ReplaceWithList",
                  {"--replace", "--list"},
                  Action::Usage,
                  {},
                  "--replace goes with --convert",
                  "",
                  {},
                  false,
                  true}),
    CaseName());

// Looks for fragments instead of comparing the full text, so the wording can change freely as long
// as the options and exit codes stay named. A new option needs its own fragment here, or nothing
// notices when the help leaves it out.
TEST(UsageTextTest, NamesEveryOptionAndTheExitCodes) {
  const std::string text = UsageText("tallyo");
  // The exit codes 1 and 2 are searched with a blank on both sides, so a digit inside a longer
  // number or word does not count as a match.
  for (const char* part :
       {"Usage: tallyo ", "FILE", "-style", "--list", "--convert NAME...", "--help", "--version",
        "--take-lock", "--replace", "Exit codes: 0 ", " 1 ", " 2 "}) {
    // Expectations that do not stop the test, with the fragment printed, let one run list all the
    // fragments that are absent.
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  // The text is printed as it is, also as the tail of an error message, so it has to end its own
  // last line.
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace tallyo::testing
