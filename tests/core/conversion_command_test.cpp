// Convert File: the dispatch on the kind, one run at a time, one project per
// press; and the error log report the runs share.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "conversion_fixture.h"
#include "core/errors.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kProgram = "/opt/tools/conv.sh";
// The directory has a blank in its name, so the dispatch cases also show that a path is handed
// over as one argument, without added quotes.
const std::string kIn = "/opt/tallyo app/input.tmp";
const std::string kOut = "/opt/tallyo app/out.tmp";
const std::string kIfo = "/opt/tallyo app/ifo.tmp";
const std::string kConvertor = "/opt/tallyo app/jconv5.exe";

// The kind is a text, not a number, so that rows can try near misses such as " 1" and "12".
struct DispatchCase : NamedCase {
  const char* kind;
  std::string program;  // what is started, or "" for nothing
  std::vector<std::string> arguments;
};

class ConvertDispatch : public ConversionTest,
                        public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(ConvertDispatch, RunsWhatTheKindNames) {
  const DispatchCase& c = GetParam();
  // The external program exists for each kind, so when nothing starts, the kind is the reason and
  // not a missing file.
  files.files[kProgram] = "#!/bin/sh";

  conversion.ConvertProject(Project(c.kind, kSource, "/out/addr.csv", kProgram), "Typed name");

  // An unknown kind must leave no trace at all: no program, no message and no file operation.
  if (c.program.empty()) {
    EXPECT_THAT(launcher.started, IsEmpty());
    EXPECT_THAT(ui.events, IsEmpty());
    EXPECT_THAT(files.log, IsEmpty());
    return;
  }
  // Stops the test here if nothing started, since the next lines read the first entry.
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].program, c.program);
  EXPECT_EQ(launcher.started[0].arguments, c.arguments);
}

// The kind has to match exactly, blanks included. Kinds 1 and 2 work on copies beside the program,
// and only kind 1 passes a Palm name, so it has five arguments and kind 2 has four. Kind 3 gets
// the row's own paths.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConvertDispatch,
    ::testing::Values(
        // The Palm name comes from the press, not from the row.
        DispatchCase{"CsvToPdb", "1", kConvertor, {"1", kIn, kOut, "Typed name", kIfo}},
        DispatchCase{"PdbToCsv", "2", kConvertor, {"2", kIn, kOut, kIfo}},
        DispatchCase{"External", "3", kProgram, {"/data/stock.csv", "/out/addr.csv"}},
        DispatchCase{"BlankBefore", " 1", "", {}}, DispatchCase{"BlankAfter", "1 ", "", {}},
        DispatchCase{"Four", "4", "", {}}, DispatchCase{"Empty", "", "", {}},
        DispatchCase{"Twelve", "12", "", {}}),
    CaseName());

// The field description follows the CSV side of the project: the source for kind 1, the
// destination for kind 2. So /data/stock.csv leads to /data/stock.ifo, and /out/addr.csv to
// /out/addr.ifo.
TEST_F(ConversionTest, TheIfoFileLiesBesideTheCsvFileOfEachKind) {
  conversion.ConvertProject(Project("1", "/data/stock.csv", "/out/stock.pdb"), "Stock");
  conversion.ConvertProject(Project("2", "/data/stock.csv", "/out/addr.csv"), "");

  EXPECT_THAT(files.log, ::testing::Contains("copy /data/stock.ifo -> " + Own("ifo.tmp")));
  EXPECT_THAT(files.log, ::testing::Contains("copy /out/addr.ifo -> " + Own("ifo.tmp")));
}

TEST_F(ConversionTest, APressDuringARunDoesNothing) {
  launcher.waitsUntilEnd = 2;
  ConvertorDelivers();
  std::vector<bool> inProgress;
  // Calls back into the running conversion from its own wait, as a second press would. With two
  // waits this happens twice, and both times the inner call must return without starting anything
  // or ending the outer run.
  ui.onWait = [&] {
    inProgress.push_back(conversion.RunInProgress());
    conversion.ConvertProject(Project("2", kSource, "/out/other.csv"), "");
  };

  conversion.ConvertProject(Project("1", kSource, kDestination), "Stock");

  EXPECT_EQ(launcher.started.size(), 1u);
  EXPECT_THAT(inProgress, ElementsAre(true, true));
  EXPECT_FALSE(conversion.RunInProgress());
  EXPECT_THAT(ui.events.back(), "information: Transfer completed to PDB");
}

TEST_F(ConversionTest, APressDuringAnExternalRunDoesNothing) {
  files.files[kProgram] = "#!/bin/sh";
  launcher.waitsUntilEnd = 2;
  ui.onWait = [&] { conversion.ConvertProject(Project("1", kSource, kDestination), "Stock"); };

  conversion.ConvertProject(Project("3", kSource, kDestination, kProgram), "");

  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].program, kProgram);
  // One repaint for each of the two waits: the window is kept up to date while the external
  // program runs, and the ignored presses add none.
  EXPECT_EQ(ui.repaints, 2);
}

