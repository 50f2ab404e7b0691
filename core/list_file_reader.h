#pragma once

#include <optional>
#include <string>

#include "core/byte_buffer.h"
#include "core/row_store.h"

namespace tallyo {

// The project rows of a list file, and what a reader of its lines needs.
struct ListFileRead {
  // Seven values to a row, each cut to kMaxCellCharacters; a short last
  // group still makes a row, its missing cells empty.
  RowStore rows;
  // A text whose lines are the file's lines (up to its first NUL byte),
  // kept only when those lines are not the rows as a save writes them, one
  // to a line: only then can the lines not be made again from the rows.
  std::optional<std::string> text;
  // The file held a NUL byte, where its text ended.
  bool endedAtNul = false;
  // A value was longer than kMaxCellCharacters and lost its end.
  bool cut = false;
};

// Reads a list file's bytes in one pass, as the reading rules of comma text
// read each line of its text and as the values of all lines fill the rows
// seven at a time. The rows' cells are moved into place inside the bytes
// themselves, which become the rows' store.
ListFileRead ReadListFile(ByteBuffer bytes);

}  // namespace tallyo
