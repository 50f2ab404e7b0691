// "Convert File" from end to end: the real main window, the real POSIX file
// system and process layer, and the real jconv5.exe in a program directory
// whose path holds blanks.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/window_set.h"
#include "core/comma_text.h"
#include "platform/platform.h"
#include "support/qt_controls.h"
#include "support/temp_dir.h"
#include "ui/ErrDlg/TConvErrorDialog.h"
#include "ui/comma1/TForm1.h"
#include "ui/comma1/project_grid_view.h"
#include "ui/convert/real_program_fixture.h"
#include "ui/inprogDlg/TprogDlg.h"
#include "ui/message_boxes.h"
#include "ui/qt_user_interface.h"

namespace tallyo::testing {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const QString& text) {
  return text.toLocal8Bit().toStdString();
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t BigEndian(const std::string& bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
  }
  return value;
}

// The lines of a text, without their line breaks; a last empty line is dropped.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) {
    lines.push_back(line);
  }
  return lines;
}

// The field description of the stock list, one field of every type.
const std::string kStockIfo =
    "# Shop stock\n"
    "Item,string,120\n"
    "Qty,integer\n"
    "Price,float\n"
    "InStock,boolean\n"
    "Added,date\n"
    "At,time\n"
    "Note,string,160\n";

// A stock list in the form the convertor writes: UTF-8, CR LF, header first,
// quotes only where a value needs them. It holds empty values, a comma, a
// doubled quote, a line break inside a value (a line feed, as the database
// holds it) and an accented letter.
const std::string kCanonicalStockCsv =
    "Item,Qty,Price,InStock,Added,At,Note\r\n"
    "Bolt,120,0.25,1,2024-02-29,08:30,\"Box of 10, zinc\"\r\n"
    "Nut,-3,1.5,0,1999-12-31,23:59:59,\"He said \"\"fine\"\"\"\r\n"
    "Caf\xC3\xA9 table,0,,1,,,\"two\nlines\"\r\n"
    "Hook,,12,,2000-01-01,00:00,\r\n";
constexpr std::uint32_t kStockRecords = 4;

struct Box {
  std::string caption;
  std::string text;
  QMessageBox::Icon icon;
  bool operator==(const Box&) const = default;
};

void PrintTo(const Box& box, std::ostream* os) {
  *os << "{" << box.caption << ", \"" << box.text << "\", icon " << static_cast<int>(box.icon)
      << "}";
}

const Box kPdbDone{"Information", "Transfer completed to PDB", QMessageBox::Information};

class ConvertFileTest : public RealProgramTest {
 protected:
  ConvertFileTest() : RealProgramTest("tallyo convert ") {
    SetMessageBoxRecorder([this](const MessageBoxContent& box) {
      if (onBox) {
        onBox(box);
      }
      boxes.push_back({Bytes(box.caption), Bytes(box.text), box.icon});
    });
  }
  ~ConvertFileTest() override { SetMessageBoxRecorder({}); }

  // Writes the list file with `projects`, then creates the windows over it.
  void Start(const std::vector<TProjectRow>& projects) {
    CreateWindowsOver(projects);
    ASSERT_TRUE(boxes.empty());
    // A report that no one answers would block the test for good.
    AnswerErrorReports();
  }

  // Selects a project row with the mouse and presses "Convert File".
  void Convert(int row) {
    auto* grid = ControlOf<ProjectGridView>(*form, "SGStrat");
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(form->CurrentRow, row);
    QTest::mouseClick(ControlOf<QPushButton>(*form, "Button4"), Qt::LeftButton);
    EXPECT_FALSE(windows.progDlg->isVisible());
  }

  // Answers every Error Report the way a user does: reads the log it shows
  // and presses OK. The boxes shown before it are counted, to see its place
  // among them.
  void AnswerErrorReports() {
    QTimer::singleShot(5, &timerOwner, [this] {
      if (QApplication::activeModalWidget() == windows.ConvErrorDialog) {
        const TConvErrorDialog& report = *windows.ConvErrorDialog;
        reports.push_back(
            {Bytes(ControlOf<QPlainTextEdit>(report, "Memo1")->toPlainText()), boxes.size()});
        QTest::mouseClick(ControlOf<QPushButton>(report, "OKBtn"), Qt::LeftButton);
      }
      AnswerErrorReports();
    });
  }

