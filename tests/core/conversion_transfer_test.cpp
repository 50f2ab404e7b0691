// The CSV and PDB transfers: the checks before a run and the verdict after it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "conversion_fixture.h"
#include "core/errors.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One direction and one outcome of a transfer. Where delivers is false the convertor is still
// started but yields no output, so result is false and verdict is an error. The initialisers below
// are positional: three bools stand in a row, and swapping two of them would still compile.
struct VerdictCase : NamedCase {
  bool toPdb;
  bool delivers;
  bool result;
  const char* verdict;
};

class TransferVerdict : public ConversionTest, public ::testing::WithParamInterface<VerdictCase> {
 protected:
  // Both directions get the same paths, whatever their extensions, so the cases differ only in the
  // call made and the texts shown. Only the PDB direction takes the fourth argument.
  bool Run() {
    const VerdictCase& c = GetParam();
    return c.toPdb ? conversion.ConvertCsvToPdb(kSource, kDestination, kSourceIfo, "Stock")
                   : conversion.ConvertPdbToCsv(kSource, kDestination, kSourceIfo);
  }
};

// The verdict is about this run's output; a failed run leaves the output of
// an earlier one where it was.
TEST_P(TransferVerdict, JudgesByThisRunsOutputAndKeepsTheEarlierOne) {
  const VerdictCase& c = GetParam();
  // With an older file in place, the mere existence of the destination proves nothing: a verdict
  // based on it would report success in the two failing cases.
  files.files[kDestination] = "from an earlier run";
  if (c.delivers) {
    ConvertorDelivers();
  }

  EXPECT_EQ(Run(), c.result);

  // ElementsAre fixes order and number: the progress display must be gone before the verdict
  // appears, and one extra message fails the case.
  EXPECT_THAT(ui.events, ElementsAre(c.toPdb ? "progress: Exporting" : "progress: Importing",
                                     "progress hidden", c.verdict));
  // If the run had deleted the older file, the index operator would insert an empty text here,
  // which equals neither expectation, so a lost output fails too.
  EXPECT_EQ(files.files[kDestination], c.result ? "converted a,b\n" : "from an earlier run");
}

// In ToPdbFailed, for example, nothing is delivered: the call returns false, the error is the last
// event and the destination still reads "from an earlier run". The failure texts differ by
// direction, as only the CSV one names its format.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TransferVerdict,
    ::testing::Values(
        VerdictCase{"ToPdbDone", true, true, true, "information: Transfer completed to PDB"},
        VerdictCase{"ToPdbFailed", true, false, false, "error: Output file not created"},
        VerdictCase{"ToCsvDone", false, true, true, "information: Transfer completed to CSV"},
        VerdictCase{"ToCsvFailed", false, false, false, "error: CSV Output file not created"}),
    CaseName());

// What is in place before the run, and the single message expected. File and directory are
// separate flags because the convertor's path may exist and still not be a program file.
struct RefusalCase : NamedCase {
  bool sourceThere;
  bool convertorFile;
  bool convertorDirectory;
  const char* message;
};

class TransferRefusal : public ConversionTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TransferRefusal, ShowsOneMessageAndTouchesNothing) {
  const RefusalCase& c = GetParam();
  if (!c.sourceThere) {
    files.files.erase(kSource);
  }
  if (!c.convertorFile) {
    files.files.erase(Own("jconv5.exe"));
  }
  // The file entry was erased above in this case, so the path now exists only as a directory; a
  // check for bare existence would let it through.
  if (c.convertorDirectory) {
    files.directories.insert(Own("jconv5.exe"));
  }
  // Planted so that a refusal coming after the clean-up would be noticed: both files must still be
  // there at the end.
  files.files[kDestination] = "earlier output";
  files.files[kLog] = "earlier log";

  EXPECT_FALSE(conversion.ConvertCsvToPdb(kSource, kDestination, kSourceIfo, "Stock"));

  EXPECT_THAT(ui.events, ElementsAre(c.message));
  // The set-up edits the fake's containers directly and leaves no entry in this log, so an empty
  // log speaks for the command alone.
  EXPECT_THAT(files.log, IsEmpty());
  EXPECT_THAT(launcher.started, IsEmpty());
  EXPECT_TRUE(files.IsFile(kDestination));
  EXPECT_TRUE(files.IsFile(kLog));
}

