// Convert All: every project in list order, with what each run would have
// shown collected per project instead of stopping the batch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "core/batch.h"
#include "support/named_cases.h"

namespace tallyo {

// Test output names a note by its kind's number and its text.
void PrintTo(const CollectedNote& note, std::ostream* os) {
  *os << static_cast<int>(note.kind) << ": \"" << note.text << '"';
}

namespace testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = CollectedNote::Kind;

// Public throughout, so that the case table below can arrange each case.
class BatchTest : public ConversionTest {
 public:
  using ConversionTest::ConvertorDelivers;
  using ConversionTest::ConvertorLeavesLog;
  using ConversionTest::files;
  using ConversionTest::kSource;
  using ConversionTest::launcher;
  using ConversionTest::Project;

  // Wraps the fixture's own conversion, so a test can start a batch and a single Convert File on
  // the same object and see how each blocks the other.
  BatchConversion batch{conversion};
  static constexpr const char* kTool = "/tools/conv.sh";

  void SetUp() override {
    ConversionTest::SetUp();
    files.files[kTool] = "#!/bin/sh";
    files.files["/data/addr.pdb"] = "database";
    // With a limit of zero, an external program that does not end by itself times out without the
    // test having to wait; the timeout case therefore reads "ended after 0 seconds".
    conversion.SetExternalTimeLimit(std::chrono::milliseconds(0));
  }

  // Takes the row by value, so naming it changes just this copy.
  static TProjectRow Named(const std::string& name, TProjectRow row) {
    row[colName] = name;
    return row;
  }
  // The first argument is the project's kind: "1" makes a PDB from a CSV, "2" a CSV from a PDB,
  // and "3" runs the external program given as the fourth.
  static TProjectRow ToPdb() { return Project("1", kSource, kDestination); }
  static TProjectRow ToCsv() { return Project("2", "/data/addr.pdb", "/out/addr.csv"); }
  static TProjectRow External() { return Project("3", "/in.csv", "/out/x.csv", kTool); }
};

// One project, as the convertor or the external program behaves.
struct OutcomeCase : NamedCase {
  // Called in the test body, after SetUp, so a case can take away files that SetUp put there.
  // Being a plain function pointer, it takes a lambda without captures, which is why the fixture
  // is passed in.
  void (*arrange)(BatchTest&);
  TProjectRow (*project)();
  Verdict verdict;
  // Compared as a whole and in order; an empty list states that the run showed nothing.
  std::vector<CollectedNote> notes;
};

class BatchOutcome : public BatchTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(BatchOutcome, GivesTheVerdictAndKeepsWhatTheRunShowed) {
  const OutcomeCase& c = GetParam();
  // Has to come before Run: the fakes are read while the project runs.
  c.arrange(*this);

  const std::vector<ProjectOutcome> outcomes = batch.Run({Named("Only", c.project())});

  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].project[colName], "Only");
  // Compared as text, so that a mismatch prints the verdict's words.
  EXPECT_EQ(VerdictText(outcomes[0].verdict), VerdictText(c.verdict));
  EXPECT_EQ(outcomes[0].notes, c.notes);
}

