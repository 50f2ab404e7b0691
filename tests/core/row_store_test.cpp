/*
 * Checks that RowStore keeps the cells of each row intact while rows are added, set and erased,
 * and that it can still give the rows as they stood at a mark. The main test marks a store, plays
 * a short script of changes and compares the rows now, the rows at the mark and the link between
 * the two. Other tests cover setting a cell from its own row, moving a marked store and the hooks
 * that run just before a change. Rows count from 0 here, as the store has no header.
 */
#include "core/row_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "support/named_cases.h"

namespace tallyo {
namespace {

using testing::CaseName;
using testing::NamedCase;

// A row's cells as texts; rows are told by their first cell.
std::vector<std::string> Names(const RowStore& store) {
  std::vector<std::string> names;
  for (std::size_t row = 0; row < store.Size(); ++row) {
    names.emplace_back(store.Cell(row, 0));
  }
  return names;
}

// Once the mark is taken away, this gives the same names as Names.
std::vector<std::string> NamesAtMark(const RowStore& store) {
  std::vector<std::string> names;
  store.ForEachAtMark([&](const CellViews& cells) { names.emplace_back(cells[0]); });
  return names;
}

// The name is passed as a view, so its text must last until the store has taken the row. A
// temporary string inside the Append or Insert call lasts long enough.
CellViews Row(std::string_view name) {
  return {name, "description", "", "source path", "x", "1", "jconv5.exe"};
}

// Three rows that lie in one shared buffer, as a load leaves them.
RowStore SharedRows() {
  const std::string cells =
      "P1"
      "P2"
      "P3";
  // The extra text at the end shows that the buffer may hold more than its rows use.
  RowStore store{ByteBuffer(cells + "left over")};
  for (std::size_t row = 0; row < 3; ++row) {
    // The first number is where the row starts in the buffer, and the list holds the end of each
    // cell counted from there. Row 1 starts at 2 and its first cell ends 2 bytes later, giving
    // "P2"; the other cells end at the same place and are empty.
    store.AppendShared(row * 2, {2, 2, 2, 2, 2, 2, 2});
  }
  return store;
}

TEST(RowStore, KeepsEachRowsCellsApart) {
  RowStore store;
  store.Append({"a", "", "ccc", "", "e", "1", "g g"});
  const CellViews cells = store.Cells(0);
  EXPECT_EQ(cells, (CellViews{"a", "", "ccc", "", "e", "1", "g g"}));
  // The text grows from 3 to 25 characters, and the last cell is read afterwards to show that the
  // cells behind it are still found.
  store.SetCell(0, 2, "a longer text than before");
  EXPECT_EQ(store.Cell(0, 2), "a longer text than before");
  EXPECT_EQ(store.Cell(0, 6), "g g");
}

TEST(RowStore, SetsACellFromTextOfTheSameRow) {
  RowStore store = SharedRows();
  // The new text lies in the very row being changed, so it must not be lost while the row is
  // rewritten. Cell 3 becomes "P2", then cell 0 becomes "2", which is cell 3 without its first
  // character.
  store.SetCell(1, 3, store.Cell(1, 0));
  store.SetCell(1, 0, store.Cell(1, 3).substr(1));
  EXPECT_EQ(store.Cells(1), (CellViews{"2", "", "", "P2", "", "", ""}));
}

// A sequence of changes after a mark: a for an append, i for an insert, e for
// an erase and s for a set of the first cell, each with a row number.
struct MarkCase : NamedCase {
  // Each change takes two characters, so a row is a single digit from 0. An append needs no row,
  // but its digit must still be there.
  std::string changes;
  std::vector<std::string> after;
};

class RowStoreMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(RowStoreMark, TellsTheRowsAtTheMarkWhateverChangedSince) {
  RowStore store = SharedRows();
  // Puts a row added by itself behind the three shared ones, so the mark covers both sorts.
  store.Append(Row("Q4"));
  store.Mark();
  // Appends and inserts share this counter, so no two added rows have the same name.
  int added = 0;
  for (std::size_t i = 0; i < GetParam().changes.size(); i += 2) {
    const std::size_t row = static_cast<std::size_t>(GetParam().changes[i + 1] - '0');
    switch (GetParam().changes[i]) {
      case 'a':
        store.Append(Row("N" + std::to_string(++added)));
        break;
      case 'i':
        store.Insert(row, Row("I" + std::to_string(++added)));
        break;
      case 'e':
        store.Erase(row);
        break;
      default:
        store.SetCell(row, 0, "S" + std::to_string(row));
        break;
    }
  }
  EXPECT_EQ(Names(store), GetParam().after);
  const std::vector<std::string> atMark{"P1", "P2", "P3", "Q4"};
  EXPECT_EQ(NamesAtMark(store), atMark);
  // Each row as it is now is the row of the mark with its name, unchanged,
  // or a new one.
  std::vector<std::size_t> from;
  // A row whose first cell was set has a new name, is not found and so counts as new. After
  // "e1s1s1" the rows P1, S1 and Q4 give 0, kNewRow and 3.
  for (const std::string& name : GetParam().after) {
    const auto at = std::find(atMark.begin(), atMark.end(), name);
    from.push_back(at == atMark.end() ? RowStore::kNewRow
                                      : static_cast<std::size_t>(at - atMark.begin()));
  }
  EXPECT_EQ(store.RowsAtMark(), from);
  // Without a mark the rows at the mark are simply the present ones, and each row is reported as
  // new.
  store.Unmark();
  EXPECT_EQ(NamesAtMark(store), GetParam().after);
  EXPECT_EQ(store.RowsAtMark(),
            std::vector<std::size_t>(GetParam().after.size(), RowStore::kNewRow));
}

// In the last case Q4 goes, I1 comes in before P2, P1 goes and I2 comes in at row 2, which leaves
// I1, P2, I2, P3.
INSTANTIATE_TEST_SUITE_P(
    Changes, RowStoreMark,
    ::testing::Values(MarkCase{{"None"}, "", {"P1", "P2", "P3", "Q4"}},
                      MarkCase{{"EraseFirst"}, "e0", {"P2", "P3", "Q4"}},
                      MarkCase{{"EraseAll"}, "e0e0e0e0", {}},
                      MarkCase{{"AppendThenEraseIt"}, "a0e4", {"P1", "P2", "P3", "Q4"}},
                      MarkCase{{"SetThenErase"}, "s1e1a0", {"P1", "P3", "Q4", "N1"}},
                      MarkCase{{"EraseThenSetTheRowThatMovedUp"}, "e1s1s1", {"P1", "S1", "Q4"}},
                      MarkCase{{"AppendsAndErases"}, "a0a0e0e4s0", {"S0", "P3", "Q4", "N1"}},
                      // An erased row put back where it was, as Undo does.
                      MarkCase{{"EraseThenInsertItBack"}, "e1i1", {"P1", "I1", "P3", "Q4"}},
                      MarkCase{{"InsertFirstThenSetIt"}, "i0s0e1", {"S0", "P2", "P3", "Q4"}},
                      MarkCase{{"InsertAtTheEnd"}, "i4e0", {"P2", "P3", "Q4", "I1"}},
                      MarkCase{{"InsertsBetweenErases"}, "e3i1e0i2", {"I1", "P2", "I2", "P3"}}),
    CaseName());

TEST(RowStore, AMarkMovesWithTheStore) {
  RowStore store = SharedRows();
  store.Mark();
  store.Erase(0);
  // P1 is already erased, so the moved store must take over what the mark kept of it as well as
  // the present rows.
  RowStore moved = std::move(store);
  EXPECT_EQ(NamesAtMark(moved), (std::vector<std::string>{"P1", "P2", "P3"}));
  EXPECT_EQ(Names(moved), (std::vector<std::string>{"P2", "P3"}));
}

TEST(RowStore, RunsTheHookOnceNothingCanFailJustBeforeTheRowComesOrGoes) {
  RowStore store = SharedRows();
  std::vector<std::size_t> sizes;
  store.Append(Row("Q4"), [&] { sizes.push_back(store.Size()); });
  store.Erase(0, [&] { sizes.push_back(store.Size()); });
  // The append's hook still sees 3 rows and the erase's hook still sees 4, so each runs once while
  // the old rows are in place.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 4}));
  EXPECT_EQ(Names(store), (std::vector<std::string>{"P2", "P3", "Q4"}));
}

}  // namespace
}  // namespace tallyo