  // A CSV to PDB project of the stock list, with its field description beside it.
  TProjectRow StockToPdb(const std::string& csv) {
    WriteFileBytes(InData("stock list.csv"), csv);
    WriteFileBytes(InData("stock list.ifo"), kStockIfo);
    return {"Stock", "Shop stock", InData("stock list.csv"), InData("stock list.pdb"), "Stock List",
            "1",     "jconv5.exe"};
  }

  struct Report {
    std::string log;
    std::size_t boxesBefore;
  };

  std::vector<Box> boxes;
  std::function<void(const MessageBoxContent&)> onBox;
  std::vector<Report> reports;
};

TEST_F(ConvertFileTest, CsvToPdbWritesAJFileDatabaseNamedAfterThePalmNameField) {
  Start({StockToPdb(kCanonicalStockCsv)});

  Convert(1);

  EXPECT_EQ(boxes, std::vector<Box>{kPdbDone});
  EXPECT_TRUE(reports.empty());
  const std::string pdb = ReadFileBytes(InData("stock list.pdb"));
  ASSERT_GE(pdb.size(), 78u + kStockRecords * 8 + 2 + 1706);
  EXPECT_EQ(pdb.substr(0, 32), "Stock List" + std::string(22, '\0'));
  EXPECT_EQ(pdb.substr(60, 4), "JfD5");
  EXPECT_EQ(pdb.substr(64, 4), "JFi5");
  EXPECT_EQ(BigEndian(pdb, 76, 2), kStockRecords);
  // The field description reached the convertor: the types come from it.
  const std::uint32_t appInfo = BigEndian(pdb, 52, 4);
  ASSERT_LE(appInfo + 1706, pdb.size());
  std::vector<std::uint32_t> types;
  for (std::size_t field = 0; field < 7; ++field) {
    types.push_back(BigEndian(pdb, appInfo + 50 * 21 + 2 * field, 2));
  }
  EXPECT_EQ(types, (std::vector<std::uint32_t>{0x01, 0x08, 0x10, 0x02, 0x04, 0x20, 0x01}));
  EXPECT_EQ(BigEndian(pdb, appInfo + 50 * 21 + 50 * 2, 2), 7u);
  // Of the staging files only the field description stays.
  EXPECT_EQ(ReadFileBytes(InApp("ifo.tmp")), kStockIfo);
  EXPECT_FALSE(fs::exists(InApp("input.tmp")));
  EXPECT_FALSE(fs::exists(InApp("out.tmp")));
  EXPECT_FALSE(fs::exists(InData("jconv5.err")));
}

TEST_F(ConvertFileTest, PdbToCsvIntoAMissingDirectoryCreatesItAndGivesBackTheCanonicalCsv) {
  const std::string backDir = InData("back out/csv");
  const std::string back = backDir + "/stock again.csv";
  Start({StockToPdb(kCanonicalStockCsv),
         {"Back", "", InData("stock list.pdb"), back, "X", "2", "jconv5.exe"}});
  Convert(1);
  ASSERT_EQ(boxes, std::vector<Box>{kPdbDone});
  boxes.clear();
  std::vector<bool> directoryWhenShown;
  onBox = [&](const MessageBoxContent&) {
    directoryWhenShown.push_back(fs::is_directory(backDir));
  };

  Convert(2);

  EXPECT_EQ(boxes, (std::vector<Box>{
                       {"Tallyo", "Destination directory Had to be created", QMessageBox::NoIcon},
                       {"Information", "Transfer completed to CSV", QMessageBox::Information}}));
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(directoryWhenShown, (std::vector<bool>{false, true}));
  EXPECT_EQ(ReadFileBytes(back), kCanonicalStockCsv);
  EXPECT_FALSE(fs::exists(InApp("input.tmp")));
  EXPECT_FALSE(fs::exists(InApp("out.tmp")));
  // No description lay beside the new CSV file, so none was staged; the
  // convertor wrote the database's own, and it now lies beside the CSV.
  const std::string written =
      "# name,type,width: one field a line, in the order of the CSV header\r\n"
      "Item,string,120\r\nQty,integer,80\r\nPrice,float,80\r\nInStock,boolean,80\r\n"
      "Added,date,80\r\nAt,time,80\r\nNote,string,160\r\n";
  EXPECT_EQ(ReadFileBytes(InApp("ifo.tmp")), written);
  EXPECT_EQ(ReadFileBytes(backDir + "/stock again.ifo"), written);
}

