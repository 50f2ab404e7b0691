// The Batch Report: one line per project with its verdict, and the clicked
// project's messages and log.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include <vector>

#include "core/batch.h"
#include "ui/batch_report/BatchReportWindow.h"

namespace tallyo::testing {
namespace {

using Kind = CollectedNote::Kind;

// Fills in just the name column of the project; the other columns keep the values a new
// ProjectOutcome gives them.
ProjectOutcome Outcome(const char* name, Verdict verdict, std::vector<CollectedNote> notes) {
  ProjectOutcome outcome;
  outcome.project[colName] = name;
  outcome.verdict = verdict;
  outcome.notes = std::move(notes);
  return outcome;
}

class BatchReportTest : public ::testing::Test {
 protected:
  // One project for each of the four verdicts, so every count in the summary is 1. "Addresses" has
  // its ErrorReport note between two others, which lets a test see that it is taken out of the
  // messages while the rest keep their order.
  BatchReportWindow window{{
      Outcome("Stock", Verdict::Success, {{Kind::Information, "Transfer completed to PDB"}}),
      Outcome("Addresses", Verdict::Failure,
              {{Kind::Message, "Destination directory Had to be created"},
               {Kind::ErrorReport, "line 1: bad date\r\nline 2: too long\r"},
               {Kind::Error, "CSV Output file not created"}}),
      Outcome("Tool", Verdict::Cancelled, {{Kind::Message, "Conversion cancelled"}}),
      Outcome("Last", Verdict::Skipped, {}),
  }};

  // A fatal ASSERT needs a function that returns void, so a missing child is reported here with
  // its name as a non-fatal failure.
  template <typename T>
  T* Find(const char* name) {
    T* child = window.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  void Click(int row) {
    QTableWidget* table = Find<QTableWidget>("Projects");
    // The row has to be in view before the click, since visualItemRect gives its place in the
    // viewport's coordinates, which is also why the viewport and not the table gets the click.
    table->scrollToItem(table->item(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(row, 1)).center());
  }
};

TEST_F(BatchReportTest, ListsEveryProjectWithItsVerdict) {
  EXPECT_EQ(window.windowTitle(), "Batch Report");
  EXPECT_EQ(Find<QLabel>("Summary")->text(),
            "4 projects: 1 succeeded, 1 failed, 1 cancelled, 1 skipped");
  QTableWidget* table = Find<QTableWidget>("Projects");
  // Fatal on purpose: with fewer rows, item() in the loop below would return null and be
  // dereferenced.
  ASSERT_EQ(table->rowCount(), 4);
  const char* const expected[][2] = {
      {"Stock", "success"}, {"Addresses", "failure"}, {"Tool", "cancelled"}, {"Last", "skipped"}};
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(table->item(row, 0)->text(), expected[row][0]);
    EXPECT_EQ(table->item(row, 1)->text(), expected[row][1]);
  }
  EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(BatchReportTest, AClickShowsThatProjectsMessagesAndLog) {
  window.show();
  auto* messages = Find<QPlainTextEdit>("Messages");
  auto* log = Find<QPlainTextEdit>("Log");
  // The first project is shown from the start.
  EXPECT_EQ(messages->toPlainText(), "Information: Transfer completed to PDB");
  EXPECT_EQ(log->toPlainText(), "");

  Click(1);
  EXPECT_EQ(messages->toPlainText(),
            "Message: Destination directory Had to be created\n"
            "Error: CSV Output file not created");
  // The log holds the ErrorReport note alone. Its CR LF and its lone CR at the end each come out
  // as one line feed, so two lines stay two lines.
  EXPECT_EQ(log->toPlainText(), "line 1: bad date\nline 2: too long\n");

  // "Last" has no notes. Coming straight after "Addresses", the click also shows that the earlier
  // texts are cleared and not left standing.
  Click(3);
  EXPECT_EQ(messages->toPlainText(), "");
  EXPECT_EQ(messages->placeholderText(), "No messages");
  EXPECT_EQ(log->toPlainText(), "");
  EXPECT_TRUE(messages->isReadOnly());
  EXPECT_TRUE(log->isReadOnly());
}

// There is no first project to show at the start here, so the window must cope with having no row
// to select.
TEST(BatchReportEmptyTest, AnEmptyBatchListsNothing) {
  BatchReportWindow window{{}};
  EXPECT_EQ(window.findChild<QTableWidget*>("Projects")->rowCount(), 0);
  EXPECT_EQ(window.findChild<QLabel*>("Summary")->text(),
            "0 projects: 0 succeeded, 0 failed, 0 cancelled, 0 skipped");
}

}  // namespace
}  // namespace tallyo::testing
