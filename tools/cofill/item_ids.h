// Numbers for the distinct value items of the constants: each text gets the next number the
// first time it is seen. The table holds views only (the texts stay where they are, in the
// constant store or the value-synonym table), in one open-addressing array of numbers, so that
// hundreds of thousands of items cost no allocation each.
#ifndef TOOLS_COFILL_ITEM_IDS_H_
#define TOOLS_COFILL_ITEM_IDS_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace cofill {

class ItemIds {
 public:
  /// An empty table with room for about `expected` items before it grows (and for twice as
  /// many texts before their list moves).
  explicit ItemIds(size_t expected);

  /// The number of `item`, numbering it when it is new. The text must outlive the table.
  int32_t intern(std::string_view item);
  /// The number of `item`, or -1 when it was never numbered.
  int32_t find(std::string_view item) const;

  /// Number of items numbered (0 to size()-1).
  int32_t size() const { return static_cast<int32_t>(texts_.size()); }
  /// The text of item `id`.
  std::string_view text(int32_t id) const { return texts_[static_cast<size_t>(id)]; }

 private:
  static uint64_t hashOf(std::string_view item);
  size_t firstSlot(uint64_t hash) const;
  size_t slotOf(std::string_view item) const;
  void resetSlots(size_t slots);
  void grow();

  std::vector<std::string_view> texts_;
  std::vector<int32_t> slots_;  // -1: empty; else an item number
  size_t mask_ = 0;
  int shift_ = 64;  // 64 minus the bits of a slot number
};

}  // namespace cofill

#endif  // TOOLS_COFILL_ITEM_IDS_H_
