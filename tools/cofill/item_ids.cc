#include "item_ids.h"

#include "record_store.h"

namespace cofill {
namespace {

// The table grows before more than 3 in 5 of its slots are taken, so that a search ends soon
// at an empty slot.
bool tooFull(size_t items, size_t slots) { return items * 5 > slots * 3; }

}  // namespace

ItemIds::ItemIds(size_t expected) {
  size_t slots = 1024;
  while (tooFull(expected, slots)) slots *= 2;
  resetSlots(slots);
  attrlist::reserveLarge(texts_, expected * 2);
}

uint64_t ItemIds::hashOf(std::string_view item) {
  // FNV-1a; its low bits depend only on the low bits of the characters, so the slot is taken
  // from the high bits of a multiplicative mix (see `firstSlot`).
  uint64_t h = 14695981039346656037ull;
  for (char c : item) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

size_t ItemIds::firstSlot(uint64_t hash) const {
  return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ull) >> shift_);
}

void ItemIds::resetSlots(size_t slots) {
  slots_.clear();
  attrlist::reserveLarge(slots_, slots);
  slots_.assign(slots, -1);
  mask_ = slots - 1;
  shift_ = 64;
  for (size_t n = slots; n > 1; n /= 2) --shift_;
}

size_t ItemIds::slotOf(std::string_view item) const {
  for (size_t slot = firstSlot(hashOf(item));; slot = (slot + 1) & mask_) {
    const int32_t id = slots_[slot];
    if (id < 0 || texts_[static_cast<size_t>(id)] == item) return slot;
  }
}

int32_t ItemIds::intern(std::string_view item) {
  size_t slot = slotOf(item);
  if (slots_[slot] >= 0) return slots_[slot];
  if (tooFull(texts_.size() + 1, slots_.size())) {
    grow();
    slot = slotOf(item);
  }
  const int32_t id = size();
  texts_.push_back(item);
  slots_[slot] = id;
  return id;
}

int32_t ItemIds::find(std::string_view item) const { return slots_[slotOf(item)]; }

void ItemIds::grow() {
  resetSlots(slots_.size() * 2);
  for (size_t id = 0; id < texts_.size(); ++id) {
    size_t slot = firstSlot(hashOf(texts_[id]));
    while (slots_[slot] >= 0) slot = (slot + 1) & mask_;
    slots_[slot] = static_cast<int32_t>(id);
  }
}

}  // namespace cofill
