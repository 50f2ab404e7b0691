/*
 * Keeps each row as a small fixed-size record that points either into one shared buffer or at a
 * heap piece of its own. Edits never alter cell bytes in place: they build a new piece, swap the
 * record and hand the old one to Retire, which frees it or, under a mark, logs it. The log then
 * serves two readings: ForEachAtMark undoes it backwards to get the old rows, and RowsAtMark
 * replays it forwards to trace where today's rows came from. Records in the log still count as
 * users of their bytes.
 */
#include "core/row_store.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace tallyo {

namespace {

// Room for one more element, so that the push that follows cannot fail.
template <typename Vector>
void RoomForOneMore(Vector& v) {
  // Doubling keeps a run of appends cheap, where reserving exactly one more could reallocate each
  // time: capacity goes 4, 8, 16.
  if (v.size() == v.capacity()) {
    v.reserve(v.size() < 4 ? 4 : v.size() * 2);
  }
}

}  // namespace

RowStore::RowStore(RowStore&& other) noexcept
    : rows_(std::move(other.rows_)),
      shared_(std::move(other.shared_)),
      sharedRows_(std::exchange(other.sharedRows_, 0)),
      cellBytes_(std::exchange(other.cellBytes_, 0)),
      marked_(std::exchange(other.marked_, false)),
      changes_(std::move(other.changes_)) {
  // Records are plain values that own memory only by convention, so a record left in both stores
  // would have its piece deleted twice.
  other.rows_.clear();
  other.changes_.clear();
}

RowStore& RowStore::operator=(RowStore&& other) noexcept {
  if (this != &other) {
    ReleaseAll();
    rows_ = std::move(other.rows_);
    other.rows_.clear();
    shared_ = std::move(other.shared_);
    sharedRows_ = std::exchange(other.sharedRows_, 0);
    cellBytes_ = std::exchange(other.cellBytes_, 0);
    marked_ = std::exchange(other.marked_, false);
    changes_ = std::move(other.changes_);
    other.changes_.clear();
  }
  return *this;
}

RowStore::~RowStore() {
  ReleaseAll();
}

void RowStore::ReleaseAll() {
  for (const Row& row : rows_) {
    if (row.owned != 0) {
      ::operator delete(reinterpret_cast<void*>(row.at));
    }
  }
  // An Inserted entry carries an empty record; the real one is in rows_ or in a later Removed or
  // Replaced entry. Each owned piece is therefore deleted once.
  for (const Change& change : changes_) {
    if (change.kind != Change::Kind::Inserted && change.row.owned != 0) {
      ::operator delete(reinterpret_cast<void*>(change.row.at));
    }
  }
  rows_.clear();
  changes_.clear();
  shared_ = ByteBuffer();
  sharedRows_ = 0;
  cellBytes_ = 0;
  marked_ = false;
}

const char* RowStore::Bytes(const Row& row) const {
  if (row.owned != 0) {
    return reinterpret_cast<const char*>(row.at);
  }
  return shared_.Data() == nullptr ? nullptr : shared_.Data() + row.at;
}

std::string_view RowStore::Cell(std::size_t row, int column) const {
  const Row& r = rows_[row];
  // Ends are running totals: cells "ab", "" and "xyz" give ends 2, 2, 5, so the third cell starts
  // at 2 and is 5 - 2 = 3 bytes long.
  const std::uint32_t start = column == 0 ? 0 : r.ends[column - 1];
  const char* bytes = Bytes(r);
  return bytes == nullptr ? std::string_view()
                          : std::string_view(bytes + start, r.ends[column] - start);
}

CellViews RowStore::Views(const Row& row) const {
  CellViews cells;
  const char* bytes = Bytes(row);
  if (bytes == nullptr) {
    return cells;
  }
  std::uint32_t start = 0;
  for (int column = 0; column < kColumnCount; ++column) {
    cells[column] = std::string_view(bytes + start, row.ends[column] - start);
    start = row.ends[column];
  }
  return cells;
}

RowStore::Row RowStore::Own(const CellViews& cells) {
  Row row{};
  std::size_t size = 0;
  for (std::string_view cell : cells) {
    size += cell.size();
  }
  // Checked before allocating, so the 32-bit ends below cannot wrap.
  if (size > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("a project row of 4 GiB or more");
  }
  char* bytes = size > 0 ? static_cast<char*>(::operator new(size)) : nullptr;
  std::uint32_t end = 0;
  for (int column = 0; column < kColumnCount; ++column) {
    const std::string_view cell = cells[column];
    // With all cells empty `bytes` is null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (!cell.empty()) {
      std::memcpy(bytes + end, cell.data(), cell.size());
    }
    end += static_cast<std::uint32_t>(cell.size());
    row.ends[column] = end;
  }
  row.at = reinterpret_cast<std::uintptr_t>(bytes);
  // Set even when there is no piece, so that Release does not count this row as one of the shared
  // buffer's; deleting null does nothing.
  row.owned = 1;
  return row;
}

void RowStore::Release(const Row& row) {
  if (row.owned != 0) {
    ::operator delete(reinterpret_cast<void*>(row.at));
  } else if (--sharedRows_ == 0) {
    // Logged rows are still counted, so the buffer outlasts rows removed since the mark.
    shared_ = ByteBuffer();
  }
}