// NoSourceNorConvertor fixes the order of the checks: with both missing, the message is about the
// source, and the convertor is not mentioned.
INSTANTIATE_TEST_SUITE_P(Checks, TransferRefusal,
                         ::testing::Values(RefusalCase{"NoSource", false, true, false,
                                                       "message: The source file does not exist"},
                                           RefusalCase{"NoSourceNorConvertor", false, false, false,
                                                       "message: The source file does not exist"},
                                           RefusalCase{"NoConvertor", true, false, false,
                                                       "message: Jconv5.exe not found!"},
                                           RefusalCase{"ConvertorIsADirectory", true, false, true,
                                                       "message: Jconv5.exe not found!"}),
                         CaseName());

// Deleting the destination would delete the source: refused before
// anything is deleted, created or run.
struct SameFileCase : NamedCase {
  bool toPdb;
  const char* destination;
  // True when the destination's text differs from the source's, so that comparing strings would
  // miss the clash; the test then registers the pair with the fake as one file. False leaves the
  // equal spelling to be noticed without that help.
  bool anotherNameOfTheSource;
};

class SameFileTransfer : public ConversionTest,
                         public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(SameFileTransfer, IsRefusedBeforeAnythingIsTouched) {
  const SameFileCase& c = GetParam();
  if (c.anotherNameOfTheSource) {
    files.sameFiles.insert({kSource, c.destination});
  }
  files.files[kLog] = "earlier log";
  // The convertor would succeed if it were started, so the false result below can only come from
  // the refusal, not from a run without output.
  ConvertorDelivers();

  EXPECT_FALSE(c.toPdb ? conversion.ConvertCsvToPdb(kSource, c.destination, kSourceIfo, "Stock")
                       : conversion.ConvertPdbToCsv(kSource, c.destination, kSourceIfo));

  EXPECT_THAT(ui.events, ElementsAre("message: The source and the destination are the same file"));
  EXPECT_THAT(files.log, IsEmpty());
  EXPECT_THAT(launcher.started, IsEmpty());
  EXPECT_EQ(files.files[kSource], "a,b\n");
}

// The spelling /new/../data/stock.csv leads back to /data/stock.csv once the dots are resolved,
// while /out/stock.pdb has nothing in common with the source's path and is the same file only
// because the fake says so.
INSTANTIATE_TEST_SUITE_P(
    Names, SameFileTransfer,
    ::testing::Values(SameFileCase{"ToPdbSameName", true, "/data/stock.csv", false},
                      SameFileCase{"ToCsvSameName", false, "/data/stock.csv", false},
                      SameFileCase{"ToPdbAnotherName", true, "/out/stock.pdb", true},
                      SameFileCase{"ToCsvSpelledAnotherWay", false, "/new/../data/stock.csv",
                                   true}),
    CaseName());

// Files the run reads or clears are never its output: refused before
// anything is deleted, created or run, with a sentence that names the file.
struct OwnFileCase : NamedCase {
  bool toPdb;
  const char* source;
  const char* destination;
  // Describes the source when toPdb is set and the destination otherwise, which is why the first
  // two messages word the clash differently.
  const char* ifo;
  const char* message;
};

class OwnFileTransfer : public ConversionTest, public ::testing::WithParamInterface<OwnFileCase> {};

TEST_P(OwnFileTransfer, IsRefusedBeforeAnythingIsTouched) {
  const OwnFileCase& c = GetParam();
  // The order of these two writes shows in DestinationsIfoIsTheSource, where both paths are
  // /data/stock.ifo and the file ends up holding "fields". Only the presence of the files matters,
  // as their contents are not compared.
  files.files[c.source] = "the user's file";
  files.files[c.ifo] = "fields";
  ConvertorDelivers();

  EXPECT_FALSE(c.toPdb ? conversion.ConvertCsvToPdb(c.source, c.destination, c.ifo, "Stock")
                       : conversion.ConvertPdbToCsv(c.source, c.destination, c.ifo));

  // The explicit std::string is needed because two C strings cannot be joined with +.
  EXPECT_THAT(ui.events, ElementsAre(std::string("message: ") + c.message));
  EXPECT_THAT(files.log, IsEmpty());
  EXPECT_THAT(launcher.started, IsEmpty());
}

