// The file chooser: what it remembers between uses, and Qt's own dialog adding
// the default extension to a typed name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/named_cases.h"
#include "support/qt_controls.h"
#include "ui/comma1/TDlgNewCsvToPdb.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"
#include "ui/file_chooser.h"
#include "ui/local_text.h"
#include "ui/message_boxes.h"

namespace tallyo::testing {
namespace {

using Choice = FileChooser::Choice;

TEST(FileChooserTest, OpensWithTheLastConfirmedChoiceAndIgnoresCancelledOnes) {
  std::vector<std::optional<Choice>> answers = {Choice{"/a/first.exe", "exe (*.exe)"}, std::nullopt,
                                                Choice{"/b/second.bat", "bat (*.bat)"},
                                                std::nullopt, std::nullopt};
  std::vector<FileChooser::Request> shown;
  // The hook is set on the class, not on one chooser, and it captures this test's locals by
  // reference. It is therefore taken out again as soon as the last Execute has returned.
  FileChooser::SetAnswerForTests([&](const FileChooser::Request& request) {
    // The request is stored before its answer is given, so shown[i] holds what the chooser
    // remembered before use i.
    shown.push_back(request);
    auto answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  });
  FileChooser chooser(FileChooser::Kind::Open, {"exe (*.exe)", "bat (*.bat)"});
  // A braced list is evaluated from left to right, so the five calls take the five answers in
  // order.
  const std::vector<bool> confirmed = {chooser.Execute(nullptr), chooser.Execute(nullptr),
                                       chooser.Execute(nullptr), chooser.Execute(nullptr),
                                       chooser.Execute(nullptr)};
  FileChooser::SetAnswerForTests({});

  EXPECT_EQ(confirmed, (std::vector<bool>{true, false, true, false, false}));
  // Stops the test here on a wrong count, since the loop below indexes both lists by the size of
  // this one.
  ASSERT_EQ(shown.size(), 5u);
  // Use 0 has no name yet and starts on the first filter. Use 1 opens with first.exe and is
  // cancelled, so use 2 opens with first.exe again. Use 2 confirms second.bat, which uses 3 and 4
  // then show.
  const std::vector<std::pair<QString, QString>> expected = {{"", "exe (*.exe)"},
                                                             {"/a/first.exe", "exe (*.exe)"},
                                                             {"/a/first.exe", "exe (*.exe)"},
                                                             {"/b/second.bat", "bat (*.bat)"},
                                                             {"/b/second.bat", "bat (*.bat)"}};
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].fileName, expected[i].first) << i;
    EXPECT_EQ(shown[i].selectedFilter, expected[i].second) << i;
  }
  EXPECT_EQ(chooser.FileName(), "/b/second.bat");
  EXPECT_EQ(chooser.SelectedFilter(), "bat (*.bat)");
}

// The filter "nonsense" is not in the chooser's list. The file name is still taken and Execute
// still reports success; the unknown filter alone is dropped.
TEST(FileChooserTest, AnAnswerWithAnUnknownFilterKeepsTheSelectedEntry) {
  FileChooser::SetAnswerForTests([](const FileChooser::Request&) {
    return Choice{"/x/y.pdb", "nonsense"};
  });
  FileChooser chooser(FileChooser::Kind::Save, {"PDB (*.pdb)"}, "PDB");
  EXPECT_TRUE(chooser.Execute(nullptr));
  FileChooser::SetAnswerForTests({});
  EXPECT_EQ(chooser.SelectedFilter(), "PDB (*.pdb)");
  EXPECT_EQ(chooser.FileName(), "/x/y.pdb");
}

// Waits for Qt's file dialog to be the active modal window, types `name` into
// its file name field and confirms it with Enter.
void TypeIntoFileDialog(const QString& name, bool* found) {
  // Allocated on the heap because this function returns before the dialog opens. The timer has to
  // outlive the call and deletes itself once it has found the dialog.
  auto* poll = new QTimer;
  poll->setInterval(10);
  // The captures are copies, but found still points at the caller's variable, which must stay
  // alive until the dialog has closed.
  QObject::connect(poll, &QTimer::timeout, [poll, name, found] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // No modal window yet, or one that is no QFileDialog: the next tick, 10 ms later, looks again.
    if (dialog == nullptr) {
      return;
    }
    // Stopped before typing, so that no further tick handles the same dialog. The timer is deleted
    // later rather than at once because this code runs inside its own signal.
    poll->stop();
    poll->deleteLater();
    // The object name of the field in Qt's own dialog, which is why the fixtures below switch the
    // native dialog off.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    *found = edit != nullptr;
    // Rejecting ends the dialog's event loop, so the caller gets control back and fails on found
    // instead of waiting.
    if (edit == nullptr) {
      dialog->reject();
      return;
    }
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
    // If Enter did not close the dialog, it is rejected here, so that the blocked browse handler
    // can return.
    if (dialog->isVisible()) {
      dialog->reject();
    }
  });
  poll->start();
}

