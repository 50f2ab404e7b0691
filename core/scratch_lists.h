#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/comma_text.h"

namespace tallyo {

// LineList and ItemList: the list file's lines as last read or written, and
// all their cells, row after row. A load or a save hands over the file's
// text, and the lists are made from it only when they are first asked for:
// only the developer panel reads them, and a long list would otherwise be
// held three times over. LineList for changing makes ItemList first, so
// that it still holds the values of the last load or save. Handing over a
// new text empties the lists: after a load or a save, ask for them again
// rather than reading through a reference taken before.
class ScratchLists {
 public:
  // A text as written, and where each of its lines ends (before its CR LF).
  struct WrittenText {
    std::string text;
    std::vector<std::size_t> lineEnds;
  };

  // Empties the lists and the text they were to be made from.
  void Clear();
  // The lists are to be made from a list file's text as read (up to its
  // first NUL byte). Answers the kept text, which stays valid until the
  // lists are first asked for.
  const std::string& KeepReadText(std::string text);
  // The lists are to be made from the text that a save writes next: the
  // answer is an empty text, with the room the last one had, for the save
  // to write into. It stays valid until the lists are first asked for.
  WrittenText& StartWrittenText();
  // ItemList is these cells rather than the values of the lines written,
  // for when a line does not read back as the cells it came from.
  void KeepItems(TextList items);

  TextList& LineList();
  TextList& ItemList();
  const TextList& LineList() const;
  const TextList& ItemList() const;

 private:
  enum class LinesFrom { List, ReadText, WrittenText };
  void MakeLines() const;
  void MakeItems() const;

  // The text the lines are still to be made from.
  mutable WrittenText text_;
  mutable TextList lineList_;
  mutable TextList itemList_;
  mutable LinesFrom linesFrom_ = LinesFrom::List;
  // ItemList is LinesToItems(LineList) and not made yet.
  mutable bool itemsFromLines_ = false;
};

}  // namespace tallyo