// In the staging cases the clash is with ifo.tmp or input.tmp alone; the field description merely
// carries the same base name with the extension .ifo.
INSTANTIATE_TEST_SUITE_P(
    Files, OwnFileTransfer,
    ::testing::Values(
        OwnFileCase{"DestinationIsTheSourcesIfo", true, "/data/stock.csv", "/data/stock.ifo",
                    "/data/stock.ifo",
                    "The destination /data/stock.ifo is the field description of the source"},
        OwnFileCase{"DestinationsIfoIsTheSource", false, "/data/stock.ifo", "/data/stock.csv",
                    "/data/stock.ifo",
                    "The field description of the destination, /data/stock.ifo, is the source"},
        OwnFileCase{"SourceIsAStagingFile", true, "/opt/tallyo app/ifo.tmp", "/out/stock.pdb",
                    "/opt/tallyo app/ifo.ifo",
                    "The source /opt/tallyo app/ifo.tmp is one of Tallyo's staging files"},
        OwnFileCase{"DestinationIsAStagingFile", false, "/data/stock.csv",
                    "/opt/tallyo app/input.tmp", "/opt/tallyo app/input.ifo",
                    "The destination /opt/tallyo app/input.tmp is one of Tallyo's staging files"}),
    CaseName());

// A destination that another project of the list owns is asked about before
// anything is deleted, created or run; No ends the run there.
struct OthersFileCase : NamedCase {
  const char* destination;
  // The reply the fake gives if asked. It is false in the two cases without a question, so an
  // unexpected question would stop the run and be noticed.
  bool answerYes;
  const char* question;  // "" when none is asked
};

class OthersFileTransfer : public ConversionTest,
                           public ::testing::WithParamInterface<OthersFileCase> {};

