#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/comma_text.h"
#include "core/ports/file_system.h"
#include "core/ports/user_interface.h"
#include "core/project_table.h"

namespace tallyo {

// Cells longer than this many characters keep only their first ones in the
// list file and in the grid.
inline constexpr std::size_t kMaxCellCharacters = 4096;

// The first `count` characters of a text; a multi-byte (UTF-8) character is
// never split.
std::string CutToCharacters(std::string_view text, std::size_t count);

// The lines of a list file's bytes: the text ends at the first NUL byte; CR
// LF, a lone CR and a lone LF each end a line; a final break starts no line.
TextList SplitListFileText(std::string_view bytes);

// Items := the values of every line, in order.
void LinesToItems(const TextList& lines, TextList& items);
// Appends one comma-text line for each group of n items, each item cut to
// kMaxCellCharacters. Throws ConvertError when the items do not fill whole groups.
void RowsToLines(const TextList& items, TextList& lines, int n);
// Rebuilds the table's project rows from the items, seven to a row, each
// cut to kMaxCellCharacters; a short last group still makes a row, its
// missing cells empty, so nothing read is dropped.
void ItemsToGrid(const TextList& items, ProjectTable& table);
// The same as SplitListFileText, LinesToItems and ItemsToGrid one after the
// other, without the lists in between: each line's values go straight from
// the list file's bytes into the table's cells.
void ListFileTextToGrid(std::string_view bytes, ProjectTable& table);

// The project list file gridz.tlp and the two scratch lists it is read and
// written through.
class ProjectList {
 public:
  ProjectList(FileSystem& files, UserInterface& ui, ProjectTable& table, std::string fileName);

  // Reads the file into the table and makes the first project current. A file
  // that cannot be opened shows "EFOpenErrorCannot open file <name>" and
  // leaves the table empty; one that exists but could not be read is then
  // never overwritten by this run.
  void LoadProjectList();
  // Writes the whole table, one line per project, each ending in CR LF,
  // replacing the file atomically. Throws TallyoError when it cannot.
  void SaveProjectList();

  const std::string& FileName() const { return fileName_; }
  // The lines as last read or written, and all their cells, row after row.
  // A load or a save makes them from the file's text only when they are
  // first asked for: only the developer panel reads them, and a long list
  // would otherwise be held three times over. LineList for changing makes
  // ItemList first, so that it still holds the values of the last load or
  // save. A load or save empties the lists it replaces: after one, ask for
  // them again rather than reading through a reference taken before.
  TextList& LineList();
  TextList& ItemList();
  const TextList& LineList() const;
  const TextList& ItemList() const;

 private:
  FileSystem& files_;
  UserInterface& ui_;
  ProjectTable& table_;
  std::string fileName_;
  enum class LinesFrom { List, ReadText, WrittenText };
  void MakeLines() const;
  void MakeItems() const;

  // The file's text as last read (up to its first NUL byte) or written, while
  // the lines are still to be made from it.
  mutable std::string text_;
  // Where each written line ends, before its CR LF.
  mutable std::vector<std::size_t> lineEnds_;
  mutable TextList lineList_;
  mutable TextList itemList_;
  mutable LinesFrom linesFrom_ = LinesFrom::List;
  // ItemList is LinesToItems(LineList) and not made yet.
  mutable bool itemsFromLines_ = false;
  // Set when the file exists but could not be read at start-up.
  bool unreadableAtLoad_ = false;
};

}  // namespace tallyo
