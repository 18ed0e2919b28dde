#include "copy_names.h"

namespace blasm {

namespace {
// Entry k of a table: the stem, k in decimal, ".##1"; entry 100 ends in ".##" to stay in 12 characters.
std::string entryName(const char* stem, int k) {
  std::string name = stem + std::to_string(k);
  return name + (k < kCopyNameCount ? ".##1" : ".##");
}
}  // namespace

void CopyNameTables::fill() {
  for (int k = 1; k <= kCopyNameCount; ++k) {
    templateCopy[k - 1] = entryName("namdot", k);
    mapCopy[k - 1] = entryName("mapnst", k);
  }
}

attrlist::Text<kFlagLength> CopyNameTables::templateCopyName(int k) const {
  if (k <= kCopyNameCount) return attrlist::Text<kFlagLength>(templateCopy[k - 1]);
  return attrlist::Text<kFlagLength>("namdot.###");
}

attrlist::Text<kFlagLength> CopyNameTables::mapCopyName(int k) const {
  if (k <= kCopyNameCount) return attrlist::Text<kFlagLength>(mapCopy[k - 1]);
  return attrlist::Text<kFlagLength>("mapnst.###");
}

}  // namespace blasm
