/*
 * Turns a column-wise sparsity pattern into a row-wise one. The third control file gives four
 * things in turn: a parameter file name, which supplies the row, column and block counts; the
 * column pattern file name; and the row pattern file name. readColumnPattern loads the column
 * lists on unit 1 and closes it, transposePattern turns them row by row, and writeRowPattern
 * reopens unit 1 for output and closes it. The two pattern files share that unit, so the read must
 * finish before the write begins.
 */
#include "sortp2.h"

#include <algorithm>
#include <vector>

#include "recio.h"

namespace ordix {
namespace {

constexpr int kPatternUnit = 1;

// The length of a list read from the file: a count below zero is as far outside its table as
// one above it.
size_t listLength(int32_t count, int32_t capacity) {
  // A value outside 0 to capacity ends the run here rather than reaching the size_t cast, where -1
  // would become a huge size.
  recio::checkBound(count, 0, capacity);
  return static_cast<size_t>(count);
}

}  // namespace

ColumnPattern readColumnPattern(const tools::ControlItem& name, int32_t blockCount, int32_t columnCount) {
  static const recio::Layout kList("(/,(10I7))");
  static const recio::Layout kCountLine("(7X,I7,7X,I7)");
  recio::open(kPatternUnit, name.view());

  // The first list belongs to whoever prepared the file; it is read only to pass over it.
  std::vector<int32_t> passedOver(listLength(blockCount, kPassOverCapacity));
  recio::read(kPatternUnit, kList, {recio::Item::array(passedOver.data(), passedOver.size())});

  int32_t entries = 0;
  int32_t unused = 0;
  // The line skips 7 columns, takes an I7 field, skips 7 more and takes a second; only the first,
  // the entry count, is used below.
  recio::read(kPatternUnit, kCountLine, {entries, unused});

  ColumnPattern pattern;
  pattern.columnCount = columnCount;
  // Bounding by capacity minus one keeps count + 1 inside the pointer table: 4999 columns give
  // 5000 pointers, and 5000 columns are refused.
  const size_t pointers = listLength(columnCount, kPointerCapacity - 1) + 1;
  pattern.columnPointers.resize(pointers);
  recio::read(kPatternUnit, kList, {recio::Item::array(pattern.columnPointers.data(), pointers)});

  // The entry count from the count line sizes the row list, not the last column pointer;
  // transposePattern later refuses any pointer beyond what was read here.
  pattern.rowNumbers.resize(listLength(entries, kRowListCapacity));
  recio::read(kPatternUnit, kList, {recio::Item::array(pattern.rowNumbers.data(), pattern.rowNumbers.size())});
  recio::close(kPatternUnit);
  return pattern;
}

void writeRowPattern(const tools::ControlItem& name, const RowPattern& rows) {
  static const recio::Layout kCount("(' NTNP=',I7)");
  static const recio::Layout kPointersLabel("(' NONP=')");
  static const recio::Layout kColumnsLabel("(' NPSPJ=')");
  static const recio::Layout kList("(10I7)");
  const int32_t count = static_cast<int32_t>(rows.columnNumbers.size());
  recio::open(kPatternUnit, name.view());
  // The count written is the number of column numbers, which is also the last row pointer.
  recio::write(kPatternUnit, kCount, {count});
  recio::write(kPatternUnit, kPointersLabel, std::vector<recio::OutItem>{});
  recio::write(kPatternUnit, kList, {recio::OutItem::array(rows.rowPointers.data(), rows.rowPointers.size())});
  recio::write(kPatternUnit, kColumnsLabel, std::vector<recio::OutItem>{});
  recio::write(kPatternUnit, kList,
               {recio::OutItem::array(rows.columnNumbers.data(), rows.columnNumbers.size())});
  recio::close(kPatternUnit);
}

void SORTP2() {
  tools::openThirdControlFile();
  tools::dropControlLine();
  static tools::ControlItem parameterFile, columnFile, rowFile;
  tools::readEchoedName(parameterFile);
  tools::ExtendedRunParameters counts;
  tools::readExtendedRunParameters(kPatternUnit, parameterFile, 8, counts);
  // Four more control lines are read and discarded before the column file name.
  for (int line = 3; line <= 6; ++line) tools::dropControlLine();

  tools::readEchoedName(columnFile);
  const ColumnPattern columns = readColumnPattern(columnFile, counts.blockCount, counts.columnCount);
  const RowPattern rows = transposePattern(columns, counts.rowCount);

  tools::readEchoedName(rowFile);
  writeRowPattern(rowFile, rows);
}

}  // namespace ordix
