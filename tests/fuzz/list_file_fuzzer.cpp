// Reads any bytes as a project list file. Loading must never fail, and what
// a save writes must be a fixed point: loading it and saving again gives the
// same table and the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/comma_text.h"
#include "core/list_file_format.h"
#include "core/project_list.h"
#include "core/project_table.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/fake_user_interface.h"

namespace {

using tallyo::ProjectList;
using tallyo::ProjectTable;
using tallyo::TProjectRow;

const std::string kFile = "/fuzz/gridz.tlp";

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "list_file_fuzzer: %s\n", what);
    std::abort();
  }
}

std::vector<TProjectRow> Projects(const ProjectTable& table) {
  std::vector<TProjectRow> rows;
  for (int row = 1; row < table.RowCount(); ++row) {
    rows.push_back(table.Project(row));
  }
  return rows;
}

// Loads the file into a fresh table and saves it again.
struct Pass {
  tallyo::testing::FakeUserInterface ui;
  ProjectTable table;
  std::vector<int> selections;

  std::string Run(tallyo::testing::FakeFileSystem& files) {
    table.SetSelectCellHandler([this](int row) { selections.push_back(row); });
    ProjectList list(files, ui, table, kFile);
    list.LoadProjectList();
    Check(ui.events.empty(), "a readable file showed a message");
    Check(table.Row() == (table.RowCount() > 1 ? 1 : 0), "the first project is not current");
    Check(!selections.empty() && selections.back() == table.Row(),
          "the handler did not run last for the current row");
    list.SaveProjectList();
    return files.files[kFile];
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // The codec alone: the written form of any line's values reads back as them.
  for (const std::string& line : tallyo::SplitListFileText(bytes)) {
    const tallyo::TextList values = tallyo::CommaTextToItems(line);
    Check(tallyo::CommaTextToItems(tallyo::ItemsToCommaText(values)) == values,
          "written values read back differently");
  }

  tallyo::testing::FakeFileSystem files;
  files.files[kFile] = bytes;
  Pass first;
  const std::string saved = first.Run(files);
  Pass second;
  const std::string savedAgain = second.Run(files);
  Check(Projects(second.table) == Projects(first.table), "a saved file loads as another table");
  Check(savedAgain == saved, "a saved file is saved differently");
  return 0;
}