struct SuffixCase : NamedCase {
  bool csvToPdb;  // which dialog's save chooser
  const char* expectedName;
};

class DefaultSuffixTest : public ::testing::TestWithParam<SuffixCase> {
 protected:
  void SetUp() override { FileChooser::SetUseNativeDialog(false); }
  // Runs even when an ASSERT has left the test early, so neither the dialog setting nor an answer
  // that refers to the test's dead locals reaches the next test.
  void TearDown() override {
    FileChooser::SetUseNativeDialog(true);
    FileChooser::SetAnswerForTests({});
  }
};

TEST_P(DefaultSuffixTest, QtsDialogAddsTheDefaultExtensionToATypedName) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A first, scripted choice puts the chooser in the temporary directory.
  const QString seed = QDir::toNativeSeparators(dir.filePath("seed.txt"));
  FileChooser::SetAnswerForTests([&](const FileChooser::Request&) { return Choice{seed, ""}; });
  TDlgNewCsvToPdb csvToPdb;
  TDlgNewPdbToCsv pdbToCsv;
  // Bound by reference, so that the scripted choice below changes the very chooser that the browse
  // handler uses afterwards.
  FileChooser& chooser = GetParam().csvToPdb ? csvToPdb.SaveDialog1() : pdbToCsv.SaveDialog1();
  ASSERT_TRUE(chooser.Execute(nullptr));
  // With the script gone, the next use opens Qt's real dialog, now in the folder of seed.txt.
  FileChooser::SetAnswerForTests({});

  bool found = false;
  // Started before the browse handler is called, because the handler does not return until the
  // dialog is closed. The typing happens from the timer within the dialog's event loop.
  TypeIntoFileDialog(QStringLiteral("report"), &found);
  QLineEdit* target = GetParam().csvToPdb ? ControlOf<QLineEdit>(csvToPdb, "EditPDB")
                                          : ControlOf<QLineEdit>(pdbToCsv, "EditCSV");
  if (GetParam().csvToPdb) {
    csvToPdb.BtnChoosePDBClick();
  } else {
    pdbToCsv.BtnChooseCSVClick();
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(target->text(),
            QDir::toNativeSeparators(dir.filePath(QString::fromLatin1(GetParam().expectedName))));
}

// Qt's own dialogs, which a test can drive.
class QtsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { FileChooser::SetUseNativeDialog(false); }
  void TearDown() override {
    FileChooser::SetUseNativeDialog(true);
    FileChooser::SetAnswerForTests({});
  }
};

// After a source is chosen, Qt's save dialog opens in the source's folder,
// although the chooser remembers a file in another one.
TEST_F(QtsDialogTest, TheSaveDialogStartsInTheSourcesFolder) {
  QTemporaryDir sourceDir;
  QTemporaryDir elsewhere;
  ASSERT_TRUE(sourceDir.isValid() && elsewhere.isValid());
  // Answers in order of use: the target in the other folder first, then the source, so the save
  // chooser already remembers old.PDB when the source is picked.
  std::vector<QString> answers{QDir::toNativeSeparators(elsewhere.filePath("old.PDB")),
                               QDir::toNativeSeparators(sourceDir.filePath("stock.csv"))};
  FileChooser::SetAnswerForTests([&](const FileChooser::Request&) {
    const QString answer = answers.front();
    answers.erase(answers.begin());
    return Choice{answer, ""};
  });
  TDlgNewCsvToPdb dialog;
  dialog.BtnChoosePDBClick();
  dialog.BtnChooseCSVClick();
  FileChooser::SetAnswerForTests({});

  bool found = false;
  TypeIntoFileDialog(QStringLiteral("report"), &found);
  dialog.BtnChoosePDBClick();
  EXPECT_TRUE(found);
  // A bare name is resolved against the folder the dialog shows, so the resulting path tells where
  // it opened. The folder of old.PDB would give a different path.
  EXPECT_EQ(ControlOf<QLineEdit>(dialog, "EditPDB")->text(),
            QDir::toNativeSeparators(sourceDir.filePath("report.PDB")));
}

