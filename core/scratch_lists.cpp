#include "core/scratch_lists.h"

#include <utility>

#include "core/list_file_format.h"

namespace tallyo {

void ScratchLists::Clear() {
  lineList_.clear();
  itemList_.clear();
  text_.text.clear();
  text_.lineEnds.clear();
  linesFrom_ = LinesFrom::List;
  itemsFromLines_ = false;
}

const std::string& ScratchLists::KeepReadText(std::string text) {
  Clear();
  text_.text = std::move(text);
  linesFrom_ = LinesFrom::ReadText;
  itemsFromLines_ = true;
  return text_.text;
}

ScratchLists::WrittenText& ScratchLists::StartWrittenText() {
  Clear();
  linesFrom_ = LinesFrom::WrittenText;
  itemsFromLines_ = true;
  return text_;
}

void ScratchLists::KeepItems(TextList items) {
  itemList_ = std::move(items);
  itemsFromLines_ = false;
}

void ScratchLists::MakeLines() const {
  switch (linesFrom_) {
    case LinesFrom::List:
      return;
    case LinesFrom::ReadText:
      lineList_ = SplitListFileText(text_.text);
      break;
    case LinesFrom::WrittenText: {
      const std::vector<std::size_t>& ends = text_.lineEnds;
      lineList_.resize(ends.size());
      std::size_t start = 0;
      for (std::size_t line = 0; line < ends.size(); ++line) {
        lineList_[line].assign(text_.text, start, ends[line] - start);
        start = ends[line] + 2;  // past its CR LF
      }
      break;
    }
  }
  linesFrom_ = LinesFrom::List;
  // The lines hold it all now.
  text_ = WrittenText();
}

void ScratchLists::MakeItems() const {
  MakeLines();
  if (itemsFromLines_) {
    LinesToItems(lineList_, itemList_);
    itemsFromLines_ = false;
  }
}

TextList& ScratchLists::LineList() {
  // The lines may be changed through the reference; the items must stay
  // those of the lines as they are now.
  MakeItems();
  return lineList_;
}

TextList& ScratchLists::ItemList() {
  MakeItems();
  return itemList_;
}

const TextList& ScratchLists::LineList() const {
  MakeLines();
  return lineList_;
}

const TextList& ScratchLists::ItemList() const {
  MakeItems();
  return itemList_;
}

}  // namespace tallyo