// Where a case expects a Kind::Failure note, it is the batch's own reason and comes last, after
// the texts of the boxes. "InertKind" has the kind " 1": the leading blank keeps it from matching
// "1", so the project is skipped without a note instead of failing.
INSTANTIATE_TEST_SUITE_P(
    Projects, BatchOutcome,
    ::testing::Values(
        OutcomeCase{"CsvToPdbDelivers",
                    [](BatchTest& t) { t.ConvertorDelivers(); },
                    &BatchTest::ToPdb,
                    Verdict::Success,
                    {{Kind::Information, "Transfer completed to PDB"}}},
        OutcomeCase{"PdbToCsvDelivers",
                    [](BatchTest& t) { t.ConvertorDelivers(); },
                    &BatchTest::ToCsv,
                    Verdict::Success,
                    {{Kind::Information, "Transfer completed to CSV"}}},
        OutcomeCase{"ConvertorMakesNothing",
                    [](BatchTest&) {},
                    &BatchTest::ToCsv,
                    Verdict::Failure,
                    {{Kind::Error, "CSV Output file not created"}}},
        OutcomeCase{"ConvertorLeavesLog",
                    [](BatchTest& t) { t.ConvertorLeavesLog("bad field 3"); },
                    &BatchTest::ToPdb,
                    Verdict::Failure,
                    {{Kind::ErrorReport, "bad field 3"}, {Kind::Error, "Output file not created"}}},
        OutcomeCase{"SourceMissing",
                    [](BatchTest& t) { t.files.files.erase("/data/addr.pdb"); },
                    &BatchTest::ToCsv,
                    Verdict::Failure,
                    {{Kind::Message, "The source file does not exist"},
                     {Kind::Failure, "/data/addr.pdb: No such file or directory"}}},
        // The boxes keep their texts; the batch adds the file and the reason.
        OutcomeCase{"DestinationCannotBeReplaced",
                    [](BatchTest& t) {
                      // The convertor does its part, so the failing copy to the destination is the
                      // one thing that can spoil the run, and the reason names the destination.
                      t.ConvertorDelivers();
                      t.files.failingCopies.insert("/out/stock.pdb");
                    },
                    &BatchTest::ToPdb,
                    Verdict::Failure,
                    {{Kind::Error, "Output file not created"},
                     {Kind::Failure, "/out/stock.pdb: Permission denied"}}},
        OutcomeCase{"SourceCannotBeStaged",
                    [](BatchTest& t) {
                      // The convertor would deliver here too; the run fails earlier, at reading
                      // the source, so the reason names the source and not the destination.
                      t.ConvertorDelivers();
                      t.files.unreadable.insert(BatchTest::kSource);
                    },
                    &BatchTest::ToPdb,
                    Verdict::Failure,
                    {{Kind::Error, "Output file not created"},
                     {Kind::Failure, "/data/stock.csv: Permission denied"}}},
        OutcomeCase{"ConvertorMissing",
                    [](BatchTest& t) { t.files.files.erase("/opt/tallyo app/jconv5.exe"); },
                    &BatchTest::ToPdb,
                    Verdict::Failure,
                    {{Kind::Message, "Jconv5.exe not found!"}}},
        OutcomeCase{"DestinationDirectoryMade",
                    [](BatchTest& t) {
                      // With no directory known, the run has to make the destination's folder
                      // first; that adds a message but leaves the verdict a success.
                      t.files.directories.clear();
                      t.ConvertorDelivers();
                    },
                    &BatchTest::ToPdb,
                    Verdict::Success,
                    {{Kind::Message, "Destination directory Had to be created"},
                     {Kind::Information, "Transfer completed to PDB"}}},
        OutcomeCase{"BareDestination",
                    [](BatchTest&) {},
                    [] { return BatchTest::Project("1", BatchTest::kSource, "stock.pdb"); },
                    Verdict::Failure,
                    {{Kind::Message, "Destination directory Had to be created"},
                     {Kind::ErrorBox, "Unable to create directory."}}},
        OutcomeCase{"ExternalEnds", [](BatchTest&) {}, &BatchTest::External, Verdict::Success, {}},
        OutcomeCase{"ExternalMissing",
                    [](BatchTest& t) { t.files.files.erase(BatchTest::kTool); },
                    &BatchTest::External,
                    Verdict::Failure,
                    {{Kind::Message, "External Convertor not found!"}}},
        OutcomeCase{"ExternalTimesOut",
                    [](BatchTest& t) { t.launcher.waitsUntilEnd = -1; },
                    &BatchTest::External,
                    Verdict::Failure,
                    {{Kind::Warning, "Timed out wating for conversion"},
                     {Kind::Failure, "ended after 0 seconds"}}},
        // Convert File says nothing about how the program ended; the batch
        // counts a program that did not end well as failed, and says why.
        OutcomeCase{"ExternalCannotStart",
                    [](BatchTest& t) {
                      t.launcher.failToStart = true;
                      t.launcher.startFailure = "Permission denied";
                    },
                    &BatchTest::External,
                    Verdict::Failure,
                    {{Kind::Failure, "could not start: Permission denied"}}},
        OutcomeCase{"ExternalExitsWithOne",
                    [](BatchTest& t) {
                      // An external program that ran to its end still fails the project when its
                      // exit code is not zero.
                      t.launcher.endsAs = {ProgramEnd::Way::Exited, 1};
                    },
                    &BatchTest::External,
                    Verdict::Failure,
                    {{Kind::Failure, "exited with code 1"}}},
        OutcomeCase{"ExternalKilledBySignal",
                    [](BatchTest& t) {
                      t.launcher.endsAs = {ProgramEnd::Way::Killed, 11};
                    },
                    &BatchTest::External,
                    Verdict::Failure,
                    {{Kind::Failure, "ended by signal 11"}}},
        OutcomeCase{"ExternalCrashes",
                    [](BatchTest& t) {
                      // The same Way::Killed as the case before, told apart by the number: 11 is
                      // worded as a signal, 0xC0000005 as a crash code in hexadecimal.
                      t.launcher.endsAs = {ProgramEnd::Way::Killed, 0xC0000005};
                    },
                    &BatchTest::External,
                    Verdict::Failure,
                    {{Kind::Failure, "crashed with code 0xC0000005"}}},
        OutcomeCase{"ExternalLeavesLog",
                    [](BatchTest& t) {
                      // The log is written when the program starts, so it counts as this run's. In
                      // the next case the same file is there before the run and is ignored: the
                      // moment it appears makes the difference, not its presence.
                      t.launcher.onStart = [&t](const Command&) {
                        t.files.files["/out/jconv5.err"] = "log of this run";
                      };
                    },
                    &BatchTest::External,
                    Verdict::Failure,
                    {{Kind::ErrorReport, "log of this run"}}},
        // A log an earlier run left is not this run's failure.
        OutcomeCase{"ExternalFindsAnEarlierLog",
                    [](BatchTest& t) { t.files.files["/out/jconv5.err"] = "old log"; },
                    &BatchTest::External,
                    Verdict::Success,
                    {}},
        OutcomeCase{"InertKind",
                    [](BatchTest&) {},
                    [] { return BatchTest::Project(" 1", BatchTest::kSource, "/out/x.pdb"); },
                    Verdict::Skipped,
                    {}}),
    CaseName());

