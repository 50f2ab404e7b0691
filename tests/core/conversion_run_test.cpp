// The convertor run: its command, its staging files and its wait.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "conversion_fixture.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Gt;

// Follows a convertor run from staging to verdict: the source and the .ifo go to input.tmp and
// ifo.tmp, the program is started on those names and waited for, and out.tmp becomes the
// destination file. The launcher's start callback stands in for the program, so it has to be set
// before the run, and it is the place to see the staging files as the program would. Staging names
// are the same for each run, which is why many tests plant leftovers under them. Tables cover the
// command, the leftovers, the convertor's presence and the ways it can end.
struct CommandCase : NamedCase {
  const char* kind;
  const char* palmName;
  const char* destination;
  std::vector<std::string> arguments;  // after the mode
  const char* ifoCopiedFrom;
  const char* panel;
};

// Spelled out because Own is a protected member of the test class and cannot be called out here.
// The table below copies these strings during start-up, so they must stay defined above it.
const std::string kIn = "/opt/tallyo app/input.tmp";
const std::string kOut = "/opt/tallyo app/out.tmp";
const std::string kIfo = "/opt/tallyo app/ifo.tmp";

// The .ifo lies beside the CSV in both directions. Kind 1 takes it from the source,
// /data/stock.csv giving /data/stock.ifo, and kind 2 from the destination, /out/addr.csv giving
// /out/addr.ifo.
const CommandCase kCommandCases[] = {
    {"CsvToPdb",
     "1",
     "Stock",
     "/out/stock.pdb",
     {"1", kIn, kOut, "Stock", kIfo},
     "/data/stock.ifo",
     "progress: Exporting"},
    {"PalmNameWithBlanksIsOneArgument",
     "1",
     "My  Stock DB",
     "/out/stock.pdb",
     {"1", kIn, kOut, "My  Stock DB", kIfo},
     "/data/stock.ifo",
     "progress: Exporting"},
    {"EmptyPalmName",
     "1",
     "",
     "/out/stock.pdb",
     {"1", kIn, kOut, "", kIfo},
     "/data/stock.ifo",
     "progress: Exporting"},
    {"PdbToCsvTakesNoPalmName",
     "2",
     "Stock",
     "/out/addr.csv",
     {"2", kIn, kOut, kIfo},
     "/out/addr.ifo",
     "progress: Importing"},
};

class ConvertorCommand : public ConversionTest,
                         public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ConvertorCommand, StartsTheConvertorInTheDestinationDirectory) {
  const CommandCase& c = GetParam();
  // Both descriptions exist in each case, so picking the wrong one would still work and only the
  // copy log below can tell them apart.
  files.files["/data/stock.ifo"] = "fields";
  files.files["/out/addr.ifo"] = "fields";
  ConvertorDelivers();

  conversion.ConvertProject(Project(c.kind, kSource, c.destination), c.palmName);

  ASSERT_EQ(launcher.started.size(), 1u);
  const Command& command = launcher.started[0];
  EXPECT_EQ(command.program, "/opt/tallyo app/jconv5.exe");
  EXPECT_THAT(command.arguments, ElementsAreArray(c.arguments));
  EXPECT_EQ(command.currentDirectory, "/out/");
  EXPECT_EQ(command.priority, Priority::High);
  EXPECT_FALSE(command.inheritHandles);
  EXPECT_EQ(ui.events.front(), c.panel);
  EXPECT_THAT(files.log,
              ::testing::Contains("copy " + std::string(c.ifoCopiedFrom) + " -> " + kIfo));
  // The fake convertor puts "converted " before what it finds in input.tmp, so this text proves
  // that the source went through input.tmp and out.tmp to the destination.
  EXPECT_EQ(files.files[c.destination], "converted a,b\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, ConvertorCommand, ::testing::ValuesIn(kCommandCases), CaseName());

TEST_F(ConversionTest, StagesThroughTheShortFormButStartsTheLongForm) {
  // Set after the conversion was built, so the short form has to be looked up when the run starts,
  // not in the constructor. The staging arguments then hold no blank, while the program keeps its
  // long name.
  files.shortForms[kAppDir] = "/opt/TALLYO~1";

  conversion.RunConvertor("2", kSource, "/out/addr.csv", kSourceIfo, "");

  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].program, "/opt/tallyo app/jconv5.exe");
  EXPECT_THAT(launcher.started[0].arguments,
              ElementsAre("2", "/opt/TALLYO~1/input.tmp", "/opt/TALLYO~1/out.tmp",
                          "/opt/TALLYO~1/ifo.tmp"));
}

