#include "item_ids.h"

namespace cofill {

ItemIds::ItemIds(size_t expected) {
  size_t slots = 1024;
  while (slots < expected * 2) slots *= 2;
  slots_.assign(slots, -1);
  mask_ = slots - 1;
  texts_.reserve(expected);
  hashes_.reserve(expected);
}

uint64_t ItemIds::hashOf(std::string_view item) {
  // FNV-1a, then the upper bits folded in: items are short and often differ only at the end.
  uint64_t h = 14695981039346656037ull;
  for (char c : item) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h ^ (h >> 29);
}

size_t ItemIds::slotOf(std::string_view item, uint64_t hash) const {
  for (size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
    const int32_t id = slots_[slot];
    if (id < 0) return slot;
    if (hashes_[static_cast<size_t>(id)] == hash && texts_[static_cast<size_t>(id)] == item) return slot;
  }
}

int32_t ItemIds::intern(std::string_view item) {
  const uint64_t hash = hashOf(item);
  size_t slot = slotOf(item, hash);
  if (slots_[slot] >= 0) return slots_[slot];
  // At most half full, so that a search ends soon at an empty slot.
  if ((texts_.size() + 1) * 2 > slots_.size()) {
    grow();
    slot = slotOf(item, hash);
  }
  const int32_t id = size();
  texts_.push_back(item);
  hashes_.push_back(hash);
  slots_[slot] = id;
  return id;
}

int32_t ItemIds::find(std::string_view item) const { return slots_[slotOf(item, hashOf(item))]; }

void ItemIds::grow() {
  slots_.assign(slots_.size() * 2, -1);
  mask_ = slots_.size() - 1;
  for (size_t id = 0; id < texts_.size(); ++id) {
    size_t slot = hashes_[id] & mask_;
    while (slots_[slot] >= 0) slot = (slot + 1) & mask_;
    slots_[slot] = static_cast<int32_t>(id);
  }
}

}  // namespace cofill
