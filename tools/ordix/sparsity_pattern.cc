#include "sparsity_pattern.h"

#include <algorithm>

#include "recio.h"

namespace ordix {
namespace {

// One flag per (row, column) pair, rows one after another, 64 columns to a word so that the
// row-by-row scan can pass over empty stretches a word at a time.
class MarkingMatrix {
 public:
  MarkingMatrix(int32_t rows, int32_t columns)
      : wordsPerRow_((static_cast<size_t>(columns) + 63) / 64),
        bits_(static_cast<size_t>(rows) * wordsPerRow_, 0) {}

  /// Sets the flag of one-based `row` and `column`.
  void mark(int32_t row, int32_t column) {
    size_t c = static_cast<size_t>(column - 1);
    bits_[static_cast<size_t>(row - 1) * wordsPerRow_ + c / 64] |= uint64_t{1} << (c % 64);
  }

  /// Appends the one-based columns flagged in `row`, ascending.
  void appendRow(int32_t row, std::vector<int32_t>& out) const {
    const uint64_t* words = bits_.data() + static_cast<size_t>(row - 1) * wordsPerRow_;
    for (size_t w = 0; w < wordsPerRow_; ++w) {
      for (uint64_t bits = words[w]; bits != 0; bits &= bits - 1) {
        recio::checkBound(static_cast<long long>(out.size()) + 1, 1, kColumnListCapacity);
        out.push_back(static_cast<int32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(bits)) + 1));
      }
    }
  }

 private:
  size_t wordsPerRow_;
  std::vector<uint64_t> bits_;
};

}  // namespace

RowPattern transposePattern(const ColumnPattern& columns, int32_t rows) {
  const int32_t columnCount = columns.columnCount;
  // Both pointer lists hold count + 1 entries; a count below zero is outside them as one above.
  recio::checkBound(static_cast<long long>(columnCount) + 1, 1, kPointerCapacity);
  recio::checkBound(static_cast<long long>(rows) + 1, 1, kPointerCapacity);
  recio::checkBound(static_cast<long long>(columns.columnPointers.size()), columnCount + 1LL, kPointerCapacity);

  const long long entries = static_cast<long long>(columns.rowNumbers.size());
  MarkingMatrix flags(rows, columnCount);
  for (int32_t j = 1; j <= columnCount; ++j) {
    const long long first = columns.columnPointers[static_cast<size_t>(j - 1)];
    const long long last = columns.columnPointers[static_cast<size_t>(j)];
    for (long long at = first + 1; at <= last; ++at) {
      // Only entries that were read exist; a pointer beyond them names no row.
      recio::checkBound(at, 1, std::min<long long>(entries, kRowListCapacity));
      const int32_t row = columns.rowNumbers[static_cast<size_t>(at - 1)];
      recio::checkBound(row, 1, kMarkingSide);
      // A row the pattern does not have would drop out of the transposed pattern unseen.
      recio::checkBound(row, 1, rows);
      flags.mark(row, j);
    }
  }

  RowPattern out;
  out.rowPointers.reserve(static_cast<size_t>(rows) + 1);
  out.rowPointers.push_back(0);
  for (int32_t i = 1; i <= rows; ++i) {
    flags.appendRow(i, out.columnNumbers);
    out.rowPointers.push_back(static_cast<int32_t>(out.columnNumbers.size()));
  }
  return out;
}

}  // namespace ordix