void RowStore::Retire(Change change) {
  // Callers make room in changes_ beforehand, so this push cannot throw after rows_ has already
  // changed.
  if (marked_) {
    changes_.push_back(change);
  } else if (change.kind != Change::Kind::Inserted) {
    Release(change.row);
  }
}

void RowStore::Append(const CellViews& cells, const BeforeChange& before) {
  Insert(rows_.size(), cells, before);
}

void RowStore::Insert(std::size_t index, const CellViews& cells, const BeforeChange& before) {
  RoomForOneMore(rows_);
  if (marked_) {
    RoomForOneMore(changes_);
  }
  const Row row = Own(cells);
  // If the callback throws, the new piece is freed and the rows, byte count and log stay as they
  // were.
  if (before) {
    try {
      before();
    } catch (...) {
      Release(row);
      throw;
    }
  }
  // Room was made above: the insert cannot fail.
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(index), row);
  cellBytes_ += row.ends[kColumnCount - 1];
  if (marked_) {
    changes_.push_back({Change::Kind::Inserted, index, {}});
  }
}

void RowStore::SetCell(std::size_t row, int column, std::string_view text) {
  if (marked_) {
    RoomForOneMore(changes_);
  }
  // Cells lie back to back, so changing one rebuilds the whole row; a row from the shared buffer
  // gets its own piece here.
  CellViews cells = Views(rows_[row]);
  cells[column] = text;
  // The new piece is made before the old one goes: `text` may lie in it.
  const Row changed = Own(cells);
  const Row old = rows_[row];
  rows_[row] = changed;
  cellBytes_ = cellBytes_ - old.ends[kColumnCount - 1] + changed.ends[kColumnCount - 1];
  Retire({Change::Kind::Replaced, row, old});
}

void RowStore::Erase(std::size_t row, const BeforeChange& before) {
  if (marked_) {
    RoomForOneMore(changes_);
  }
  if (before) {
    before();
  }
  // Copied first, since the erase overwrites this record with the next one.
  const Row old = rows_[row];
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
  cellBytes_ -= old.ends[kColumnCount - 1];
  Retire({Change::Kind::Removed, row, old});
}

void RowStore::ReleaseChanges() {
  for (const Change& change : changes_) {
    if (change.kind != Change::Kind::Inserted) {
      Release(change.row);
    }
  }
  changes_.clear();
}

void RowStore::Mark() {
  // Drops what an earlier mark kept: only one mark exists at a time.
  ReleaseChanges();
  marked_ = true;
}

void RowStore::Unmark() {
  ReleaseChanges();
  marked_ = false;
}

void RowStore::ForEachAtMark(const std::function<void(const CellViews&)>& visit) const {
  if (changes_.empty()) {
    for (const Row& row : rows_) {
      visit(Views(row));
    }
    return;
  }
  // The rows as they are, with the changes undone from the last.
  std::vector<Row> rows = rows_;
  // Each index holds only for the rows just after or before its own change, hence the reverse
  // order. Take A B, insert X at 0, then remove B at 2, leaving X A. Undoing puts B back at 2,
  // then erases 0, giving A B; the other way round, B's index would lie past the end.
  for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
    switch (change->kind) {
      case Change::Kind::Inserted:
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(change->index));
        break;
      case Change::Kind::Removed:
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(change->index), change->row);
        break;
      case Change::Kind::Replaced:
        rows[change->index] = change->row;
        break;
    }
  }
  for (const Row& row : rows) {
    visit(Views(row));
  }
}

std::vector<std::size_t> RowStore::RowsAtMark() const {
  if (!marked_) {
    return std::vector<std::size_t>(rows_.size(), kNewRow);
  }
  // The rows at the mark, each its own index, with the changes done again
  // in their order.
  std::size_t atMark = rows_.size();
  for (const Change& change : changes_) {
    // Size now, plus removals, minus insertions. The count may pass below zero midway, which
    // unsigned arithmetic wraps and later undoes.
    atMark += change.kind == Change::Kind::Removed ? 1 : 0;
    atMark -= change.kind == Change::Kind::Inserted ? 1 : 0;
  }
  std::vector<std::size_t> from(atMark);
  for (std::size_t row = 0; row < atMark; ++row) {
    from[row] = row;
  }
  // For the same A B example, 0 1 becomes new 0 1, then new 0: X is new and A was row 0. A
  // replaced row stays new even if its old text is set again.
  for (const Change& change : changes_) {
    switch (change.kind) {
      case Change::Kind::Inserted:
        from.insert(from.begin() + static_cast<std::ptrdiff_t>(change.index), kNewRow);
        break;
      case Change::Kind::Removed:
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(change.index));
        break;
      case Change::Kind::Replaced:
        from[change.index] = kNewRow;
        break;
    }
  }
  return from;
}

void RowStore::AppendShared(std::size_t start,
                            const std::array<std::uint32_t, kColumnCount>& ends) {
  // Nothing is logged here, so shared rows belong before Mark. The caller vouches that start and
  // ends lie within the buffer.
  RoomForOneMore(rows_);
  Row row{};
  row.at = start;
  std::memcpy(row.ends, ends.data(), sizeof row.ends);
  row.owned = 0;
  rows_.push_back(row);
  cellBytes_ += ends[kColumnCount - 1];
  ++sharedRows_;
}

}  // namespace tallyo