TEST_F(BatchTest, RunsEveryProjectInListOrderAndGoesOnAfterAFailure) {
  ConvertorDelivers();
  // Breaks the middle project alone, so a success after it shows that the batch went on.
  files.files.erase("/data/addr.pdb");

  const std::vector<ProjectOutcome> outcomes =
      batch.Run({Named("First", ToPdb()), Named("Broken", ToCsv()), Named("Last", External())});

  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0].verdict, Verdict::Success);
  EXPECT_EQ(outcomes[1].verdict, Verdict::Failure);
  EXPECT_THAT(
      outcomes[1].notes,
      ElementsAre(CollectedNote{Kind::Message, "The source file does not exist"},
                  CollectedNote{Kind::Failure, "/data/addr.pdb: No such file or directory"}));
  EXPECT_EQ(outcomes[2].verdict, Verdict::Success);
  // The convertor for the first, nothing for the broken one, the tool last.
  ASSERT_EQ(launcher.started.size(), 2u);
  EXPECT_EQ(launcher.started[0].program, "/opt/tallyo app/jconv5.exe");
  // Two starts for three projects: the broken one stopped at its missing source, before anything
  // was launched.
  EXPECT_EQ(launcher.started[1].program, kTool);
}

// Both projects fail, so each has boxes to show, yet the events hold progress calls alone.
// "Addresses" has no "Exporting" because its missing source ends it before the export. The last,
// empty note clears the text once the batch is over.
TEST_F(BatchTest, ShowsNoBoxAndSaysWhichProjectRuns) {
  files.files.erase("/data/addr.pdb");

  batch.Run({Named("Stock", ToPdb()), Named("Addresses", ToCsv())});

  // Only the progress window reaches the windows; every box was collected.
  EXPECT_THAT(ui.events, ElementsAre("progress note: Project 1 of 2: Stock", "progress: Exporting",
                                     "progress hidden", "progress note: Project 2 of 2: Addresses",
                                     "progress note: "));
}

