// Tells from an item's hash alone that a value item without wildcards stands for itself in
// matching: its value-synonym lookup would answer "no group". Most value items of a constants
// file are in no group, and the lookup of each would cost a search in the synonym table; the
// filter answers from a small bit table of the hashes of the table's items, and leaves every
// doubtful item (a hash that some synonym item shares) to the real lookup. It answers "doubtful"
// for every item when the table has wildcard items, since then a lookup may find a group for
// items that equal no item. (The constant index asks nothing when a synonym list is over-long.)
#ifndef TOOLS_COFILL_PLAIN_ITEM_FILTER_H_
#define TOOLS_COFILL_PLAIN_ITEM_FILTER_H_

#include <cstdint>
#include <vector>

namespace cofill {

class PlainItemFilter {
 public:
  /// The filter of the run's value-synonym table as it stands now.
  PlainItemFilter();

  /// True when an item without wildcards whose textHash is `hash` surely falls in no group.
  bool standsForItself(uint32_t hash) const {
    if (!usable_) return false;
    const uint32_t bit = hash & kBitMask;
    return (bits_[bit / 64] >> (bit % 64) & 1) == 0;
  }

 private:
  static constexpr uint32_t kBitMask = (uint32_t{1} << 18) - 1;

  bool usable_ = false;
  std::vector<uint64_t> bits_;  // bit (hash & kBitMask) set for the hash of every synonym item
};

}  // namespace cofill

#endif  // TOOLS_COFILL_PLAIN_ITEM_FILTER_H_
