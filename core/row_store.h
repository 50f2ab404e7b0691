#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/byte_buffer.h"

namespace tallyo {

// The number of cells of a project row.
inline constexpr int kColumnCount = 7;

// A row's cells as views, in column order.
using CellViews = std::array<std::string_view, kColumnCount>;

// The cells of many rows, kept compactly: each row's cells lie back to back
// in one piece of memory, and the row records where each cell ends. The rows
// of a load all lie in one shared buffer (the list file's text, its cells
// moved into place); a row added or changed later has a piece of its own.
// Removing a row moves only the records after it.
class RowStore {
 public:
  RowStore() = default;
  // A store whose rows are to be made in `shared` (AppendShared).
  explicit RowStore(ByteBuffer shared) : shared_(std::move(shared)) {}
  RowStore(RowStore&& other) noexcept;
  RowStore& operator=(RowStore&& other) noexcept;
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;
  ~RowStore();

  std::size_t Size() const { return rows_.size(); }
  // The bytes of all cells of all rows.
  std::size_t CellBytes() const { return cellBytes_; }
  // A cell's bytes; valid until the row changes or goes.
  std::string_view Cell(std::size_t row, int column) const;
  // All of a row's cells.
  CellViews Cells(std::size_t row) const { return Views(rows_[row]); }

  // Runs just before a row comes or goes, once nothing can fail any more.
  using BeforeChange = std::function<void()>;

  // One more row at the end, its cells copied into a piece of its own.
  // Throws std::length_error for a row of 4 GiB or more.
  void Append(const CellViews& cells, const BeforeChange& before = {});
  // The same at `row` (0 .. Size()): the rows from there on move down.
  void Insert(std::size_t row, const CellViews& cells, const BeforeChange& before = {});
  // Row `row` with the cell in `column` replaced by `text`.
  void SetCell(std::size_t row, int column, std::string_view text);
  // Removes row `row`; the rows after it move up.
  void Erase(std::size_t row, const BeforeChange& before = {});
  void Reserve(std::size_t rows) { rows_.reserve(rows); }

  // The shared buffer, for a reader that fills it in place.
  char* SharedBytes() { return shared_.Data(); }
  // One more row at the end whose cells lie back to back in the shared
  // buffer from `start`, cell c ending at start + ends[c].
  void AppendShared(std::size_t start, const std::array<std::uint32_t, kColumnCount>& ends);

  // Marks the rows as they are now. Until the next mark or Unmark, every
  // change keeps what it replaced, so that the rows at the mark can still be
  // told (ForEachAtMark); a change then costs no more than without a mark.
  void Mark();
  void Unmark();
  // Calls `visit` with the cells of each row at the mark, in order; with no
  // mark, of each row as it is.
  void ForEachAtMark(const std::function<void(const CellViews&)>& visit) const;
  // What each row as it is now was at the mark: the index of the row at the
  // mark that it still is, unchanged, or kNewRow when it came or changed
  // since. Without a mark, every row is kNewRow.
  static constexpr std::size_t kNewRow = static_cast<std::size_t>(-1);
  std::vector<std::size_t> RowsAtMark() const;

 private:
  struct Row {
    // Where the row's bytes lie: an offset into the shared buffer, or the
    // address of the row's own piece.
    std::uintptr_t at;
    std::uint32_t ends[kColumnCount];
    std::uint32_t owned;
  };

  // A change since the mark, with the row it replaced or removed. A row
  // that came (appended or inserted) is at `index` in the rows as they were
  // just after it came.
  struct Change {
    enum class Kind { Inserted, Removed, Replaced };
    Kind kind;
    std::size_t index;
    Row row;
  };

  const char* Bytes(const Row& row) const;
  CellViews Views(const Row& row) const;
  static Row Own(const CellViews& cells);
  // A row goes: now, or at the next mark when the mark still needs it.
  void Retire(Change change);
  void Release(const Row& row);
  void ReleaseChanges();
  void ReleaseAll();

  std::vector<Row> rows_;
  ByteBuffer shared_;
  // Rows that lie in the shared buffer; it goes with the last of them.
  std::size_t sharedRows_ = 0;
  std::size_t cellBytes_ = 0;
  bool marked_ = false;
  std::vector<Change> changes_;
};

}  // namespace tallyo
