#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_buffer.h"
#include "core/comma_text.h"
#include "core/project_table.h"

namespace tallyo {

// The project list file's format: one line of comma text per project, the
// seven cells in column order, each line ending in CR LF. Reading accepts
// any text. Nothing here touches a file.

// The first `count` characters of a text; a multi-byte (UTF-8) character is
// never split.
std::string CutToCharacters(std::string_view text, std::size_t count);

// A list file's text: its bytes up to the first NUL byte.
std::string_view ListFileText(std::string_view bytes);

// The lines of a list file's bytes: the text ends at the first NUL byte; CR
// LF, a lone CR and a lone LF each end a line; a final break starts no line.
TextList SplitListFileText(std::string_view bytes);

// Items := the values of every line, in order.
void LinesToItems(const TextList& lines, TextList& items);
// Appends one comma-text line for each group of n items, each item cut to
// kMaxCellCharacters. Throws ConvertError when the items do not fill whole groups.
void RowsToLines(const TextList& items, TextList& lines, int n);

// The project rows of the items, seven to a row, each cut to
// kMaxCellCharacters; a short last group still makes a row, its missing
// cells empty, so nothing read is dropped. (ReadListFile makes the rows
// straight from a list file's bytes.)
RowStore ItemsToRows(const TextList& items);
// Rebuilds the table's project rows from the items, as ItemsToRows makes them.
void ItemsToGrid(const TextList& items, ProjectTable& table);

// The project rows of a list file's bytes as ReadListFile reads them, after
// one row that stands in for the header row, as plain rows of texts.
std::vector<TProjectRow> ListFileRows(std::string_view bytes);

// Appends the list file's text for the table's project rows to `text`: one
// line of comma text per row, each cell cut to kMaxCellCharacters, each line
// ending in CR LF. The text grows as it is written, in one pass over the
// cells. True when a cell was cut, so that the text does not read back as
// the table it came from. With `lineEnds`, appends where in `text` each
// row's line ends (after its CR LF).
bool AppendListFileText(const ProjectTable& table, ByteBuffer& text,
                        std::vector<std::size_t>* lineEnds = nullptr);

// The same text, written from an earlier one: `previous` is the text of the
// rows at the table's mark, its lines ending at `previousEnds`, and `from`
// is ProjectTable::ProjectRowsAtMark(). The line of a row unchanged since
// the mark is copied from `previous` instead of being written again, so a
// save after one change costs a copy of the text and the writing of one
// line. When `from` does not fit the table or the earlier text, every line
// is written. Appends each line's end to `lineEnds`; true when a written
// line had a cell cut.
bool AppendListFileTextFrom(const ProjectTable& table, const std::vector<std::size_t>& from,
                            std::string_view previous, const std::vector<std::size_t>& previousEnds,
                            ByteBuffer& text, std::vector<std::size_t>& lineEnds);

}  // namespace tallyo
