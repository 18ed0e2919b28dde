// The transposition itself: entries, order, repeats, empty columns and rows, and the bounds.
#include "sparsity_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ordix {
namespace {

// One transposition: the input pattern and the row pointers and column numbers it must produce.
struct Case {
  const char* what;
  int32_t columnCount;
  int32_t rowCount;
  std::vector<int32_t> pointers;
  std::vector<int16_t> rows;
  std::vector<int32_t> wantRowPointers;
  std::vector<int32_t> wantColumns;
};

TEST(TransposePattern, GivesRowsWithAscendingColumns) {
  // Trace of the first case: column 1 takes entries 1 to 2 (rows 2, 1) and column 2 takes entry 3
  // (row 2). So row 1 holds column 1 and row 2 holds columns 1 and 2. In the falling case, column
  // 2 runs from 2 to 1 and is empty, while column 3 reuses entry 2.
  const Case cases[] = {
      {"two columns, two rows", 2, 2, {0, 2, 3}, {2, 1, 2}, {0, 1, 3}, {1, 1, 2}},
      {"a pair named twice is one entry", 1, 3, {0, 3}, {3, 3, 1}, {0, 1, 1, 2}, {1, 1}},
      {"columns come out ascending", 3, 2, {0, 1, 2, 3}, {1, 2, 1}, {0, 2, 3}, {1, 3, 2}},
      {"empty and falling pointers give empty columns", 3, 2, {0, 2, 1, 2}, {1, 2}, {0, 1, 3}, {1, 1, 3}},
      {"no entry at all", 2, 3, {0, 0, 0}, {}, {0, 0, 0, 0}, {}},
      {"rows without entries", 1, 4, {0, 1}, {3}, {0, 0, 0, 1, 1}, {1}},
      {"no columns", 0, 2, {0}, {}, {0, 0, 0}, {}},
      {"no rows and no entries", 2, 0, {0, 0, 0}, {}, {0}, {}},
  };
  for (const Case& c : cases) {
    ColumnPattern in;
    in.columnCount = c.columnCount;
    in.columnPointers = c.pointers;
    in.rowNumbers = c.rows;
    RowPattern out = transposePattern(in, c.rowCount);
    EXPECT_EQ(out.rowPointers, c.wantRowPointers) << c.what;
    EXPECT_EQ(out.columnNumbers, c.wantColumns) << c.what;
  }
}

TEST(TransposePattern, ScansColumnsAcrossWordBoundaries) {
  // One row, entries in the columns on both sides of each 64-column boundary, listed backwards.
  const std::vector<int32_t> wanted = {1, 63, 64, 65, 128, 129, 4999};
  ColumnPattern in;
  in.columnCount = 4999;
  in.columnPointers.push_back(0);
  for (int32_t j = 1; j <= in.columnCount; ++j) {
    bool has = std::find(wanted.begin(), wanted.end(), j) != wanted.end();
    // Each wanted column owns the next two entries; every other column gets an empty range.
    in.columnPointers.push_back(in.columnPointers.back() + (has ? 2 : 0));
    if (has) {
      // Row 2 is listed before row 1, so the output order must come from the row-by-row flag scan.
      in.rowNumbers.push_back(2);
      in.rowNumbers.push_back(1);
    }
  }
  RowPattern out = transposePattern(in, 2);
  std::vector<int32_t> both = wanted;
  both.insert(both.end(), wanted.begin(), wanted.end());
  EXPECT_EQ(out.columnNumbers, both);
  // Each of the two rows receives all seven columns in ascending order.
  EXPECT_EQ(out.rowPointers, (std::vector<int32_t>{0, 7, 14}));
}

TEST(TransposePatternDeathTest, RefusesIndexesOutsideTheTables) {
  struct Bad {
    const char* what;
    int32_t columnCount;
    int32_t rowCount;
    std::vector<int32_t> pointers;
    std::vector<int16_t> rows;
  };
  // Each case trips a different check: row 0 or a negative row fails the marking side, and 5001
  // exceeds it. Row 4 exceeds a row count of 3. A pointer of 2 passes the single entry read, and a
  // pointer of -1 starts at entry 0. Counts of 5000 need 5001 pointers.
  const Bad cases[] = {
      {"row 0", 1, 2, {0, 1}, {0}},
      {"negative row", 1, 2, {0, 1}, {-3}},
      {"row above the marking matrix", 1, 4999, {0, 1}, {5001}},
      {"row above the row count", 2, 3, {0, 1, 2}, {1, 4}},
      {"pointer beyond the entries read", 1, 2, {0, 2}, {1}},
      {"pointer before the first entry", 1, 2, {-1, 1}, {1}},
      {"row count beyond the row pointers", 1, 5000, {0, 1}, {1}},
      {"column count beyond the column pointers", 5000, 2, std::vector<int32_t>(5001, 0), {}},
  };
  for (const Bad& c : cases) {
    ColumnPattern in;
    in.columnCount = c.columnCount;
    in.columnPointers = c.pointers;
    in.rowNumbers = c.rows;
    // The bound check ends the process with code 161 and this diagnostic, so each case runs as a
    // death test.
    EXPECT_EXIT(transposePattern(in, c.rowCount), ::testing::ExitedWithCode(161),
                "recio: severe \\(161\\): Program Exception - array bounds exceeded")
        << c.what;
  }
}

TEST(TransposePattern, TakesTheLargestPatternTheTablesHold) {
  ColumnPattern in;
  // 4999 is the largest row or column count whose count + 1 still fits the 5000-entry pointer
  // tables.
  in.columnCount = 4999;
  in.columnPointers.push_back(0);
  for (int32_t j = 1; j <= in.columnCount; ++j) {
    int32_t n = j <= 100 ? 100 : 0;  // 100 columns of 100 rows each = 10,000 entries
    // The rows run from 4999 down to 4306 in steps of 7, so row 4999 appears in every filled
    // column and row 4998 in none.
    for (int32_t k = 0; k < n; ++k) in.rowNumbers.push_back(static_cast<int16_t>(4999 - k * 7));
    in.columnPointers.push_back(in.columnPointers.back() + n);
  }
  RowPattern out = transposePattern(in, 4999);
  // The row pointers hold one entry per row plus the leading 0.
  ASSERT_EQ(out.rowPointers.size(), 5000u);
  EXPECT_EQ(out.rowPointers.back(), 10000);
  // Row 4999 holds columns 1 to 100; row 4998 none.
  EXPECT_EQ(out.rowPointers[4999] - out.rowPointers[4998], 100);
  EXPECT_EQ(out.rowPointers[4998] - out.rowPointers[4997], 0);
  // Row 4999 is the last row and lists columns 1 to 100 in ascending order, so the final column
  // number is 100.
  EXPECT_EQ(out.columnNumbers.back(), 100);
}

}  // namespace
}  // namespace ordix
