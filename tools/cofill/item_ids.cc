#include "item_ids.h"

#include "recio.h"

namespace cofill {
namespace {

// The table grows before more than 3 in 5 of its slots are taken, so that a search ends soon
// at an empty slot.
bool tooFull(size_t items, size_t slots) { return items * 5 > slots * 3; }

// A table of at most 2^31 slots: the first slot comes from a 32-bit tag.
constexpr size_t kMostSlots = size_t{1} << 31;

}  // namespace

ItemIds::ItemIds(size_t expected) {
  size_t slots = 1024;
  while (tooFull(expected, slots) && slots < kMostSlots) slots *= 2;
  resetSlots(slots);
  texts_.reserve(expected * 2);
  hashes_.reserve(expected * 2);
}

void ItemIds::resetSlots(size_t slots) {
  slots_.clear();
  slots_.assign(slots, 0);
  mask_ = slots - 1;
  tagShift_ = 32;
  for (size_t n = slots; n > 1; n /= 2) --tagShift_;
}

size_t ItemIds::slotOf(std::string_view item, uint32_t tag) const {
  for (size_t slot = firstSlot(tag);; slot = (slot + 1) & mask_) {
    const Slot s = slots_[slot];
    if (s == 0) return slot;
    if (static_cast<uint32_t>(s >> 32) == tag && texts_[static_cast<uint32_t>(s) - 1] == item) return slot;
  }
}

int32_t ItemIds::intern(std::string_view item, uint32_t tag) {
  size_t slot = slotOf(item, tag);
  if (slots_[slot] != 0) return static_cast<int32_t>(static_cast<uint32_t>(slots_[slot]) - 1);
  // Numbers stay below 2^31 and the table keeps an empty slot.
  recio::checkBound(static_cast<long long>(texts_.size()) + 1, 1, static_cast<long long>(kMostSlots / 2));
  if (tooFull(texts_.size() + 1, slots_.size())) {
    grow();
    slot = slotOf(item, tag);
  }
  const int32_t id = size();
  texts_.push_back(item);
  hashes_.push_back(tag);
  slots_[slot] = (Slot{tag} << 32) | static_cast<uint32_t>(id + 1);
  return id;
}

int32_t ItemIds::find(std::string_view item) const {
  const Slot s = slots_[slotOf(item, attrlist::textHash(item))];
  return static_cast<int32_t>(static_cast<uint32_t>(s)) - 1;
}

void ItemIds::grow() {
  if (slots_.size() >= kMostSlots) return;
  attrlist::LargeVector<Slot> old;
  old.swap(slots_);
  resetSlots(old.size() * 2);
  for (const Slot s : old) {
    if (s == 0) continue;
    size_t slot = firstSlot(static_cast<uint32_t>(s >> 32));
    while (slots_[slot] != 0) slot = (slot + 1) & mask_;
    slots_[slot] = s;
  }
}

}  // namespace cofill