TEST_F(BatchTest, AnErrorThatEndsOneRunDoesNotEndTheBatch) {
  ConvertorDelivers();
  // The log exists once the convertor starts but cannot be read, so the run ends in an error of
  // its own instead of an ordinary result. The batch has to turn that into an ErrorBox note and a
  // failure.
  files.unreadable.insert(kLog);
  launcher.onStart = [this](const Command&) { files.files[kLog] = "locked log"; };

  // onStart writes the log into /out for the second project as well. Its destination is in
  // /elsewhere so that this log is not taken for its own.
  const std::vector<ProjectOutcome> outcomes =
      batch.Run({Named("Locked", ToPdb()),
                 Named("Fine", Project("3", "/in.csv", "/elsewhere/x.csv", kTool))});

  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].verdict, Verdict::Failure);
  EXPECT_THAT(outcomes[0].notes,
              ElementsAre(CollectedNote{Kind::ErrorBox, "Cannot open file /out/jconv5.err."}));
  // The next run starts with a note list of its own.
  EXPECT_EQ(outcomes[1].verdict, Verdict::Success);
  EXPECT_THAT(outcomes[1].notes, IsEmpty());
}

// A wait hands control back to the windows, from where the user could start another batch. onWait
// plays that part by calling Run from inside the running one; the inner call must return an empty
// report at once.
TEST_F(BatchTest, StartsNoSecondBatchWhileOneRuns) {
  launcher.waitsUntilEnd = 2;
  ConvertorDelivers();
  std::vector<std::size_t> nestedSizes;
  ui.onWait = [&] { nestedSizes.push_back(batch.Run({ToPdb(), ToPdb()}).size()); };

  const std::vector<ProjectOutcome> outcomes = batch.Run({ToPdb()});

  EXPECT_EQ(outcomes.size(), 1u);
  // One entry for each of the two waits, both refused; the single start below confirms that
  // neither inner batch launched anything.
  EXPECT_THAT(nestedSizes, ElementsAre(0u, 0u));
  EXPECT_EQ(launcher.started.size(), 1u);
  EXPECT_FALSE(batch.RunInProgress());
}

// A batch is one run of the conversion it was given: while it runs, that
// conversion says so and starts no Convert File of its own; once it is over,
// the conversion's boxes reach the windows again.
TEST_F(BatchTest, IsOneRunOfTheConversionItIsGiven) {
  launcher.waitsUntilEnd = 2;
  ConvertorDelivers();
  std::vector<bool> inProgress;
  ui.onWait = [&] {
    inProgress.push_back(conversion.RunInProgress());
    // Tried in the middle of the batch; if it were let through, launcher.started would hold more
    // than one entry below.
    conversion.ConvertProject(ToCsv(), std::string());
  };

  const std::vector<ProjectOutcome> outcomes = batch.Run({ToPdb()});

  EXPECT_EQ(outcomes.size(), 1u);
  EXPECT_THAT(inProgress, ElementsAre(true, true));
  EXPECT_EQ(launcher.started.size(), 1u);
  EXPECT_FALSE(conversion.RunInProgress());

  // Otherwise the hook could start a nested conversion again during the run that follows.
  ui.onWait = nullptr;
  // Emptied so that the "information" event looked for below can come just from the Convert File
  // after the batch, which shows that boxes are no longer collected.
  ui.events.clear();
  conversion.ConvertProject(ToPdb(), "Stock");
  EXPECT_THAT(ui.events, ::testing::Contains("information: Transfer completed to PDB"));
}

// The reverse of the test before: here the single conversion is the outer run, and a batch started
// from its waits must give an empty report and launch nothing.
TEST_F(BatchTest, StartsNoBatchWhileAConvertFileRuns) {
  launcher.waitsUntilEnd = 2;
  ConvertorDelivers();
  std::vector<std::size_t> nestedSizes;
  ui.onWait = [&] { nestedSizes.push_back(batch.Run({ToPdb()}).size()); };

  conversion.ConvertProject(ToPdb(), "Stock");

  EXPECT_THAT(nestedSizes, ElementsAre(0u, 0u));
  EXPECT_EQ(launcher.started.size(), 1u);
}