TEST_F(ConvertFileTest, ABadCsvShowsTheConvertorsLogThenTheFailureAndKeepsTheOldDatabase) {
  Start(
      {StockToPdb("Item,Qty,Price,InStock,Added,At,Note\r\n"
                  "Bolt,120,0.25,1,2024-02-29,08:30,ok\r\n"
                  "Nut,12x,1.5,0,1999-12-31,23:59:59,ok\r\n"
                  "Washer,7,0.1,yes,2023-02-29,12:00,ok\r\n")});
  // A database from an earlier run and the log of an earlier failure.
  WriteFileBytes(InData("stock list.pdb"), "old database");
  WriteFileBytes(InData("jconv5.err"), "line 9: an old problem\n");

  Convert(1);

  const std::vector<std::string> expectedLog = {
      "field \"Qty\": 1 value is not an integer: line 3 \"12x\"; write an integer as digits "
      "with an optional sign, such as -42 or 1 234, or make the field a string in the .ifo file",
      "field \"Added\": 1 value is not a real date: line 4 \"2023-02-29\"; write a date as "
      "YYYY-MM-DD, DD.MM.YYYY, DD/MM/YYYY or MM/DD/YYYY, or make the field a string in the .ifo "
      "file"};
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(LinesOf(reports[0].log), expectedLog);
  EXPECT_EQ(reports[0].boxesBefore, 0u);
  EXPECT_FALSE(windows.ConvErrorDialog->isVisible());
  EXPECT_EQ(boxes, (std::vector<Box>{{"Error", "Output file not created", QMessageBox::Critical}}));
  EXPECT_EQ(ReadFileBytes(InData("stock list.pdb")), "old database");
  // The log stays where the convertor wrote it, in the destination's directory.
  EXPECT_EQ(LinesOf(ReadFileBytes(InData("jconv5.err"))), expectedLog);
  EXPECT_FALSE(fs::exists(InApp("input.tmp")));
  EXPECT_FALSE(fs::exists(InApp("out.tmp")));
}

// A new project that kept another project's destination: Convert File asks
// before it replaces that project's database, names the file and the
// project, and No leaves everything as it was; Yes converts.
TEST_F(ConvertFileTest, AsksBeforeReplacingAnotherProjectsDatabase) {
  TProjectRow stock = StockToPdb(kCanonicalStockCsv);
  WriteFileBytes(InData("stock list.pdb"), "the Stock project's database");
  WriteFileBytes(InData("more.csv"), kCanonicalStockCsv);
  const TProjectRow more = {"More", "",  InData("more.csv"), InData("stock list.pdb"),
                            "More", "1", "jconv5.exe"};
  std::vector<MessageBoxContent> questions;
  bool answer = false;
  SetQuestionAnswerer([&](const MessageBoxContent& box) {
    questions.push_back(box);
    return answer;
  });
  Start({stock, more});

  Convert(2);

  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(Bytes(questions[0].caption), "Tallyo");
  EXPECT_EQ(questions[0].icon, QMessageBox::Question);
  EXPECT_EQ(Bytes(questions[0].text), InData("stock list.pdb") +
                                          " is the destination of the project \"Stock\".\n\n"
                                          "Replace it?");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ReadFileBytes(InData("stock list.pdb")), "the Stock project's database");
  EXPECT_FALSE(fs::exists(InApp("input.tmp")));

  answer = true;
  Convert(2);

  SetQuestionAnswerer({});
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_EQ(boxes, std::vector<Box>{kPdbDone});
  EXPECT_EQ(ReadFileBytes(InData("stock list.pdb")).substr(0, 4), "More");
}

}  // namespace
}  // namespace tallyo::testing
