// Transposition of a sparsity pattern: from column pointers and row numbers (column by column)
// to row pointers and column numbers (row by row), each row's columns ascending and a (row,
// column) pair named several times kept once.
//
// The work follows the dense marking method: one flag per (row, column) pair is set from the row
// lists, then the flags are scanned row by row. Every capacity of the tables is checked; an index
// outside them, or a row number above the row count, ends the run with the capacity diagnostic.
#ifndef TOOLS_ORDIX_SPARSITY_PATTERN_H_
#define TOOLS_ORDIX_SPARSITY_PATTERN_H_

#include <cstdint>
#include <vector>

namespace ordix {

/// Capacities of the tables, one place for all.
constexpr int32_t kPassOverCapacity = 450000;    ///< the passed-over list (block count)
constexpr int32_t kPointerCapacity = 5000;       ///< column pointers, and row pointers
constexpr int32_t kRowListCapacity = 500000;     ///< row numbers read (entry count)
constexpr int32_t kColumnListCapacity = 500000;  ///< column numbers written
constexpr int32_t kMarkingSide = 5000;           ///< rows and columns of the marking matrix

/// The pattern as read: column J's row numbers are entries CP(J)+1 to CP(J+1) of the row list.
struct ColumnPattern {
  int32_t columnCount = 0;
  std::vector<int32_t> columnPointers;  ///< column count + 1 zero-based offsets
  std::vector<int16_t> rowNumbers;      ///< one-based row numbers, the entry count of them
};

/// The pattern row by row: row I's column numbers are entries RP(I)+1 to RP(I+1).
struct RowPattern {
  std::vector<int32_t> rowPointers;    ///< row count + 1 entries, the first 0
  std::vector<int32_t> columnNumbers;  ///< one-based, ascending within each row
};

/// Transposes `columns` into a pattern of `rows` rows.
RowPattern transposePattern(const ColumnPattern& columns, int32_t rows);

}  // namespace ordix

#endif  // TOOLS_ORDIX_SPARSITY_PATTERN_H_
