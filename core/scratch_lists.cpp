#include "core/scratch_lists.h"

#include <string_view>
#include <utility>

#include "core/fixed_names.h"
#include "core/list_file_format.h"
#include "core/text_cut.h"

namespace tallyo {

void ScratchLists::Clear() {
  if (linesFrom_ == LinesFrom::Rows) {
    table_->UnmarkRows();
  }
  lineList_.clear();
  itemList_.clear();
  text_.clear();
  table_ = nullptr;
  linesFrom_ = LinesFrom::List;
  itemsFromLines_ = false;
}

void ScratchLists::KeepReadText(std::string text) {
  Clear();
  text_ = std::move(text);
  linesFrom_ = LinesFrom::ReadText;
  itemsFromLines_ = true;
}

void ScratchLists::FromRows(ProjectTable& table) {
  Clear();
  table_ = &table;
  table.MarkRows();
  linesFrom_ = LinesFrom::Rows;
}

void ScratchLists::MakeLines() const {
  switch (linesFrom_) {
    case LinesFrom::List:
      return;
    case LinesFrom::ReadText:
      lineList_ = SplitListFileText(text_);
      text_ = std::string();
      break;
    case LinesFrom::Rows:
      // The lines a save writes for the rows, and their cells whole; a cut
      // cell makes the two differ.
      table_->ForEachRowAtMark([this](const CellViews& cells) {
        std::string_view written[kColumnCount];
        for (int column = 0; column < kColumnCount; ++column) {
          itemList_.emplace_back(cells[column]);
          written[column] = CutView(cells[column], kMaxCellCharacters);
        }
        AppendCommaText(written, kColumnCount, lineList_.emplace_back());
      });
      table_->UnmarkRows();
      table_ = nullptr;
      break;
  }
  linesFrom_ = LinesFrom::List;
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
