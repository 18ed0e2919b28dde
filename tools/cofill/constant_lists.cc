#include "constant_lists.h"

#include <algorithm>

namespace cofill {
namespace {

// Room reserved past the bound of a span's pairs for the pairs of the constant that passes it,
// so that the buffer seldom moves as it grows.
constexpr size_t kBufferSlack = size_t{1} << 12;

}  // namespace

ConstantLists::ConstantLists(size_t expected) {
  offsets_.reserve(expected);
  buffer_.reserve(std::min(expected, kBufferPairs + kBufferSlack));
}

void ConstantLists::endSpan() {
  if (buffer_.empty()) return;
  // The pairs were added by ascending constant, and the sort keeps that order within a key.
  if (scratch_.size() < buffer_.size()) scratch_.resize(buffer_.size());
  const uint64_t* const sorted = sort_.sort(buffer_.data(), scratch_.data(), buffer_.size());
  spans_.push_back(Span{keys_.size(), spanBase_});
  // Room for an offset per pair, written through a pointer and cut to those written.
  const size_t offsetsBefore = offsets_.size();
  offsets_.resize(offsetsBefore + buffer_.size());
  uint16_t* const offsets = offsets_.data();
  uint16_t* out = offsets + offsetsBefore;
  const uint64_t* const end = sorted + buffer_.size();
  uint64_t previous = ~sorted[0];  // differs from the first pair in its key
  for (const uint64_t* p = sorted; p != end; ++p) {
    const uint64_t pair = *p;
    // An item met twice in one constant gives equal pairs, now side by side: kept once.
    if (pair == previous) continue;
    const uint64_t key = pair & ~kOffsetMask;
    if (key != (previous & ~kOffsetMask)) {
      keys_.push_back(key);
      starts_.push_back(static_cast<uint32_t>(out - offsets));
    }
    *out++ = static_cast<uint16_t>(pair & kOffsetMask);
    previous = pair;
  }
  offsets_.resize(static_cast<size_t>(out - offsets));
  buffer_.clear();
}

void ConstantLists::finish() {
  endSpan();
  starts_.push_back(static_cast<uint32_t>(offsets_.size()));
  // The buffers serve no find: their memory goes back.
  attrlist::LargeVector<uint64_t>().swap(buffer_);
  attrlist::LargeVector<uint64_t>().swap(scratch_);
  sort_ = StableRadixSort<kOffsetBits>();
}

ConstantLists::List ConstantLists::between(uint64_t first, uint64_t last) const {
  List list;
  for (size_t s = 0; s < spans_.size(); ++s) {
    const uint64_t* keysBegin = keys_.data() + spans_[s].firstKey;
    const uint64_t* keysEnd = keys_.data() + (s + 1 < spans_.size() ? spans_[s + 1].firstKey : keys_.size());
    const uint64_t* lo = std::lower_bound(keysBegin, keysEnd, first);
    const uint64_t* hi = std::upper_bound(lo, keysEnd, last);
    if (lo == hi) continue;
    const uint16_t* begin = offsets_.data() + starts_[static_cast<size_t>(lo - keys_.data())];
    const uint16_t* end = offsets_.data() + starts_[static_cast<size_t>(hi - keys_.data())];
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
