#include "core/list_file_format.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/fixed_names.h"

namespace tallyo {

namespace {

// The length in bytes of the character starting at p: a well-formed UTF-8
// sequence of two to four bytes is one character; any other byte is one
// character by itself.
std::size_t CharacterBytes(const unsigned char* p, std::size_t available) {
  const unsigned char lead = p[0];
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead == 0xE0) {
    length = 3;
    low = 0xA0;  // no overlong forms
  } else if (lead == 0xED) {
    length = 3;
    high = 0x9F;  // no surrogates
  } else if (lead >= 0xE1 && lead <= 0xEF) {
    length = 3;
  } else if (lead == 0xF0) {
    length = 4;
    low = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    length = 4;
  } else if (lead == 0xF4) {
    length = 4;
    high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 1;
  }
  if (available < length || p[1] < low || p[1] > high) {
    return 1;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (p[i] < 0x80 || p[i] > 0xBF) {
      return 1;
    }
  }
  return length;
}

// The first `count` characters of a text, as a view into it.
std::string_view CutView(std::string_view text, std::size_t count) {
  // A character is at least one byte, so a short text is whole.
  if (text.size() <= count) {
    return text;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t at = 0;
  for (std::size_t characters = 0; characters < count && at < text.size(); ++characters) {
    at += CharacterBytes(bytes + at, text.size() - at);
  }
  return text.substr(0, at);
}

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

// How many times c stands in text.
std::size_t CountOf(std::string_view text, char c) {
  std::size_t count = 0;
  const char* const end = text.data() + text.size();
  for (const char* p = Find(text.data(), end, c); p != end; p = Find(p + 1, end, c)) {
    ++count;
  }
  return count;
}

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

std::vector<TProjectRow> ItemsToRows(const TextList& items) {
  const std::size_t rows = (items.size() + kColumnCount - 1) / kColumnCount;
  // Row 0 stands in for the header row.
  std::vector<TProjectRow> projects(1);
  projects.reserve(rows + 1);
  for (std::size_t start = 0; start < items.size(); start += kColumnCount) {
    TProjectRow& project = projects.emplace_back();
    const std::size_t cells = std::min<std::size_t>(kColumnCount, items.size() - start);
    for (std::size_t column = 0; column < cells; ++column) {
      project[column] = CutView(items[start + column], kMaxCellCharacters);
    }
  }
  return projects;
}

void ItemsToGrid(const TextList& items, ProjectTable& table) {
  table.ReplaceRows(ItemsToRows(items));
}

std::vector<TProjectRow> ListFileRows(std::string_view bytes) {
  bool cut = false;
  return ListFileRows(bytes, cut);
}

std::vector<TProjectRow> ListFileRows(std::string_view bytes, bool& cut) {
  cut = false;
  const std::string_view text = ListFileText(bytes);
  // A list file holds one project a line as a rule, and most end their lines
  // in LF. Row 0 stands in for the header row.
  std::size_t expectedRows = CountOf(text, '\n');
  if (expectedRows == 0) {
    expectedRows = CountOf(text, '\r');
  }
  std::vector<TProjectRow> rows;
  rows.reserve(expectedRows + 2);
  rows.emplace_back();

  constexpr std::size_t kColumns = kColumnCount;
  std::size_t column = 0;
  LineSplitter splitter(text);
  for (std::string_view line; splitter.Next(line);) {
    for (CommaTextReader reader(line); !reader.AtEnd(); column = (column + 1) % kColumns) {
      if (column == 0) {
        rows.emplace_back();
      }
      std::string& cell = rows.back()[column];
      reader.Read(cell);
      if (cell.size() > kMaxCellCharacters) {
        const std::size_t kept = CutView(cell, kMaxCellCharacters).size();
        cut = cut || kept < cell.size();
        cell.resize(kept);
      }
    }
  }
  return rows;
}

bool AppendListFileText(const ProjectTable& table, std::string& text,
                        std::vector<std::size_t>& lineEnds) {
  const int rowCount = table.RowCount();
  lineEnds.reserve(lineEnds.size() + static_cast<std::size_t>(rowCount - 1));
  bool cut = false;
  std::string_view values[kColumnCount];
  for (int row = 1; row < rowCount; ++row) {
    const TProjectRow& project = table.Project(row);
    for (std::size_t column = 0; column < project.size(); ++column) {
      values[column] = CutView(project[column], kMaxCellCharacters);
      cut = cut || values[column].size() != project[column].size();
    }
    AppendCommaText(values, project.size(), text);
    lineEnds.push_back(text.size());
    text += "\r\n";
  }
  return cut;
}

}  // namespace tallyo