TEST_F(ConversionTest, WithoutAShortFormTheStagingNamesStayInTheProgramDirectory) {
  // An empty short form means the long directory is used. Joined as it is, it would give
  // /input.tmp at the root.
  files.shortForms[kAppDir] = "";

  conversion.RunConvertor("1", kSource, kDestination, kSourceIfo, "P");

  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_THAT(launcher.started[0].arguments,
              ElementsAre("1", Own("input.tmp"), Own("out.tmp"), "P", Own("ifo.tmp")));
}

TEST_F(ConversionTest, AWorkingFolderApartHoldsTheStagingFilesAndTheConvertorStaysInAppDir) {
  const std::string work = "/home/u/.local/share/Tallyo";
  // Shares the fakes with the inherited conversion, whose SetUp put jconv5.exe into the program's
  // directory. The convertor must still be started from there.
  Conversion apart(files, launcher, ui, ProgramPlace{kAppDir, kPosixPaths, work});
  std::string inputAtStart;
  launcher.onStart = [&](const Command&) {
    inputAtStart = files.files[work + "/input.tmp"];
    files.files[work + "/out.tmp"] = "pdb";
  };

  EXPECT_TRUE(apart.ConvertCsvToPdb(kSource, kDestination, kSourceIfo, "Stock"));

  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].program, Own("jconv5.exe"));
  EXPECT_THAT(launcher.started[0].arguments,
              ElementsAre("1", work + "/input.tmp", work + "/out.tmp", "Stock", work + "/ifo.tmp"));
  EXPECT_EQ(inputAtStart, "a,b\n");
  EXPECT_EQ(files.files[kDestination], "pdb");
  // RunConvertor removes input.tmp and out.tmp at the end, so ifo.tmp, which it leaves behind, is
  // the name most likely to show that the wrong directory was used.
  for (const char* name : {"input.tmp", "out.tmp", "ifo.tmp"}) {
    EXPECT_FALSE(files.IsFile(Own(name))) << name;
  }
}

TEST_F(ConversionTest, StagesSourceAndIfoAndLeavesOnlyIfoTmp) {
  std::string inputAtStart, ifoAtStart;
  // The contents are taken at the start because input.tmp is gone once the run returns. The locals
  // are captured by reference, which holds as the callback runs within this test.
  launcher.onStart = [&](const Command&) {
    inputAtStart = files.files[Own("input.tmp")];
    ifoAtStart = files.files[Own("ifo.tmp")];
    files.files[Own("out.tmp")] = "pdb";
  };

  conversion.RunConvertor("1", kSource, kDestination, kSourceIfo, "Stock");

  EXPECT_EQ(inputAtStart, "a,b\n");
  EXPECT_EQ(ifoAtStart, "fields");
  // Counted rather than read with brackets, which would create an empty entry for a missing name.
  EXPECT_EQ(files.files.count(Own("input.tmp")), 0u);
  EXPECT_EQ(files.files.count(Own("out.tmp")), 0u);
  EXPECT_EQ(files.files[Own("ifo.tmp")], "fields");
  EXPECT_EQ(files.files[kDestination], "pdb");
}

TEST_F(ConversionTest, AStaleIfoTmpNeverReachesARunWithoutIfo) {
  // A missing .ifo does not stop the run, unlike one that exists but cannot be read, as the
  // staging cases below show. The old ifo.tmp must go, or the convertor would apply the fields of
  // another file.
  files.files.erase(kSourceIfo);
  files.files[Own("ifo.tmp")] = "fields of an earlier run";
  // Starts as true so that the test also fails if the callback is never called.
  bool ifoAtStart = true;
  launcher.onStart = [&](const Command&) { ifoAtStart = files.IsFile(Own("ifo.tmp")); };

  conversion.RunConvertor("1", kSource, kDestination, kSourceIfo, "Stock");

  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_FALSE(ifoAtStart);
}

TEST_F(ConversionTest, KeepsTheWindowsAliveWhileWaitingAndHidesTheProgressAfter) {
  launcher.waitsUntilEnd = 3;
  // Noted among the other events, so that the waits are seen to fall between showing and hiding
  // the progress.
  ui.onWait = [this] { ui.events.push_back("wait"); };
  ConvertorDelivers();

  conversion.RunConvertor("1", kSource, kDestination, kSourceIfo, "Stock");

  EXPECT_THAT(ui.events,
              ElementsAre("progress: Exporting", "wait", "wait", "wait", "progress hidden"));
  // The wait sleeps between checks instead of spinning.
  EXPECT_THAT(ui.waitLimits, Each(Gt(std::chrono::milliseconds(0))));
  // Three checks find the program still running and the fourth finds it ended, so there is one
  // check more than there are waits.
  EXPECT_EQ(launcher.last->waitLimits.size(), 4u);
}

