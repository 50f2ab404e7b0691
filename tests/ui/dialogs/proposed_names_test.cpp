// After Browse for the source, the two conversion dialogs propose what the
// user has not filled in yet, and the destination's chooser opens beside the
// source.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "support/named_cases.h"
#include "support/qt_controls.h"
#include "ui/comma1/TDlgNewCsvToPdb.h"
#include "ui/dialogs/chooser_script.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"

namespace tallyo::testing {
namespace {

// One dialog described by the names of its controls, so that the same tests run in both
// directions. The two rows mirror each other: the source controls of one are the destination
// controls of the other.
struct ProposalCase : NamedCase {
  bool csvToPdb;  // which dialog
  const char* sourceButton;
  const char* destinationButton;
  const char* sourceField;
  const char* destinationField;
  const char* source;  // the file chosen for the source
  // The source's folder and base name with the other format's extension. An upper-case extension
  // is replaced too: Stock.PDB gives Stock.csv.
  const char* proposed;
};

// clang-format off
const ProposalCase kCases[] = {
    {{"CsvToPdb"}, true, "BtnChooseCSV", "BtnChoosePDB", "EditCSV", "EditPDB",
     "/home/ann/lists/Stock Take.csv", "/home/ann/lists/Stock Take.pdb"},
    {{"PdbToCsv"}, false, "BtnChoosePDB", "BtnChooseCSV", "EditPDB", "EditCSV",
     "/home/ann/palm/Stock.PDB", "/home/ann/palm/Stock.csv"},
};
// clang-format on

class ProposedNamesTest : public ::testing::TestWithParam<ProposalCase> {
 protected:
  // GoogleTest sets the parameter before it builds the fixture, so GetParam() can already be used
  // in the constructor.
  ProposedNamesTest() {
    if (GetParam().csvToPdb) {
      dialog = std::make_unique<TDlgNewCsvToPdb>();
    } else {
      dialog = std::make_unique<TDlgNewPdbToCsv>();
    }
    dialog->show();
  }
  QLineEdit* Field(const char* name) const { return ControlOf<QLineEdit>(*dialog, name); }
  void Click(const char* name) {
    QTest::mouseClick(ControlOf<QPushButton>(*dialog, name), Qt::LeftButton);
  }
  // The answer has to be queued before the click, since the chooser is asked while the click is
  // handled.
  void ChooseSource() {
    script.answers.push_back(FileChooser::Choice{GetParam().source, QString()});
    Click(GetParam().sourceButton);
  }

