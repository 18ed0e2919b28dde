/*
 * Reads the tools' control and run-parameter files through recio. The third control file stays
 * open on unit 2 across calls, and each call takes its next line. Calls must therefore follow
 * openThirdControlFile in the file's line order. The two run-parameter readers instead open, read
 * and close their own unit within a single call.
 */
#include "third_control_file.h"

#include "recio.h"

namespace tools {

void openThirdControlFile() { recio::open(kControlUnit, kThirdControlFileName); }

void dropControlLine() {
  // Static: one buffer serves every dropped line, and its content is never read back.
  static ControlItem dropped;
  recio::read(kControlUnit, {dropped});
}

void readEchoedName(ControlItem& name) {
  recio::read(kControlUnit, {name});
  recio::write(recio::kConsole, {name});
}

void readOverrideLine(OverrideLine& line) {
  recio::read(kControlUnit, {line.overrideFile, line.stopFlag, line.listingFile, line.listingFlag});
  recio::write(recio::kConsole, {line.overrideFile, line.stopFlag});
  recio::write(recio::kConsole, {line.listingFile, line.listingFlag});
}

void readExtendedRunParameters(int unit, const ControlItem& name, int lines, ExtendedRunParameters& v) {
  // The two layouts differ only in whether the units factor of line 9 is taken.
  static const recio::Layout kAllLines(
      "(2X,F10.4,/,2X,F10.4,/,2X,I6,/,2X,I6,/,2X,I6,/,2X,I6,/,2X,I6,/,2X,I6,/,2X,F10.4)");
  static const recio::Layout kFirstEight(
      "(2X,F10.4,/,2X,F10.4,/,2X,I6,/,2X,I6,/,2X,I6,/,2X,I6,/,2X,I6,/,2X,I6)");
  recio::open(unit, name.view());
  // Any count of 9 or more also takes the units factor. With 8 or fewer, kFirstEight fills eight
  // fields only, so unitsFactor keeps whatever the caller put there.
  if (lines >= 9) {
    recio::read(unit, kAllLines,
                {v.modelTime, v.printInterval, v.blockCount, v.columnCount, v.rowCount, v.productCount,
                 v.npmLength, v.constantCount, v.unitsFactor});
  } else {
    recio::read(unit, kFirstEight,
                {v.modelTime, v.printInterval, v.blockCount, v.columnCount, v.rowCount, v.productCount,
                 v.npmLength, v.constantCount});
  }
  recio::close(unit);
}

int32_t readConstantCount(int unit, const ControlItem& name) {
  static const recio::Layout kLineEight("(/,/,/,/,/,/,/,2X,I6)");
  int32_t count = 0;
  recio::open(unit, name.view());
  recio::read(unit, kLineEight, {count});
  recio::close(unit);
  return count;
}

}  // namespace tools
