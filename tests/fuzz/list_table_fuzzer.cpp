// Runs any sequence of loads, adds, deletes, rows put back, cell changes and saves on the
// project table and its list file, and the same sequence on a plain vector
// of rows of strings that follows the rules one step after the other. The
// two must agree after every step: the cells, the bytes saved, and the
// scratch lists of the last load or save.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/comma_text.h"
#include "core/fixed_names.h"
#include "core/list_file_format.h"
#include "core/project_list.h"
#include "core/project_table.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/fake_user_interface.h"

namespace {

using tallyo::TextList;
using Row = std::array<std::string, tallyo::kColumnCount>;

const std::string kFile = "/fuzz/gridz.tlp";

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "list_table_fuzzer: %s\n", what);
    std::abort();
  }
}

// One value as comma text: in quotes, its quotes doubled, when it holds a
// byte from 1 to 32, a quote or a comma.
std::string Written(const std::string& value) {
  bool quoted = false;
  for (const char c : value) {
    const auto b = static_cast<unsigned char>(c);
    quoted = quoted || (b >= 1 && b <= 32) || c == '"' || c == ',';
  }
  if (!quoted) {
    return value;
  }
  std::string text = "\"";
  for (const char c : value) {
    text += c;
    if (c == '"') {
      text += '"';
    }
  }
  return text + "\"";
}

// The plain model: rows of strings, and the scratch lists of the last load
// or save, each made by the rules one step after the other.
struct Plain {
  std::vector<Row> rows;
  TextList lines;
  TextList items;

  void Load(const std::string& bytes) {
    lines = tallyo::SplitListFileText(bytes);
    items.clear();
    for (const std::string& line : lines) {
      for (std::string& value : tallyo::CommaTextToItems(line)) {
        items.push_back(std::move(value));
      }
    }
    rows.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i % tallyo::kColumnCount == 0) {
        rows.emplace_back();
      }
      rows.back()[i % tallyo::kColumnCount] =
          tallyo::CutToCharacters(items[i], tallyo::kMaxCellCharacters);
    }
  }

  std::string Save() {
    std::string file;
    lines.clear();
    items.clear();
    for (const Row& row : rows) {
      std::string line;
      for (int column = 0; column < tallyo::kColumnCount; ++column) {
        if (column > 0) {
          line += ',';
        }
        line += Written(tallyo::CutToCharacters(row[column], tallyo::kMaxCellCharacters));
        items.push_back(row[column]);
      }
      file += line + "\r\n";
      lines.push_back(std::move(line));
    }
    return file;
  }
};

// Reads the operations' arguments from the fuzzer's bytes.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  bool AtEnd() const { return p_ == end_; }
  unsigned Byte() { return p_ == end_ ? 0 : *p_++; }
  std::string Text(std::size_t length) {
    const std::size_t n = std::min<std::size_t>(length, static_cast<std::size_t>(end_ - p_));
    std::string text(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return text;
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

void Agree(const tallyo::ProjectTable& table, const Plain& plain) {
  Check(table.ProjectCount() == static_cast<int>(plain.rows.size()), "the number of projects");
  for (int row = 1; row < table.RowCount(); ++row) {
    for (int column = 0; column < tallyo::kColumnCount; ++column) {
      Check(table.Cells(column, row) == plain.rows[static_cast<std::size_t>(row - 1)][column],
            "a cell");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tallyo::testing::FakeFileSystem files;
  tallyo::testing::FakeUserInterface ui;
  tallyo::ProjectTable table;
  tallyo::ProjectList list(files, ui, table, kFile);
  Plain plain;
  // Before the first load the table holds one empty project row.
  plain.rows.emplace_back();
  bool listsKnown = false;

  Input in(data, size);
  while (!in.AtEnd()) {
    switch (in.Byte() % 8) {
      case 0: {
        // A list file of any bytes.
        const std::size_t length = in.Byte() * 256 + in.Byte();
        files.files[kFile] = in.Text(length);
        list.LoadProjectList();
        plain.Load(files.files[kFile]);
        listsKnown = true;
        break;
      }
      case 1: {
        Row row;
        for (std::string& cell : row) {
          cell = in.Text(in.Byte() % 24);
        }
        table.AppendProject(row);
        plain.rows.push_back(row);
        break;
      }
      case 2: {
        const int row = static_cast<int>(in.Byte()) % (table.RowCount() + 1);
        table.DeleteProject(row);
        if (row >= 1 && row <= static_cast<int>(plain.rows.size())) {
          plain.rows.erase(plain.rows.begin() + (row - 1));
        }
        break;
      }
      case 3: {
        list.SaveProjectList();
        Check(files.files[kFile] == plain.Save(), "the bytes saved");
        listsKnown = true;
        break;
      }
      case 4: {
        // A cell of any length, past the cut now and then.
        const int row = static_cast<int>(in.Byte()) % table.RowCount();
        const int column = static_cast<int>(in.Byte()) % tallyo::kColumnCount;
        const unsigned length = in.Byte();
        std::string text = length < 200 ? in.Text(length) : std::string(4000 + length, 'c');
        table.SetCell(column, row, text);
        if (row >= 1) {
          plain.rows[static_cast<std::size_t>(row - 1)][column] = text;
        }
        break;
      }
      case 5: {
        // The file as the last save left it, read again.
        list.LoadProjectList();
        plain.Load(files.files[kFile]);
        listsKnown = true;
        break;
      }
      case 6: {
        // A project put back in any row, as Undo of a delete does.
        const int row = static_cast<int>(in.Byte()) % (table.RowCount() + 1);
        Row project;
        for (std::string& cell : project) {
          cell = in.Text(in.Byte() % 24);
        }
        table.InsertProject(row, project);
        if (row >= 1 && row <= static_cast<int>(plain.rows.size()) + 1) {
          plain.rows.insert(plain.rows.begin() + (row - 1), project);
        }
        break;
      }
      default:
        if (listsKnown) {
          // Asked for in either order, as the developer panel might.
          if (in.Byte() % 2 == 0) {
            Check(std::as_const(list).LineList() == plain.lines, "LineList");
            Check(std::as_const(list).ItemList() == plain.items, "ItemList");
          } else {
            Check(list.ItemList() == plain.items, "ItemList");
            Check(list.LineList() == plain.lines, "LineList");
          }
        }
        break;
    }
    Agree(table, plain);
  }
  return 0;
}
