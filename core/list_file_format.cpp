#include "core/list_file_format.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/fixed_names.h"
#include "core/list_file_reader.h"
#include "core/text_cut.h"

namespace tallyo {

namespace {

// The next byte `c` at or after p, or end when there is none.
const char* Find(const char* p, const char* end, char c) {
  if (p == end) {
    return end;
  }
  const void* found = std::memchr(p, c, static_cast<std::size_t>(end - p));
  return found == nullptr ? end : static_cast<const char*>(found);
}

}  // namespace

std::string CutToCharacters(std::string_view text, std::size_t count) {
  return std::string(CutView(text, count));
}

std::string_view ListFileText(std::string_view bytes) {
  return bytes.substr(0, bytes.find('\0'));
}

namespace {

// The lines of a text one at a time: CR LF, a lone CR and a lone LF each end
// a line; a final break starts no line.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view text)
      : p_(text.data()),
        end_(p_ + text.size()),
        cr_(Find(p_, end_, '\r')),
        lf_(Find(p_, end_, '\n')) {}

  // The next line, or false when the text holds no more.
  bool Next(std::string_view& line) {
    if (p_ == end_) {
      return false;
    }
    // The next CR and the next LF, each found again only once passed, so the
    // text is scanned for each of them once in all.
    if (cr_ < p_) {
      cr_ = Find(p_, end_, '\r');
    }
    if (lf_ < p_) {
      lf_ = Find(p_, end_, '\n');
    }
    const char* stop = std::min(cr_, lf_);
    line = std::string_view(p_, static_cast<std::size_t>(stop - p_));
    p_ = stop;
    if (p_ != end_ && *p_ == '\r') {
      ++p_;
    }
    if (p_ != end_ && *p_ == '\n') {
      ++p_;
    }
    return true;
  }

 private:
  const char* p_;
  const char* end_;
  const char* cr_;
  const char* lf_;
};

}  // namespace

TextList SplitListFileText(std::string_view bytes) {
  TextList lines;
  LineSplitter splitter(ListFileText(bytes));
  for (std::string_view line; splitter.Next(line);) {
    lines.emplace_back(line);
  }
  return lines;
}

void LinesToItems(const TextList& lines, TextList& items) {
  items.clear();
  items.reserve(lines.size() * kColumnCount);
  for (const std::string& line : lines) {
    AppendCommaTextItems(line, items);
  }
}

namespace {

// Writes one comma-text line for each group of items into lines[first],
// lines[first + 1] ..., reusing the room those texts already have.
void WriteGroups(const TextList& items, std::size_t group, TextList& lines, std::size_t first) {
  lines.resize(first + items.size() / group);
  std::vector<std::string_view> values(group);
  std::string* line = lines.data() + first;
  for (std::size_t start = 0; start < items.size(); start += group, ++line) {
    for (std::size_t i = 0; i < group; ++i) {
      values[i] = CutView(items[start + i], kMaxCellCharacters);
    }
    line->clear();
    AppendCommaText(values.data(), group, *line);
  }
}

}  // namespace

void RowsToLines(const TextList& items, TextList& lines, int n) {
  if (n <= 0 || items.size() % static_cast<std::size_t>(n) != 0) {
    throw ConvertError();
  }
  WriteGroups(items, static_cast<std::size_t>(n), lines, lines.size());
}

RowStore ItemsToRows(const TextList& items) {
  RowStore rows;
  rows.Reserve((items.size() + kColumnCount - 1) / kColumnCount);
  for (std::size_t start = 0; start < items.size(); start += kColumnCount) {
    CellViews cells;
    const std::size_t count = std::min<std::size_t>(kColumnCount, items.size() - start);
    for (std::size_t column = 0; column < count; ++column) {
      cells[column] = CutView(items[start + column], kMaxCellCharacters);
    }
    rows.Append(cells);
  }
  return rows;
}

void ItemsToGrid(const TextList& items, ProjectTable& table) {
  table.ReplaceRows(ItemsToRows(items));
}