TEST_F(ConversionTest, AConvertorThatCannotStartEndsInTheFailureBox) {
  launcher.failToStart = true;
  files.files[kDestination] = "from before";

  EXPECT_FALSE(conversion.ConvertCsvToPdb(kSource, kDestination, kSourceIfo, "Stock"));

  EXPECT_THAT(ui.events, ElementsAre("progress: Exporting", "progress hidden",
                                     "error: Output file not created"));
  EXPECT_EQ(ui.waits, 0);
  // A run that never started must not cost the user the file of an earlier transfer, and its
  // staged input is cleared away all the same.
  EXPECT_EQ(files.files[kDestination], "from before");
  EXPECT_FALSE(files.IsFile(Own("input.tmp")));
}

// Whatever an earlier, killed run left in the program's directory, a run
// starts from fresh staging files or not at all, and the verdict follows
// from this run's output alone.
struct StagingCase : NamedCase {
  const char* leftover;     // a staging file already there, or ""
  const char* undeletable;  // a staging file that stays when removed, or ""
  const char* unreadable;   // "source", "ifo" or ""
  bool convertorWrites;
  bool started;
  const char* verdict;
};

class Staging : public ConversionTest, public ::testing::WithParamInterface<StagingCase> {};

TEST_P(Staging, NeverPassesALeftoverOffAsThisRunsFiles) {
  const StagingCase& c = GetParam();
  if (*c.leftover != '\0') {
    files.files[Own(c.leftover)] = "left by a killed run";
  }
  if (*c.undeletable != '\0') {
    files.files[Own(c.undeletable)] = "left by a killed run";
    files.undeletable.insert(Own(c.undeletable));
  }
  if (std::string(c.unreadable) == "source") {
    files.unreadable.insert(kSource);
  } else if (std::string(c.unreadable) == "ifo") {
    files.unreadable.insert(kSourceIfo);
  }
  // Also set in the cases where nothing may start: if the convertor were started after all, it
  // would deliver, and the destination checked below would exist.
  if (c.convertorWrites) {
    ConvertorDelivers();
  }

  conversion.ConvertProject(Project("1", kSource, kDestination), "Stock");

  EXPECT_EQ(launcher.started.size(), c.started ? 1u : 0u);
  EXPECT_THAT(ui.events, ElementsAre("progress: Exporting", "progress hidden", c.verdict));
  if (c.convertorWrites && c.started) {
    EXPECT_EQ(files.files[kDestination], "converted a,b\n");
  } else {
    EXPECT_FALSE(files.IsFile(kDestination));
  }
  // Neither a finished nor an abandoned run may change the user's own files; the work is done on
  // the staged copies.
  EXPECT_EQ(files.files[kSource], "a,b\n");
  EXPECT_EQ(files.files[kSourceIfo], "fields");
}

// In the first case the old out.tmp is removed, the convertor writes nothing, and the verdict is
// an error although a file had been there. In the third the source cannot be copied, so the old
// input.tmp must not be converted in its place.
const StagingCase kStagingCases[] = {
    {"LeftoverOutputAndAConvertorThatWritesNothing", "out.tmp", "", "", false, true,
     "error: Output file not created"},
    {"LeftoverOutputAndAConvertorThatDelivers", "out.tmp", "", "", true, true,
     "information: Transfer completed to PDB"},
    {"LeftoverInputAndASourceThatCannotBeRead", "input.tmp", "", "source", true, false,
     "error: Output file not created"},
    {"LeftoverOutputThatCannotBeRemoved", "", "out.tmp", "", true, false,
     "error: Output file not created"},
    {"LeftoverInputThatCannotBeRemoved", "", "input.tmp", "", true, false,
     "error: Output file not created"},
    {"AnIfoThatCannotBeRead", "ifo.tmp", "", "ifo", true, false, "error: Output file not created"},
};

INSTANTIATE_TEST_SUITE_P(Leftovers, Staging, ::testing::ValuesIn(kStagingCases), CaseName());

struct PresenceCase : NamedCase {
  bool file;
  bool directory;
  bool present;
};

class ConvertorPresence : public ConversionTest,
                          public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(ConvertorPresence, CountsOnlyAFileInTheProgramDirectory) {
  // SetUp has already put the convertor there, so it is taken away first and each case adds back
  // just what it names.
  files.files.erase(Own("jconv5.exe"));
  if (GetParam().file) {
    files.files[Own("jconv5.exe")] = "convertor";
  }
  if (GetParam().directory) {
    files.directories.insert(Own("jconv5.exe"));
  }
  EXPECT_EQ(conversion.ConvertorPresent(), GetParam().present);
}