TEST_F(BatchTest, ACancelStopsThatProjectAndSkipsTheRest) {
  ConvertorDelivers();
  // The second project's convertor would run for ever; the user cancels it.
  launcher.onStart = [this](const Command&) {
    // The launcher has already recorded the program when onStart is called, so the size is 1
    // during the first project and 2 during the second.
    if (launcher.started.size() == 1) {
      files.files[Own("out.tmp")] = "converted";
    } else {
      // -1 stands for a program that does not end by itself, so it takes the cancel to get the
      // batch past this project.
      launcher.waitsUntilEnd = -1;
    }
  };
  // The press comes from inside a wait, as it would from the progress window, while the second
  // convertor is still running.
  ui.onWait = [this] { ui.cancelRequested = true; };

  const std::vector<ProjectOutcome> outcomes = batch.Run(
      {Named("First", ToPdb()), Named("Hangs", Project("1", kSource, "/out/hangs.pdb")),
       Named("Third", Project("1", kSource, "/out/third.pdb")), Named("Fourth", External())});

  // Projects that were skipped are still reported, with their own rows and no notes, so the report
  // has one entry for each project in the list.
  ASSERT_EQ(outcomes.size(), 4u);
  EXPECT_EQ(outcomes[0].verdict, Verdict::Success);
  EXPECT_EQ(outcomes[1].verdict, Verdict::Cancelled);
  EXPECT_THAT(outcomes[1].notes, ElementsAre(CollectedNote{Kind::Message, "Conversion cancelled"}));
  EXPECT_EQ(outcomes[2].verdict, Verdict::Skipped);
  EXPECT_EQ(outcomes[3].verdict, Verdict::Skipped);
  EXPECT_THAT(outcomes[3].notes, IsEmpty());
  EXPECT_EQ(outcomes[3].project[colName], "Fourth");
  EXPECT_EQ(launcher.started.size(), 2u);
  // The cancel has to end the program itself, not merely stop waiting for it.
  EXPECT_TRUE(launcher.last->terminated);
  EXPECT_EQ(BatchSummary(outcomes), "4 projects: 1 succeeded, 0 failed, 1 cancelled, 2 skipped");
}

// The press arrives while the first convertor is starting, but its output is already made. That
// run keeps its success, and the request is still honoured before the next project, which is
// skipped and never launched.
TEST_F(BatchTest, APressTooLateForItsRunStillSkipsTheRest) {
  // The convertor has ended by the time the press is seen.
  launcher.onStart = [this](const Command&) {
    files.files[Own("out.tmp")] = "converted";
    ui.cancelRequested = true;
  };

  const std::vector<ProjectOutcome> outcomes =
      batch.Run({Named("Done", ToPdb()), Named("Next", ToPdb())});

  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].verdict, Verdict::Success);
  EXPECT_EQ(outcomes[1].verdict, Verdict::Skipped);
  EXPECT_EQ(launcher.started.size(), 1u);
}

TEST_F(BatchTest, AnEmptyListGivesAnEmptyReport) {
  EXPECT_THAT(batch.Run({}), IsEmpty());
  // Even with nothing to run, the progress note is cleared once.
  EXPECT_THAT(ui.events, ElementsAre("progress note: "));
}

TEST(ListedProjectsTest, AreTheRowsBelowTheHeaderInOrder) {
  ProjectTable table;
  table.ReplaceProjects({TProjectRow{"A"}, TProjectRow{"B"}, TProjectRow{"C"}});
  // Row 0 is the header. Its text is set so that a header wrongly taken for a project would show
  // up as "Project" in place of "A" and make the count 4.
  table.SetCell(colName, 0, "Project");
  const std::vector<TProjectRow> projects = ListedProjects(table);
  ASSERT_EQ(projects.size(), 3u);
  EXPECT_EQ(projects[0][colName], "A");
  EXPECT_EQ(projects[2][colName], "C");
}

// The verdicts are mixed on purpose, with two successes that are not neighbours, so each count has
// to come from the whole list.
TEST(BatchSummaryTest, CountsEachVerdict) {
  std::vector<ProjectOutcome> outcomes(5);
  outcomes[0].verdict = Verdict::Success;
  outcomes[1].verdict = Verdict::Failure;
  outcomes[2].verdict = Verdict::Success;
  outcomes[3].verdict = Verdict::Cancelled;
  outcomes[4].verdict = Verdict::Skipped;
  EXPECT_EQ(BatchSummary(outcomes), "5 projects: 2 succeeded, 1 failed, 1 cancelled, 1 skipped");
  // Cut down to the first outcome, a success: one project takes the singular "1 project", and
  // verdicts with a count of zero are still listed.
  outcomes.resize(1);
  EXPECT_EQ(BatchSummary(outcomes), "1 project: 1 succeeded, 0 failed, 0 cancelled, 0 skipped");
}

}  // namespace
}  // namespace testing
}  // namespace tallyo
