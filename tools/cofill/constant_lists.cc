#include "constant_lists.h"

#include <algorithm>
#include <array>

namespace cofill {
namespace {

// A span ends early when its buffer holds this many pairs (4 MB), so that constants with many
// attributes do not make the buffer large.
constexpr size_t kBufferPairs = size_t{1} << 19;

// The pairs of a span are sorted in place, most significant byte first (no second array as large
// as the pairs): a range is split into 256 ranges by one byte, the pairs moved to their ranges
// by swaps, and each range split by the next byte. A pair's offset lies in its low bits, so the
// pairs of one key come out by ascending constant. Short ranges, where counting 256 values
// would cost more than it saves, are sorted by comparison.
constexpr size_t kCompareBelow = 256;

void sortFromByte(uint64_t* a, size_t n, int shift) {
  for (;;) {
    if (n < kCompareBelow) {
      std::sort(a, a + n);
      return;
    }
    auto digitOf = [shift](uint64_t pair) { return static_cast<size_t>((pair >> shift) & 0xFFu); };
    std::array<size_t, 256> counts{};
    for (size_t i = 0; i < n; ++i) ++counts[digitOf(a[i])];
    if (counts[digitOf(a[0])] != n) break;
    // One value of this byte holds the whole range: nothing moves at this byte.
    if (shift == 0) return;
    shift -= 8;
  }
  auto digitOf = [shift](uint64_t pair) { return static_cast<size_t>((pair >> shift) & 0xFFu); };
  std::array<size_t, 256> counts{};
  for (size_t i = 0; i < n; ++i) ++counts[digitOf(a[i])];
  std::array<size_t, 256> next{};
  std::array<size_t, 256> end{};
  size_t start = 0;
  for (size_t d = 0; d < 256; ++d) {
    next[d] = start;
    start += counts[d];
    end[d] = start;
  }
  for (size_t d = 0; d < 256; ++d) {
    while (next[d] < end[d]) {
      uint64_t v = a[next[d]];
      for (size_t e = digitOf(v); e != d; e = digitOf(v)) std::swap(v, a[next[e]++]);
      a[next[d]++] = v;
    }
  }
  if (shift == 0) return;
  for (size_t d = 0, first = 0; d < 256; first += counts[d], ++d) {
    if (counts[d] > 1) sortFromByte(a + first, counts[d], shift - 8);
  }
}

}  // namespace

ConstantLists::ConstantLists(size_t expected) { offsets_.reserve(expected); }

void ConstantLists::startConstant(int32_t j) {
  dropRepeatsOfConstant();
  if (j - spanBase_ >= kSpan || buffer_.size() >= kBufferPairs) {
    endSpan();
    spanBase_ = j;
  }
  constant_ = j;
  constantStart_ = buffer_.size();
}

void ConstantLists::dropRepeatsOfConstant() {
  // An item met twice in one constant keeps one pair: a constant with many attributes often
  // repeats its items, and the buffer then holds each once.
  uint64_t* first = buffer_.data() + constantStart_;
  uint64_t* last = buffer_.data() + buffer_.size();
  if (last - first < 2) return;
  std::sort(first, last);
  buffer_.erase(buffer_.begin() + (std::unique(first, last) - buffer_.data()), buffer_.end());
}

void ConstantLists::endSpan() {
  if (buffer_.empty()) return;
  sortFromByte(buffer_.data(), buffer_.size(), 56);
  spans_.push_back(Span{keys_.size(), spanBase_});
  // The pairs are distinct: those of one constant were kept once each as it ended.
  for (size_t i = 0; i < buffer_.size(); ++i) {
    const uint64_t pair = buffer_[i];
    const uint64_t key = pair & ~kOffsetMask;
    if (keys_.size() == spans_.back().firstKey || keys_.back() != key) {
      keys_.push_back(key);
      starts_.push_back(static_cast<uint32_t>(offsets_.size()));
    }
    offsets_.push_back(static_cast<uint16_t>(pair & kOffsetMask));
  }
  buffer_.clear();
}

void ConstantLists::finish() {
  dropRepeatsOfConstant();
  endSpan();
  starts_.push_back(static_cast<uint32_t>(offsets_.size()));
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
