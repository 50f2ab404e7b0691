// Cells are bytes: what Convert File hands on from the current row reaches the
// program unchanged, also when the bytes are no valid text in the locale's
// code page (a list written on Windows holds "Caf\xE9").
#include <QPushButton>

#include <string>
#include <vector>

#include "core/comma_text.h"
#include "main_window_fixture.h"
#include "support/named_cases.h"

namespace tallyo::testing {
namespace {

struct CellBytesCase : NamedCase {
  TProjectRow project;
  // What the started program is given.
  std::string program;
  std::vector<std::string> arguments;
  // The files copied for the run, as "from -> to".
  std::vector<std::string> copies;
};

const std::string kInput = kAppDir + "/input.tmp";
const std::string kOutput = kAppDir + "/out.tmp";
const std::string kIfo = kAppDir + "/ifo.tmp";
const std::string kConvertor = kAppDir + "/jconv5.exe";

const CellBytesCase kCellBytesCases[] = {
    {"PalmNameOfACsvToPdbProject",
     {"P", "", "/in/caf\xE9.csv", "/out/caf\xE9.pdb", "Caf\xE9", "1", "jconv5.exe"},
     kConvertor,
     {"1", kInput, kOutput, "Caf\xE9", kIfo},
     {"/in/caf\xE9.csv -> " + kInput, "/in/caf\xE9.ifo -> " + kIfo,
      kOutput + " -> /out/caf\xE9.pdb"}},
    {"PathsOfAPdbToCsvProject",
     {"Q", "", "/in/caf\xE9.pdb", "/out/caf\xE9.csv", "X", "2", "jconv5.exe"},
     kConvertor,
     {"2", kInput, kOutput, kIfo},
     {"/in/caf\xE9.pdb -> " + kInput, "/out/caf\xE9.ifo -> " + kIfo,
      kOutput + " -> /out/caf\xE9.csv"}},
    {"ConvertorAndArgumentsOfAnExternalProject",
     {"E", "", "/in/caf\xE9 1", "/out/caf\xE9 2", "", "3", "/bin/conv\xE9"},
     "/bin/conv\xE9",
     {"/in/caf\xE9 1", "/out/caf\xE9 2"},
     {}},
};

class CellBytesTest : public ProgramTest, public ::testing::WithParamInterface<CellBytesCase> {};

TEST_P(CellBytesTest, ConvertFileHandsTheCurrentRowsBytesOnUnchanged) {
  const TProjectRow& project = GetParam().project;
  Start({"Other,,/a,/b,Other,1,jconv5.exe",
         ItemsToCommaText(TextList(project.begin(), project.end()))});
  files.files[kConvertor] = "";
  files.files[project[colSource]] = "source";
  files.files[project[colConvertor]] = "";
  files.directories = {"/out"};
  // The convertor writes its output; the run then puts a copy of it in the
  // destination's place.
  launcher.onStart = [&](const Command& command) {
    if (command.program == kConvertor) {
      files.files[kOutput] = "output";
    }
  };
  ClickRow(2);
  ASSERT_EQ(form->CurrentRow, 2);
  files.log.clear();

  QTest::mouseClick(Button("Button4"), Qt::LeftButton);

  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].program, GetParam().program);
  EXPECT_EQ(launcher.started[0].arguments, GetParam().arguments);
  // The staging copies, and the copy of the output that takes the
  // destination's place.
  std::vector<std::string> copies;
  for (const std::string& entry : files.log) {
    if (entry.rfind("copy ", 0) == 0 || entry.rfind("place ", 0) == 0) {
      copies.push_back(entry.substr(entry.find(' ') + 1));
    }
  }
  EXPECT_EQ(copies, GetParam().copies);
}

INSTANTIATE_TEST_SUITE_P(EachKind, CellBytesTest, ::testing::ValuesIn(kCellBytesCases), CaseName());

class PalmNameFieldTest : public ProgramTest {};

TEST_F(PalmNameFieldTest, ATextSetInThePalmNameFieldSinceTheSelectionIsWhatTheConvertorIsGiven) {
  Start({"P,,/in/a.csv,/out/a.pdb,Caf\xE9,1,jconv5.exe"});
  files.files[kConvertor] = "";
  files.files["/in/a.csv"] = "a";
  files.directories = {"/out"};
  Edit("EditPalmName")->setText(QString::fromUtf8("Caf\xC3\xA9 Neu"));

  QTest::mouseClick(Button("Button4"), Qt::LeftButton);

  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].arguments.at(3), "Caf\xC3\xA9 Neu");
}

}  // namespace
}  // namespace tallyo::testing
