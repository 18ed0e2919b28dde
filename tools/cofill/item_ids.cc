#include "item_ids.h"

namespace cofill {
namespace {

// The table grows before more than 3 in 5 of its slots are taken, so that a search ends soon
// at an empty slot.
bool tooFull(size_t items, size_t slots) { return items * 5 > slots * 3; }

}  // namespace

ItemIds::ItemIds(size_t expected) {
  size_t slots = 1024;
  while (tooFull(expected, slots)) slots *= 2;
  slots_.assign(slots, -1);
  mask_ = slots - 1;
  texts_.reserve(expected * 2);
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

size_t ItemIds::slotOf(std::string_view item) const {
  for (size_t slot = hashOf(item) & mask_;; slot = (slot + 1) & mask_) {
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
  slots_.assign(slots_.size() * 2, -1);
  mask_ = slots_.size() - 1;
  for (size_t id = 0; id < texts_.size(); ++id) {
    size_t slot = hashOf(texts_[id]) & mask_;
    while (slots_[slot] >= 0) slot = (slot + 1) & mask_;
    slots_[slot] = static_cast<int32_t>(id);
  }
}

}  // namespace cofill
