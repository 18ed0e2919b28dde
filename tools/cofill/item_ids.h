// Numbers for distinct value items (those whose value-synonym group the constant index must look
// up): each text gets the next number the first time it is seen. The table holds views only (the
// texts stay where they are, in the constant store or the value-synonym table), in one
// open-addressing array, so that many items cost no allocation each. A slot keeps 32 bits of its
// item's hash beside the number, so that a search compares texts only where the hashes agree and
// the table grows without reading them.
#ifndef TOOLS_COFILL_ITEM_IDS_H_
#define TOOLS_COFILL_ITEM_IDS_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "large_pages.h"
#include "text_hash.h"

namespace cofill {

class ItemIds {
 public:
  /// An empty table with room for about `expected` items before it grows (and for twice as
  /// many texts before their list moves).
  explicit ItemIds(size_t expected);

  /// The number of `item`, numbering it when it is new. The text must outlive the table.
  int32_t intern(std::string_view item) { return intern(item, attrlist::textHash(item)); }
  /// The same, for an item whose textHash `hash` the caller has already computed.
  int32_t intern(std::string_view item, uint32_t hash);
  /// The number of `item`, or -1 when it was never numbered.
  int32_t find(std::string_view item) const;

  /// Number of items numbered (0 to size()-1).
  int32_t size() const { return static_cast<int32_t>(texts_.size()); }
  /// The text of item `id`.
  std::string_view text(int32_t id) const { return texts_[static_cast<size_t>(id)]; }
  /// The textHash of item `id`.
  uint32_t hash(int32_t id) const { return hashes_[static_cast<size_t>(id)]; }

 private:
  // A slot: the item's tag (its textHash) above its number plus one; 0 when empty. The first
  // slot of a search is the tag's high bits, so growing needs no text.
  using Slot = uint64_t;
  size_t firstSlot(uint32_t tag) const { return static_cast<size_t>(tag >> tagShift_); }
  /// The slot that holds `item`, or the empty slot where it would go.
  size_t slotOf(std::string_view item, uint32_t tag) const;
  void resetSlots(size_t slots);
  void grow();

  attrlist::LargeVector<std::string_view> texts_;
  attrlist::LargeVector<uint32_t> hashes_;  // per item, its textHash (the tag of its slot)
  attrlist::LargeVector<Slot> slots_;
  size_t mask_ = 0;
  int tagShift_ = 32;  // 32 minus the bits of a slot number
};

}  // namespace cofill

#endif  // TOOLS_COFILL_ITEM_IDS_H_
