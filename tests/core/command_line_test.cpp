// What the command line's arguments ask for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/command_line.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

using Action = CommandLineRequest::Action;

struct ParseCase : NamedCase {
  std::vector<std::string> arguments;
  Action action;
  std::vector<std::string> names;
  const char* problem;
};

class ParseCommandLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, TellsWhatIsAskedFor) {
  const ParseCase& c = GetParam();
  const CommandLineRequest request = ParseCommandLine(c.arguments);
  EXPECT_EQ(static_cast<int>(request.action), static_cast<int>(c.action));
  EXPECT_EQ(request.names, c.names);
  EXPECT_EQ(request.problem, c.problem);
}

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
        ParseCase{"BareName", {"Stock"}, Action::Usage, {}, "unknown option Stock"}),
    CaseName());

TEST(UsageTextTest, NamesEveryOptionAndTheExitCodes) {
  const std::string text = UsageText("tallyo");
  for (const char* part : {"Usage: tallyo ", "--list", "--convert NAME...", "--help", "--version",
                           "Exit codes: 0 ", " 1 ", " 2 "}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace tallyo::testing
