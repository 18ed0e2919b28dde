#include "constant_lists.h"

#include <algorithm>

namespace cofill {

ConstantLists::ConstantLists(size_t expected) {
  // Reserved room takes no memory until it is written. A span's keys are as a rule the items of
  // its constants' own (their names) and items many constants share: room for a key per two
  // pairs, one per attribute, holds a key of its own for every constant. A run with more keys
  // moves the tables as they grow.
  offsets_.reserve(expected);
  keys_.reserve(expected / 2 + 1);
  // A run of few pairs needs no more than their number.
  room_ = std::max<size_t>(std::min(expected, kWorkPairs), 1);
  work_.resize(2 * room_);
}

void ConstantLists::growWork() {
  // The pairs stay at the front; the room for the sort moves to the new second half.
  room_ *= 2;
  work_.resize(2 * room_);
}

void ConstantLists::endSpan() {
  if (pending_ == 0) return;
  // The pairs were added by ascending constant, and the sort keeps that order within a key.
  const uint64_t* const sorted = sort_.sort(work_.data(), work_.data() + room_, pending_);
  spans_.push_back(Span{keys_.size(), spanBase_});
  // Room for an offset per pair, written through a pointer and cut to those written.
  const size_t offsetsBefore = offsets_.size();
  offsets_.resize(offsetsBefore + pending_);
  uint16_t* const offsets = offsets_.data();
  uint16_t* out = offsets + offsetsBefore;
  const uint64_t* const end = sorted + pending_;
  uint64_t previous = ~sorted[0];  // differs from the first pair in its key
  for (const uint64_t* p = sorted; p != end; ++p) {
    const uint64_t pair = *p;
    // An item met twice in one constant gives equal pairs, now side by side: kept once.
    if (pair == previous) continue;
    const uint64_t key = pair & ~kOffsetMask;
    if (key != (previous & ~kOffsetMask)) {
      keys_.push_back(KeyStart{static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key),
                               static_cast<uint32_t>(out - offsets)});
    }
    *out++ = static_cast<uint16_t>(pair & kOffsetMask);
    previous = pair;
  }
  offsets_.resize(static_cast<size_t>(out - offsets));
  pending_ = 0;
}

void ConstantLists::finish() {
  endSpan();
  // The end of the last key's offsets, past every key.
  keys_.push_back(KeyStart{~uint32_t{0}, ~uint32_t{0}, static_cast<uint32_t>(offsets_.size())});
  // The work block serves no find: its memory goes back.
  attrlist::LargeVector<uint64_t>().swap(work_);
  room_ = 0;
  sort_ = StableRadixSort<kOffsetBits>();
}

ConstantLists::List ConstantLists::between(uint64_t first, uint64_t last) const {
  List list;
  const auto below = [](const KeyStart& k, uint64_t key) { return k.key() < key; };
  const auto above = [](uint64_t key, const KeyStart& k) { return key < k.key(); };
  const size_t keyCount = keys_.size() - 1;  // the last entry ends the offsets
  for (size_t s = 0; s < spans_.size(); ++s) {
    const KeyStart* keysBegin = keys_.data() + spans_[s].firstKey;
    const KeyStart* keysEnd = keys_.data() + (s + 1 < spans_.size() ? spans_[s + 1].firstKey : keyCount);
    const KeyStart* lo = std::lower_bound(keysBegin, keysEnd, first, below);
    const KeyStart* hi = std::upper_bound(lo, keysEnd, last, above);
    if (lo == hi) continue;
    const uint16_t* begin = offsets_.data() + lo->start;
    const uint16_t* end = offsets_.data() + hi->start;
    list.segments_.push_back(List::Segment{begin, end, spans_[s].base});
    list.size_ += static_cast<size_t>(end - begin);
  }
  return list;
}

ConstantLists::List ConstantLists::find(std::string_view item, uint32_t hash) const {
  const uint64_t key = keyOf(item, hash);
  return between(key, key);
}

ConstantLists::List ConstantLists::findLeading(uint32_t first, uint32_t last) const {
  return between(uint64_t{first} << 32, (uint64_t{last} << 32) | 0xFFFFFFFFu);
}

}  // namespace cofill
