// `ordix`'s main routine: reads the column pattern file named by the third control file and
// writes the same pattern row by row to the row pattern file.
#ifndef TOOLS_ORDIX_SORTP2_H_
#define TOOLS_ORDIX_SORTP2_H_

#include "sparsity_pattern.h"
#include "third_control_file.h"

namespace ordix {

/// Reads the four parts of the column pattern file `name` on unit 1 (`blockCount` passed-over
/// values, the entry count line, the column pointers, the row numbers) and closes the unit.
ColumnPattern readColumnPattern(const tools::ControlItem& name, int32_t blockCount, int32_t columnCount);
/// Writes the five parts of the row pattern file `name` on unit 1 and closes the unit.
void writeRowPattern(const tools::ControlItem& name, const RowPattern& rows);

/// The whole run: "FILE_N3_.MOD" lines 1 to 8, the extended run-parameter file, the column
/// pattern file in, the row pattern file out. Leaves the third control file open.
void SORTP2();

}  // namespace ordix

#endif  // TOOLS_ORDIX_SORTP2_H_