  // Declared before the dialog, so it is there when the dialog is built and is destroyed after it.
  ChooserScript script;
  std::unique_ptr<FormDialog> dialog;
};

TEST_P(ProposedNamesTest, AnEmptyDestinationGetsTheFileBesideTheSource) {
  const ProposalCase& c = GetParam();
  ChooseSource();
  EXPECT_EQ(Field(c.sourceField)->text(), c.source);
  EXPECT_EQ(Field(c.destinationField)->text(), c.proposed);
}

TEST_P(ProposedNamesTest, AChosenDestinationIsKept) {
  const ProposalCase& c = GetParam();
  // The destination is chosen first, so its field is no longer empty when the source arrives and
  // no proposal may replace it.
  script.answers.push_back(FileChooser::Choice{"/elsewhere/mine.out", QString()});
  Click(c.destinationButton);
  ChooseSource();
  EXPECT_EQ(Field(c.destinationField)->text(), "/elsewhere/mine.out");
}

TEST_P(ProposedNamesTest, ACancelledSourceChooserProposesNothing) {
  const ProposalCase& c = GetParam();
  // Compared with what the field held before, so the test does not depend on how the dialog fills
  // it at the start.
  const QString before = Field(c.destinationField)->text();
  Click(c.sourceButton);  // the script has no answer: cancelled
  EXPECT_EQ(Field(c.destinationField)->text(), before);
  Click(c.destinationButton);
  // A cancelled chooser is recorded too: request 0 is the source's, request 1 the destination's.
  // With no source chosen, the second names no folder.
  ASSERT_EQ(script.requests.size(), 2u);
  EXPECT_TRUE(script.requests[1].folder.isEmpty());
}

TEST_P(ProposedNamesTest, TheDestinationChooserStartsInTheSourcesFolder) {
  const ProposalCase& c = GetParam();
  // A destination chosen earlier elsewhere is remembered, but after a new
  // source the chooser opens beside the source.
  script.answers.push_back(FileChooser::Choice{"/elsewhere/mine.out", QString()});
  Click(c.destinationButton);
  ChooseSource();
  // No answer is left, so this chooser is cancelled; it serves only to record request 2, after the
  // destination's and the source's.
  Click(c.destinationButton);
  ASSERT_EQ(script.requests.size(), 3u);
  // section() with 0 to -2 drops the last part of the path: /home/ann/palm/Stock.PDB gives
  // /home/ann/palm.
  EXPECT_EQ(script.requests[2].folder, QString(c.source).section(QLatin1Char('/'), 0, -2));
  EXPECT_EQ(script.requests[2].fileName, "/elsewhere/mine.out");
  // Once a destination is confirmed, the chooser remembers it again.
  script.answers.push_back(FileChooser::Choice{"/other/place.out", QString()});
  // The first click takes the queued answer as request 3. The second finds none and records
  // request 4, which must carry the new file and no folder, as the source's folder no longer takes
  // precedence.
  Click(c.destinationButton);
  Click(c.destinationButton);
  ASSERT_EQ(script.requests.size(), 5u);
  EXPECT_EQ(script.requests[4].fileName, "/other/place.out");
  EXPECT_TRUE(script.requests[4].folder.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ProposedNamesTest, ::testing::ValuesIn(kCases), CaseName());

struct ExistingFilesCase : NamedCase {
  bool csvToPdb;
  const char* source;                 // in the folder
  // The source is listed as well, because the files are really created on disk and the proposal
  // depends on what lies beside the source.
  std::vector<const char*> existing;  // files in the folder
  const char* proposed;
};

class ProposalBesideExistingFiles : public ::testing::TestWithParam<ExistingFilesCase> {};

TEST_P(ProposalBesideExistingFiles, NamesTheFirstFreeFile) {
  const ExistingFilesCase& c = GetParam();
  // A new empty folder for each case, removed with its contents when the test ends, so no case
  // sees another's files.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const char* name : c.existing) {
    // Opening for writing creates an empty file, which is enough: only the name matters. The file
    // is closed at the end of each pass.
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  std::unique_ptr<FormDialog> dialog;
  if (c.csvToPdb) {
    dialog = std::make_unique<TDlgNewCsvToPdb>();
  } else {
    dialog = std::make_unique<TDlgNewPdbToCsv>();
  }
  ChooserScript script;
  script.answers.push_back(FileChooser::Choice{folder.filePath(c.source), QString()});
  QTest::mouseClick(ControlOf<QPushButton>(*dialog, c.csvToPdb ? "BtnChooseCSV" : "BtnChoosePDB"),
                    Qt::LeftButton);
  // A CSV name counts as taken if either its .csv or its .ifo exists. In EarlierCopies, novels and
  // (2) are taken by .csv files and (3) by an .ifo, which leaves (4). For a database only the .pdb
  // counts, so stock.ifo does not stand in the way of stock.pdb.
  EXPECT_EQ(ControlOf<QLineEdit>(*dialog, c.csvToPdb ? "EditPDB" : "EditCSV")->text(),
            folder.filePath(c.proposed));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Dialogs, ProposalBesideExistingFiles, ::testing::Values(
    ExistingFilesCase{{"TheSourcesOwnCsv"}, false, "novels.pdb", {"novels.pdb", "novels.csv"},
                      "novels (2).csv"},
    ExistingFilesCase{{"AFieldDescriptionOfThatName"}, false, "novels.pdb",
                      {"novels.pdb", "novels.ifo"}, "novels (2).csv"},
    ExistingFilesCase{{"EarlierCopies"}, false, "novels.pdb",
                      {"novels.pdb", "novels.csv", "novels (2).csv", "novels (3).ifo"},
                      "novels (4).csv"},
    ExistingFilesCase{{"AnEarlierDatabase"}, true, "stock.csv", {"stock.csv", "stock.pdb"},
                      "stock (2).pdb"},
    ExistingFilesCase{{"NothingInTheWay"}, true, "stock.csv", {"stock.csv", "stock.ifo"},
                      "stock.pdb"}),
    CaseName());
// clang-format on

TEST(ProposedPalmNameTest, AnEmptyPalmNameGetsTheCutBaseName) {
  ChooserScript script;
  TDlgNewCsvToPdb dialog;
  script.answers.push_back(FileChooser::Choice{"/lists/A very long list of stock.csv", QString()});
  QTest::mouseClick(ControlOf<QPushButton>(dialog, "BtnChooseCSV"), Qt::LeftButton);
  // The base name has 25 characters and is cut to its first 20; the space at the cut is kept.
  EXPECT_EQ(ControlOf<QLineEdit>(dialog, "EditPalmName")->text(), "A very long list of ");
}

TEST(ProposedPalmNameTest, ATypedPalmNameIsKept) {
  ChooserScript script;
  TDlgNewCsvToPdb dialog;
  // Set before the source is chosen, so the proposal meets a field that is already filled.
  ControlOf<QLineEdit>(dialog, "EditPalmName")->setText("Mine");
  script.answers.push_back(FileChooser::Choice{"/lists/stock.csv", QString()});
  QTest::mouseClick(ControlOf<QPushButton>(dialog, "BtnChooseCSV"), Qt::LeftButton);
  EXPECT_EQ(ControlOf<QLineEdit>(dialog, "EditPalmName")->text(), "Mine");
}

}  // namespace
}  // namespace tallyo::testing
