#pragma once

#include <string>

#include "core/comma_text.h"
#include "core/project_table.h"

namespace tallyo {

// LineList and ItemList: the list file's lines as last read or written, and
// all their cells, row after row. They are made only when they are first
// asked for: only the developer panel reads them, and a long list would
// otherwise be held three times over. A load or a save says what they are
// to be made from: the project rows as they were at that moment (the table
// keeps them until then, whatever changes), whose written lines are the
// lines of the file; or, for a file whose lines are not the rows written one
// to a line, the file's text itself. LineList for changing makes ItemList
// first, so that it still holds the values of the last load or save. A new
// load or save empties the lists: after one, ask for them again rather than
// reading through a reference taken before.
class ScratchLists {
 public:
  // Empties the lists and forgets what they were to be made from.
  void Clear();
  // The lists are to be made from a list file's text as read (up to its
  // first NUL byte).
  void KeepReadText(std::string text);
  // The lists are to be made from the table's project rows as they are now:
  // the lines a save writes for them, and their cells whole.
  void FromRows(ProjectTable& table);

  TextList& LineList();
  TextList& ItemList();
  const TextList& LineList() const;
  const TextList& ItemList() const;

 private:
  enum class LinesFrom { List, ReadText, Rows };
  void MakeLines() const;
  void MakeItems() const;

  // The text the lines are still to be made from.
  mutable std::string text_;
  // The table whose rows at its mark the lists are still to be made from.
  mutable ProjectTable* table_ = nullptr;
  mutable TextList lineList_;
  mutable TextList itemList_;
  mutable LinesFrom linesFrom_ = LinesFrom::List;
  // ItemList is LinesToItems(LineList) and not made yet.
  mutable bool itemsFromLines_ = false;
};

}  // namespace tallyo