TEST_F(ConversionTest, OnePressRunsOnlyTheProjectItWasGiven) {
  // The caller's row is changed while the convertor runs, as when the user
  // selects another project or the table is rebuilt.
  TProjectRow row = Project("1", kSource, kDestination, kProgram);
  files.files[kProgram] = "#!/bin/sh";
  launcher.waitsUntilEnd = 1;
  ConvertorDelivers();
  // Overwrites the very object that was passed in, while the run is waiting. The run needs its own
  // copy of the row, or it would carry on with the new kind and destination.
  ui.onWait = [&] { row = Project("3", "/elsewhere/a.csv", "/elsewhere/b.pdb", kProgram); };

  conversion.ConvertProject(row, "Stock");

  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].program, Own("jconv5.exe"));
  EXPECT_EQ(files.files[kDestination], "converted a,b\n");
  EXPECT_EQ(ui.events.back(), "information: Transfer completed to PDB");
}

// The unreadable log makes the run end by an exception. The mark that a run is in progress must be
// cleared on that way out too, or later presses would be ignored for good.
TEST_F(ConversionTest, AnErrorThatEndsARunStillEndsTheRun) {
  ConvertorLeavesLog("busy");
  files.unreadable.insert(kLog);
  EXPECT_THROW(conversion.ConvertProject(Project("1", kSource, kDestination), "Stock"),
               FileOpenError);
  EXPECT_FALSE(conversion.RunInProgress());

  files.unreadable.clear();
  ConvertorDelivers();
  conversion.ConvertProject(Project("1", kSource, kDestination), "Stock");
  // Two starts in all: the run that threw and the one after it.
  EXPECT_EQ(launcher.started.size(), 2u);
}

TEST_F(ConversionTest, ATooLongPathEndsTheCommand) {
  // One slash, as many letters as the bound allows and four bytes of ending make the path five
  // bytes longer than the bound.
  const std::string source = "/" + std::string(kPosixPaths.maxPathBytes, 's') + ".csv";
  files.files[source] = "a,b\n";
  EXPECT_THROW(conversion.ConvertProject(Project("1", source, kDestination), "Stock"),
               PathTooLongError);
  EXPECT_THAT(launcher.started, IsEmpty());
  EXPECT_FALSE(conversion.RunInProgress());
}

// 255 bytes bound paths on Windows only.
TEST_F(ConversionTest, APathOverTheWindowsBoundRunsOnPosix) {
  // Gives a path of 6 + 300 + 4 = 310 bytes.
  const std::string source = "/data/" + std::string(300, 's') + ".csv";
  files.files[source] = "a,b\n";
  files.files["/data/" + std::string(300, 's') + ".ifo"] = "fields";
  ConvertorDelivers();

  conversion.ConvertProject(Project("1", source, kDestination), "Stock");

  EXPECT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(ui.events.back(), "information: Transfer completed to PDB");
}

// The two file members use an empty text for "create nothing", so a row can place a file, a
// directory or neither.
struct LogCase : NamedCase {
  const char* directory;
  const char* file;            // a file holding "log text", or ""
  const char* directoryNamed;  // a directory, or ""
  bool found;
};

class ErrorLogReport : public ConversionTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(ErrorLogReport, ShowsOnlyAFileNamedJconv5Err) {
  const LogCase& c = GetParam();
  if (*c.file) {
    files.files[c.file] = "log text";
  }
  if (*c.directoryNamed) {
    files.directories.insert(c.directoryNamed);
  }

  // The result tells the caller whether a log was there; showing it is part of the same call.
  EXPECT_EQ(conversion.ReportErrorLog(c.directory), c.found);

  if (c.found) {
    EXPECT_THAT(ui.events, ElementsAre("error report: log text"));
    // Reporting only reads: the log stays in place, and no file operation is recorded.
    EXPECT_TRUE(files.IsFile(c.file));
  } else {
    EXPECT_THAT(ui.events, IsEmpty());
  }
  EXPECT_THAT(files.log, IsEmpty());
}

// The name is put straight after the directory, which therefore carries its own separator: "/out/"
// leads to "/out/jconv5.err", and an empty directory to plain "jconv5.err". A directory of that
// name is not a log.
INSTANTIATE_TEST_SUITE_P(
    Places, ErrorLogReport,
    ::testing::Values(LogCase{"InTheDirectory", "/out/", "/out/jconv5.err", "", true},
                      LogCase{"WindowsDirectory", R"(C:\data\)", R"(C:\data\jconv5.err)", "", true},
                      LogCase{"CurrentDirectory", "", "jconv5.err", "", true},
                      LogCase{"ElsewhereOnly", "/out/", "/other/jconv5.err", "", false},
                      LogCase{"ADirectoryOfThatName", "/out/", "", "/out/jconv5.err", false}),
    CaseName());

// Whether there is a log depends on the file being there, not on its length, so an empty one is
// reported with empty text.
TEST_F(ConversionTest, AnEmptyLogCountsAsALog) {
  files.files[kLog] = "";
  EXPECT_TRUE(conversion.ReportErrorLog(kOutDir));
  EXPECT_THAT(ui.events, ElementsAre("error report: "));
}

TEST_F(ConversionTest, ALogThatCannotBeOpenedIsNotShown) {
  files.files[kLog] = "being written";
  files.unreadable.insert(kLog);
  // Written as try and catch because the message is checked as well as the type. The failure line
  // is reached only if nothing was thrown.
  try {
    conversion.ReportErrorLog(kOutDir);
    ADD_FAILURE() << "an unreadable log was passed over";
  } catch (const FileOpenError& error) {
    EXPECT_STREQ(error.what(), "Cannot open file /out/jconv5.err");
  }
  EXPECT_THAT(ui.events, IsEmpty());
}

}  // namespace
}  // namespace tallyo::testing