INSTANTIATE_TEST_SUITE_P(SaveChoosers, DefaultSuffixTest,
                         ::testing::Values(SuffixCase{"CsvToPdb", true, "report.PDB"},
                                           SuffixCase{"PdbToCsv", false, "report.csv"}),
                         CaseName());

// A file chosen in a folder whose name the system's code page may lack
// (Cyrillic beside Windows-1252): the project keeps a name that the list's
// 8-bit text holds and that leads to that very file, never one with '?'.
TEST(FileChooserTest, AFileInAFolderNamedOutsideTheCodePageIsKeptUnderANameThatLeadsToIt) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString folder = root.path() + QStringLiteral("/\u0416\u0434\u0430\u043d\u043e\u0432");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString chosen = QDir::toNativeSeparators(folder + QStringLiteral("/stock.csv"));
  QFile file(chosen);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Name\r\n");
  file.close();
  // The platform's real lookup is used here, so the file has to exist on disk before the choice is
  // made.
  FileChooser::SetShortFormFinder(platform::AnsiShortFormOf);
  FileChooser::SetAnswerForTests([&](const FileChooser::Request&) {
    return Choice{chosen, "csv (*.csv)"};
  });
  FileChooser chooser(FileChooser::Kind::Open, {"csv (*.csv)"});
  QLineEdit field;
  const bool taken = chooser.ExecuteInto(&field);
  // Both hooks are removed before the first ASSERT, so a failure cannot leave them to later tests.
  FileChooser::SetAnswerForTests({});
  FileChooser::SetShortFormFinder({});

  ASSERT_TRUE(taken);
  const std::string kept = LocalBytes(field.text());
  // A conversion to 8-bit text puts '?' where it lacks a character, so one in the kept name would
  // mean that a letter was lost.
  EXPECT_EQ(kept.find('?'), std::string::npos) << kept;
  // Converting the bytes back must give the field's text again, which shows that the name survives
  // being stored as 8-bit text.
  EXPECT_EQ(LocalText(kept), field.text());
  // One file under both names: what is written under the kept name is read
  // under the chosen one.
  QFile keptFile(field.text());
  // Append keeps the header already written, and without the Text flag the line ends stay as they
  // are, so the final comparison is byte for byte.
  ASSERT_TRUE(keptFile.open(QIODevice::Append));
  keptFile.write("Bolt\r\n");
  keptFile.close();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("Name\r\nBolt\r\n"));
}

// Where the system gives no short form, such a choice is refused with a
// message and the field keeps its text.
TEST(FileChooserTest, ANameTheCodePageLacksWithoutAShortFormIsRefused) {
  const QString chosen = QStringLiteral("C:\\\u0416\u0434\u0430\u043d\u043e\u0432\\stock.csv");
  // Converts the name to 8-bit text and back. If it survives, as with a UTF-8 locale, there is
  // nothing to refuse and the test is skipped.
  if (LocalText(LocalBytes(chosen)) == chosen) {
    GTEST_SKIP() << "this system's 8-bit text holds every name";
  }
  std::vector<std::string> boxes;
  SetMessageBoxRecorder(
      [&](const MessageBoxContent& box) { boxes.push_back(box.text.toStdString()); });
  // Plays a system that has no short form to offer, so the outcome does not depend on the disk or
  // its settings.
  FileChooser::SetShortFormFinder([](const std::string&) { return std::string(); });
  FileChooser::SetAnswerForTests([&](const FileChooser::Request&) {
    return Choice{chosen, "csv (*.csv)"};
  });
  FileChooser chooser(FileChooser::Kind::Open, {"csv (*.csv)"});
  // Starts with an earlier name, so that a refusal which cleared or overwrote the field would
  // show.
  QLineEdit field(QStringLiteral("C:\\kept.csv"));
  const bool taken = chooser.ExecuteInto(&field);
  FileChooser::SetAnswerForTests({});
  FileChooser::SetShortFormFinder({});
  SetMessageBoxRecorder({});

  EXPECT_FALSE(taken);
  EXPECT_EQ(field.text(), QStringLiteral("C:\\kept.csv"));
  // Comparing the whole list also checks that one box appeared and no second one followed.
  EXPECT_EQ(boxes, std::vector<std::string>{
                       "The chosen file name holds characters that the system's code page lacks, "
                       "and the system gives no short form of it, which a project cannot keep"});
}

}  // namespace
}  // namespace tallyo::testing