INSTANTIATE_TEST_SUITE_P(Places, ConvertorPresence,
                         ::testing::Values(PresenceCase{"File", true, false, true},
                                           PresenceCase{"Missing", false, false, false},
                                           PresenceCase{"Directory", false, true, false}),
                         CaseName());

// How the convertor ended decides whether out.tmp is its output: one that
// was killed or crashed, after writing part of it and no log, has failed;
// an exit code of its own means nothing either way.
struct ConvertorEndCase : NamedCase {
  const char* kind;
  ProgramEnd end;
  const char* verdict;
};

// Only Killed refuses the output. An exit code of 1 and an end that nobody saw both count as
// delivered. The largest code needs an unsigned 32-bit field in ProgramEnd, since braces do not
// allow a narrowing conversion.
const ConvertorEndCase kConvertorEndCases[] = {
    {"Success", "1", {ProgramEnd::Way::Exited, 0}, "information: Transfer completed to PDB"},
    {"ExitCodeOne", "1", {ProgramEnd::Way::Exited, 1}, "information: Transfer completed to PDB"},
    {"EndedUnseen", "1", {ProgramEnd::Way::Unknown, 0}, "information: Transfer completed to PDB"},
    {"Segfault", "1", {ProgramEnd::Way::Killed, 11}, "error: Output file not created"},
    {"KilledToCsv", "2", {ProgramEnd::Way::Killed, 9}, "error: CSV Output file not created"},
    {"AccessViolation",
     "1",
     {ProgramEnd::Way::Killed, 0xC0000005},
     "error: Output file not created"},
};

class ConvertorEnd : public ConversionTest,
                     public ::testing::WithParamInterface<ConvertorEndCase> {};

TEST_P(ConvertorEnd, DecidesWhetherItsOutputIsTaken) {
  const std::string destination = GetParam().kind == std::string("1") ? kDestination : "/out/x.csv";
  // SetUp provides only a CSV source, so the transfer to CSV needs a database of its own.
  if (GetParam().kind == std::string("2")) {
    files.files["/data/stock.pdb"] = "database";
  }
  // The same partial output is written in each case and no log is left, so the way the program
  // ended is all that can change the verdict.
  launcher.onStart = [this](const Command&) { files.files[Own("out.tmp")] = "half of it"; };
  launcher.endsAs = GetParam().end;

  conversion.ConvertProject(
      Project(GetParam().kind, GetParam().kind == std::string("1") ? kSource : "/data/stock.pdb",
              destination),
      "Stock");

  // The first event is left open because the progress text depends on the direction.
  EXPECT_THAT(ui.events, ElementsAre(::testing::_, "progress hidden", GetParam().verdict));
  const bool taken = GetParam().end.way != ProgramEnd::Way::Killed;
  EXPECT_EQ(files.IsFile(destination), taken);
  // Output that is refused is deleted as well, so that it cannot lie in wait for the next run.
  EXPECT_FALSE(files.Exists(Own("out.tmp")));
  EXPECT_FALSE(files.Exists("/out/x.ifo"));
  // Whatever it left running ends with it, also after a run that went well.
  EXPECT_TRUE(launcher.last->leftoversEnded);
  // A convertor that was killed is a failed run, not one the user cancelled.
  EXPECT_FALSE(conversion.Cancelled());
}

INSTANTIATE_TEST_SUITE_P(Endings, ConvertorEnd, ::testing::ValuesIn(kConvertorEndCases),
                         CaseName());

// An external program's children are its own business: nothing ends them
// once the program has ended by itself.
TEST_F(ConversionTest, AnExternalProgramThatEndsLeavesItsChildrenAlone) {
  // The program has to exist, or the call would end in a message and there would be no started
  // process to look at. The source /in.csv need not exist, as it is only handed on as an argument.
  files.files["/tools/conv.sh"] = "#!/bin/sh";
  launcher.endsAs = {ProgramEnd::Way::Killed, 11};

  conversion.ConvertProject(Project("3", "/in.csv", "/out/x.csv", "/tools/conv.sh"), "");

  // The same end as in the Segfault case above, where the convertor's leftovers are ended; here
  // the kind of project makes the difference.
  EXPECT_FALSE(launcher.last->leftoversEnded);
  EXPECT_FALSE(launcher.last->terminated);
}

}  // namespace
}  // namespace tallyo::testing