std::vector<TProjectRow> ListFileRows(std::string_view bytes) {
  const RowStore rows = ReadListFile(ByteBuffer(bytes)).rows;
  std::vector<TProjectRow> projects(1);
  for (std::size_t row = 0; row < rows.Size(); ++row) {
    TProjectRow& project = projects.emplace_back();
    for (int column = 0; column < kColumnCount; ++column) {
      project[column] = rows.Cell(row, column);
    }
  }
  return projects;
}

namespace {

// Room for the text of `rows` rows of `cellBytes` bytes at its longest
// (every byte a quote, every cell quoted) after what `text` holds, made
// once: the text is never moved as it grows, and what it does not use is
// never touched.
void ReserveListFileText(ByteBuffer& text, std::size_t rows, std::size_t cellBytes) {
  text.Reserve(text.Size() + 2 * cellBytes + rows * (3 * kColumnCount + 4));
}

// Appends the line of one row and its CR LF; true when a cell was cut.
bool AppendRowLine(CellViews cells, ByteBuffer& text) {
  bool cut = false;
  for (std::string_view& cell : cells) {
    if (cell.size() > kMaxCellCharacters) {
      const std::size_t whole = cell.size();
      cell = CutView(cell, kMaxCellCharacters);
      cut = cut || cell.size() != whole;
    }
  }
  // Room for the line at its longest and its CR LF; what is left over is
  // written over by the next line.
  const std::size_t start = text.Size();
  text.Resize(start + CommaTextRoom(cells.data(), cells.size()) + 2);
  char* end = WriteCommaText(cells.data(), cells.size(), text.Data() + start);
  *end++ = '\r';
  *end++ = '\n';
  text.Resize(static_cast<std::size_t>(end - text.Data()));
  return cut;
}

}  // namespace

bool AppendListFileText(const ProjectTable& table, ByteBuffer& text,
                        std::vector<std::size_t>* lineEnds) {
  const auto rows = static_cast<std::size_t>(table.ProjectCount());
  ReserveListFileText(text, rows, table.CellBytes());
  if (lineEnds != nullptr) {
    lineEnds->reserve(lineEnds->size() + rows);
  }
  bool cut = false;
  for (int row = 1; row < table.RowCount(); ++row) {
    cut = AppendRowLine(table.ProjectCells(row), text) || cut;
    if (lineEnds != nullptr) {
      lineEnds->push_back(text.Size());
    }
  }
  return cut;
}

bool AppendListFileTextFrom(const ProjectTable& table, const std::vector<std::size_t>& from,
                            std::string_view previous, const std::vector<std::size_t>& previousEnds,
                            ByteBuffer& text, std::vector<std::size_t>& lineEnds) {
  const auto rows = static_cast<std::size_t>(table.ProjectCount());
  const bool fits = from.size() == rows &&
                    std::all_of(from.begin(), from.end(),
                                [&](std::size_t at) {
                                  return at == RowStore::kNewRow || at < previousEnds.size();
                                }) &&
                    (previousEnds.empty() || previousEnds.back() <= previous.size());
  if (!fits) {
    return AppendListFileText(table, text, &lineEnds);
  }
  ReserveListFileText(text, rows, table.CellBytes());
  lineEnds.reserve(lineEnds.size() + rows);
  bool cut = false;
  for (std::size_t row = 0; row < rows;) {
    if (from[row] == RowStore::kNewRow) {
      cut = AppendRowLine(table.ProjectCells(static_cast<int>(row) + 1), text) || cut;
      lineEnds.push_back(text.Size());
      ++row;
      continue;
    }
    // A run of rows that follow one another at the mark as they do now:
    // their lines are copied at once.
    std::size_t last = row;
    while (last + 1 < rows && from[last + 1] == from[last] + 1) {
      ++last;
    }
    const std::size_t begin = from[row] == 0 ? 0 : previousEnds[from[row] - 1];
    const std::size_t end = previousEnds[from[last]];
    const std::size_t start = text.Size();
    text.Resize(start + (end - begin));
    std::memcpy(text.Data() + start, previous.data() + begin, end - begin);
    for (std::size_t copied = row; copied <= last; ++copied) {
      lineEnds.push_back(start + (previousEnds[from[copied]] - begin));
    }
    row = last + 1;
  }
  return cut;
}

}  // namespace tallyo
