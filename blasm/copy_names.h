// Names of the per-block diagnostic copies: blocks 1 to 100 get a file of their own, every later
// block shares one name.
#ifndef BLASM_COPY_NAMES_H_
#define BLASM_COPY_NAMES_H_

#include <array>
#include <string>

#include "capacities.h"
#include "fixed_text.h"

namespace blasm {

/// The two copy-file name tables, 12 characters per entry.
struct CopyNameTables {
  std::array<attrlist::Text<12>, kCopyNameCount> templateCopy;  ///< "namdot1.##1" ... "namdot100.##"
  std::array<attrlist::Text<12>, kCopyNameCount> mapCopy;       ///< "mapnst1.##1" ... "mapnst100.##"

  /// Fills both tables.
  void fill();
  /// The template-copy name of block `k` (1-based), blank padded to the copy-name field.
  attrlist::Text<kFlagLength> templateCopyName(int k) const;
  /// The map-copy name of block `k` (1-based), blank padded to the copy-name field.
  attrlist::Text<kFlagLength> mapCopyName(int k) const;
};

}  // namespace blasm

#endif  // BLASM_COPY_NAMES_H_
