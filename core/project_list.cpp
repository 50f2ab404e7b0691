#include "core/project_list.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/errors.h"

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

std::string UnreadableAtLoadMessage(const std::string& fileName) {
  return "The project list " + fileName +
         " could not be read at start-up and was left unchanged; changes are not saved";
}

}  // namespace

std::string CutToCharacters(std::string_view text, std::size_t count) {
  return std::string(CutView(text, count));
}

TextList SplitListFileText(std::string_view bytes) {
  // The text ends at its first NUL byte.
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string_view::npos) {
    bytes = bytes.substr(0, nul);
  }
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  // The next CR and the next LF, each found again only once passed, so the
  // text is scanned for each of them once in all.
  const char* cr = Find(p, end, '\r');
  const char* lf = Find(p, end, '\n');
  TextList lines;
  while (p != end) {
    if (cr < p) {
      cr = Find(p, end, '\r');
    }
    if (lf < p) {
      lf = Find(p, end, '\n');
    }
    const char* stop = std::min(cr, lf);
    lines.emplace_back(p, stop);
    p = stop;
    if (p != end && *p == '\r') {
      ++p;
    }
    if (p != end && *p == '\n') {
      ++p;
    }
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

void ItemsToGrid(const TextList& items, ProjectTable& table) {
  const std::size_t rows = (items.size() + kColumnCount - 1) / kColumnCount;
  std::vector<TProjectRow> projects;
  // One more, for the table to put its header row in front without moving.
  projects.reserve(rows + 1);
  for (std::size_t start = 0; start < items.size(); start += kColumnCount) {
    TProjectRow& project = projects.emplace_back();
    const std::size_t cells = std::min<std::size_t>(kColumnCount, items.size() - start);
    for (std::size_t column = 0; column < cells; ++column) {
      project[column] = CutView(items[start + column], kMaxCellCharacters);
    }
  }
  table.ReplaceProjects(std::move(projects));
}

void LinesToGrid(const TextList& lines, ProjectTable& table) {
  std::vector<TProjectRow> projects;
  // A list file holds one project a line as a rule; one more row, for the
  // table to put its header row in front without moving.
  projects.reserve(lines.size() + 1);
  constexpr std::size_t kColumns = kColumnCount;
  std::size_t column = 0;
  for (const std::string& line : lines) {
    for (CommaTextReader reader(line); !reader.AtEnd(); column = (column + 1) % kColumns) {
      if (column == 0) {
        projects.emplace_back();
      }
      std::string& cell = projects.back()[column];
      reader.Read(cell);
      if (cell.size() > kMaxCellCharacters) {
        cell.resize(CutView(cell, kMaxCellCharacters).size());
      }
    }
  }
  table.ReplaceProjects(std::move(projects));
}

ProjectList::ProjectList(FileSystem& files, UserInterface& ui, ProjectTable& table,
                         std::string fileName)
    : files_(files), ui_(ui), table_(table), fileName_(std::move(fileName)) {}

void ProjectList::LoadProjectList() {
  lineList_.clear();
  std::optional<std::string> bytes = files_.ReadAll(fileName_);
  if (bytes) {
    unreadableAtLoad_ = false;
    lineList_ = SplitListFileText(*bytes);
  } else {
    ui_.ShowMessage("EFOpenError" + std::string(FileOpenError(fileName_).what()));
    // A missing file is the first run; one that is there but could not be
    // read must not be replaced by the (empty) table of this run.
    unreadableAtLoad_ = files_.Exists(fileName_);
  }
  bytes.reset();

  itemList_.clear();
  itemsFromLines_ = true;
  LinesToGrid(lineList_, table_);

  // Through row 0, so that the first project's selection runs even when
  // row 1 was current already.
  table_.SetRow(0);
  if (table_.RowCount() > 1) {
    table_.SetRow(1);
  }
}

TextList& ProjectList::LineList() {
  // The lines may be changed through the reference; the items must stay
  // those of the lines as they are now.
  ItemList();
  return lineList_;
}

TextList& ProjectList::ItemList() {
  return const_cast<TextList&>(std::as_const(*this).ItemList());
}

const TextList& ProjectList::ItemList() const {
  if (itemsFromLines_) {
    LinesToItems(lineList_, itemList_);
    itemsFromLines_ = false;
  }
  return itemList_;
}

void ProjectList::SaveProjectList() {
  // Each project's line is written straight from its row, into the text the
  // line already has, so that saving after each change does not allocate
  // every line anew. The written values read back as the cells they came
  // from unless a cell had to be cut; only then are the items kept apart.
  const std::size_t projects = static_cast<std::size_t>(table_.ProjectCount());
  lineList_.resize(projects);
  bool cut = false;
  std::string_view values[kColumnCount];
  for (std::size_t project = 0; project < projects; ++project) {
    const TProjectRow& row = table_.Project(static_cast<int>(project) + 1);
    for (std::size_t column = 0; column < row.size(); ++column) {
      values[column] = CutView(row[column], kMaxCellCharacters);
      cut = cut || values[column].size() != row[column].size();
    }
    std::string& line = lineList_[project];
    line.clear();
    AppendCommaText(values, kColumnCount, line);
  }
  if (cut) {
    itemList_.resize(projects * kColumnCount);
    std::string* item = itemList_.data();
    for (int row = 1; row < table_.RowCount(); ++row) {
      for (const std::string& cell : table_.Project(row)) {
        (item++)->assign(cell);
      }
    }
    itemsFromLines_ = false;
  } else {
    itemList_.clear();
    itemsFromLines_ = true;
  }

  if (unreadableAtLoad_) {
    throw TallyoError(UnreadableAtLoadMessage(fileName_));
  }

  std::size_t size = 0;
  for (const std::string& line : lineList_) {
    size += line.size() + 2;
  }
  std::string contents;
  contents.reserve(size);
  for (const std::string& line : lineList_) {
    contents += line;
    contents += "\r\n";
  }

  switch (files_.ReplaceAtomically(fileName_, contents)) {
    case FileSystem::WriteResult::Ok:
      return;
    case FileSystem::WriteResult::CannotCreate:
      throw TallyoError("Cannot create file " + fileName_);
    case FileSystem::WriteResult::WriteFailed:
      throw TallyoError("Stream write error");
  }
}

}  // namespace tallyo
