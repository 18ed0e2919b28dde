// The third control file "FILE_N3_.MOD" and the extended run-parameter file it names: where
// `cofill`, `mezur` and `ordix` find their files and take their counts and units factor.
//
// "FILE_N3_.MOD" holds ten lines, each read by one free-format read of text items on unit 2.
// Every file name taken from it is echoed on the console (one free-format write of the full
// 479-character field) right after it is read; lines whose content a tool does not use are read
// as one text item and dropped, without echo.
#ifndef TOOLS_COMMON_THIRD_CONTROL_FILE_H_
#define TOOLS_COMMON_THIRD_CONTROL_FILE_H_

#include <cstdint>

#include "fixed_text.h"

namespace tools {

/// A file name or item of a control file: 479 characters, blank padded.
using ControlItem = attrlist::Text<479>;

/// The unit every control file is read on.
constexpr int kControlUnit = 2;
/// The name the tools open the third control file by.
constexpr const char* kThirdControlFileName = "FILE_N3_.MOD";

/// Opens "FILE_N3_.MOD" on unit 2 (open-or-create).
void openThirdControlFile();
/// Reads one line of the open control file as one text item and drops it (no echo).
void dropControlLine();
/// Reads one line's file name into `name` and echoes it on the console.
void readEchoedName(ControlItem& name);

/// Line 10 as `cofill` reads it: override file, stop flag, listing file, listing flag.
struct OverrideLine {
  ControlItem overrideFile;
  ControlItem stopFlag;
  ControlItem listingFile;
  ControlItem listingFlag;
};
/// Reads the four items of line 10 with one free-format read; echoes items 1 and 2 in one
/// write and items 3 and 4 in another.
void readOverrideLine(OverrideLine& line);

/// The values of the extended run-parameter file, in its line order.
struct ExtendedRunParameters {
  double modelTime = 0.0;     ///< line 1, the place of the model time; read, not used
  double printInterval = 0.0; ///< line 2, the place of the print interval; read, not used
  int32_t blockCount = 0;     ///< line 3
  int32_t columnCount = 0;    ///< line 4, of the sparsity pattern
  int32_t rowCount = 0;       ///< line 5, of the sparsity pattern
  int32_t productCount = 0;   ///< line 6
  int32_t npmLength = 0;      ///< line 7, length of the structure file's NPM list
  int32_t constantCount = 0;  ///< line 8
  double unitsFactor = 0.0;   ///< line 9
};

/// Opens the extended run-parameter file `name` on `unit`, reads its first `lines` values (8 or 9)
/// with one formatted read of the file's fixed layout, and closes the unit.
void readExtendedRunParameters(int unit, const ControlItem& name, int lines, ExtendedRunParameters& values);
/// Opens the extended run-parameter file `name` on `unit`, reads only the constant count of line 8,
/// and closes the unit.
int32_t readConstantCount(int unit, const ControlItem& name);

}  // namespace tools

#endif  // TOOLS_COMMON_THIRD_CONTROL_FILE_H_