TEST_P(OthersFileTransfer, IsAskedAboutAndKeptUnlessTheAnswerIsYes) {
  const OthersFileCase& c = GetParam();
  // Every destination of the cases except /out/new.pdb exists beforehand, and each file's text
  // names its own path, so a kept file can be told from a replaced one.
  for (const char* path :
       {"/out/stock.pdb", "/out/old.csv", "/out/old.ifo", "/data/other.pdb", "/out/mine.pdb"}) {
    files.files[path] = std::string("was ") + path;
  }
  ConvertorDelivers();
  ui.answerYes = c.answerYes;
  const TProjectRow running = Project("1", kSource, c.destination);
  // No field description is given in this row; the expected question about /out/old.ifo requires
  // it to be derived from the destination /out/old.csv.
  TProjectRow old = Project("2", "/data/other.pdb", "/out/old.csv");
  old[colName] = "Old addresses";
  TProjectRow external = Project("3", "/in.csv", "/out/stock.pdb", "/tools/x.sh");
  external[colName] = "Tool";
  // The running project stands in the list among the others, so its own row must not count as
  // another owner: /out/mine.pdb is replaced without a question.
  const std::vector<TProjectRow> list = {old, running, external};

  conversion.ConvertProject(running, "Stock", WalkOf(list));

  const bool asked = *c.question != '\0';
  // AnsweredYes gives asked and runs both true, hence one start; AnotherProjectsSource gives asked
  // true and runs false, hence none and the old content.
  const bool runs = !asked || c.answerYes;
  if (asked) {
    // Must stop the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events.front(), std::string("question: ") + c.question + " Replace it?");
  }
  EXPECT_EQ(launcher.started.size(), runs ? 1u : 0u);
  EXPECT_EQ(files.files[c.destination],
            runs ? "converted a,b\n" : std::string("was ") + c.destination);
  // After a refusal the question is the only event; a run adds its progress and verdict, so the
  // count is limited to this branch.
  if (!runs) {
    EXPECT_EQ(ui.events.size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Owners, OthersFileTransfer,
    ::testing::Values(
        OthersFileCase{"AnotherProjectsDestination", "/out/old.csv", false,
                       "/out/old.csv is the destination of the project \"Old addresses\"."},
        OthersFileCase{"AnotherProjectsFieldDescription", "/out/old.ifo", false,
                       "/out/old.ifo is the field description of the project \"Old addresses\"."},
        OthersFileCase{"AnotherProjectsSource", "/data/other.pdb", false,
                       "/data/other.pdb is the source of the project \"Old addresses\"."},
        OthersFileCase{"AnExternalProjectsArgument", "/out/stock.pdb", false,
                       "/out/stock.pdb is the destination of the project \"Tool\"."},
        OthersFileCase{"AnsweredYes", "/out/old.csv", true,
                       "/out/old.csv is the destination of the project \"Old addresses\"."},
        OthersFileCase{"ItsOwnEarlierOutput", "/out/mine.pdb", false, ""},
        OthersFileCase{"NotThereYet", "/out/new.pdb", false, ""}),
    CaseName());

TEST_F(ConversionTest, CreatesAMissingDestinationDirectoryAfterSayingSo) {
  const std::string destination = "/new/out/stock.pdb";
  // Starts as true so that the test also fails if the callback never runs. The callback samples
  // the directory while the message is showing, which proves that the creation comes afterwards.
  bool directoryAtMessage = true;
  ui.onMessage = [&] { directoryAtMessage = files.IsDirectory("/new/out/"); };
  ConvertorDelivers();

  EXPECT_TRUE(conversion.ConvertCsvToPdb(kSource, destination, kSourceIfo, "Stock"));

  EXPECT_FALSE(directoryAtMessage);
  EXPECT_TRUE(files.IsDirectory("/new/out/"));
  EXPECT_THAT(ui.events,
              ElementsAre("message: Destination directory Had to be created", "progress: Exporting",
                          "progress hidden", "information: Transfer completed to PDB"));
  EXPECT_EQ(files.files[destination], "converted a,b\n");
}

class BareDestination : public ConversionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BareDestination, EndsTheCommandBeforeAnythingIsDeletedOrRun) {
  // Relative names, where a destination without a directory would place the output and its log if
  // the command went on.
  files.files["stock.pdb"] = "earlier output";
  files.files["jconv5.err"] = "earlier log";

  // ADD_FAILURE is reached only when nothing is thrown. An exception of another type is not caught
  // here and fails the test through the framework.
  try {
    conversion.ConvertCsvToPdb(kSource, GetParam(), kSourceIfo, "Stock");
    ADD_FAILURE() << "a destination without a directory was accepted";
  } catch (const TallyoError& error) {
    EXPECT_STREQ(error.what(), "Unable to create directory");
  }

  EXPECT_THAT(ui.events, ElementsAre("message: Destination directory Had to be created"));
  EXPECT_THAT(files.log, IsEmpty());
  EXPECT_THAT(launcher.started, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Names, BareDestination, ::testing::Values("stock.pdb", ""),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so neither
                           // "stock.pdb" nor the empty text can serve as its own name.
                           return std::string(*info.param != '\0' ? "FileNameOnly" : "Empty");
                         });

// A log found after the run counts as a failure, so one left by an earlier run would condemn a
// good output unless it is removed before the convertor starts.
TEST_F(ConversionTest, ClearsAStaleLogBeforeTheRun) {
  files.files[kLog] = "earlier log";
  bool logAtStart = true;
  launcher.onStart = [&](const Command&) {
    logAtStart = files.IsFile(kLog);
    // The callback delivers the output itself, under the staging name the transfer collects it
    // from; without it the call would return false.
    files.files[Own("out.tmp")] = "pdb";
  };

  EXPECT_TRUE(conversion.ConvertCsvToPdb(kSource, kDestination, kSourceIfo, "Stock"));

  EXPECT_FALSE(logAtStart);
  EXPECT_THAT(ui.events, ElementsAre("progress: Exporting", "progress hidden",
                                     "information: Transfer completed to PDB"));
}

// The report comes after the progress display is hidden and before the verdict. The log itself
// stays on disk unchanged.
TEST_F(ConversionTest, ALogAfterTheRunIsShownAndCostsTheOutput) {
  ConvertorLeavesLog("line 3: too many fields\r\n");

  EXPECT_FALSE(conversion.ConvertPdbToCsv(kSource, kDestination, kSourceIfo));

  EXPECT_THAT(ui.events, ElementsAre("progress: Importing", "progress hidden",
                                     "error report: line 3: too many fields\r\n",
                                     "error: CSV Output file not created"));
  EXPECT_FALSE(files.IsFile(kDestination));
  EXPECT_EQ(files.files[kLog], "line 3: too many fields\r\n");
}

TEST_F(ConversionTest, ALogThatCannotBeOpenedEndsTheCommand) {
  ConvertorLeavesLog("busy");
  // The log exists but cannot be opened, which must not pass for a run without errors. The
  // exception replaces the verdict, and the progress display is already hidden when it is thrown.
  files.unreadable.insert(kLog);

  try {
    conversion.ConvertCsvToPdb(kSource, kDestination, kSourceIfo, "Stock");
    ADD_FAILURE() << "an unreadable log was passed over";
  } catch (const FileOpenError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open file /out/jconv5.err");
  }
  EXPECT_THAT(ui.events, ElementsAre("progress: Exporting", "progress hidden"));
}

}  // namespace
}  // namespace tallyo::testing
