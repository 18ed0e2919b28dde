/*
 * Builds the filter from the run's value-synonym table. An empty table makes every hash stand for
 * itself, wildcard items leave the filter unusable, and otherwise each synonym item's hash sets
 * one bit.
 */
#include "plain_item_filter.h"

#include "text_hash.h"
#include "run_tables.h"
#include "synonym_index.h"

namespace cofill {

PlainItemFilter::PlainItemFilter() : bits_((kBitMask + 1) / 64, 0) {
  const attrlist::SynonymTable& table = attrlist::valueSynonymTable();
  if (table.count() == 0) {
    usable_ = true;
    return;
  }
  const attrlist::SynonymIndex& synonyms = table.index();
  // Returning before usable_ is set keeps standsForItself false for every hash, so every item goes
  // to the real lookup.
  if (synonyms.hasWildcardItems()) return;
  for (int32_t e = 1; e <= synonyms.entryCount(); ++e) {
    const std::string_view* items = synonyms.items(e);
    for (int32_t m = 0; m < synonyms.itemCount(e); ++m) {
      // Only 18 bits of the hash are kept, so unrelated items can share a bit; they are then
      // merely doubtful.
      const uint32_t bit = attrlist::textHash(items[m]) & kBitMask;
      bits_[bit / 64] |= uint64_t{1} << (bit % 64);
    }
  }
  usable_ = true;
}

}  // namespace cofill
