#include "constant_lists.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace cofill {
namespace {

// The pairs are sorted on the bits above the constant, in digits of up to 12 bits, lowest
// first; each pass is stable, so the pairs of one item keep the order they were added in,
// which is the constants' order.
constexpr int kDigitBits = 12;
constexpr size_t kBuckets = size_t{1} << kDigitBits;

}  // namespace

ConstantLists::ConstantLists(int32_t count, size_t expected) : constantBits_(1) {
  while (constantBits_ < 31 && (int64_t{1} << constantBits_) <= count) ++constantBits_;
  constantMask_ = (uint64_t{1} << constantBits_) - 1;
  pairs_.reserve(expected);
}

void ConstantLists::finish() {
  const int digits = (64 - constantBits_ + kDigitBits - 1) / kDigitBits;
  auto digitOf = [this](uint64_t pair, int d) {
    return static_cast<size_t>((pair >> (constantBits_ + kDigitBits * d)) & (kBuckets - 1));
  };
  std::vector<std::array<size_t, kBuckets>> counts(static_cast<size_t>(digits));
  for (auto& c : counts) c.fill(0);
  for (const uint64_t pair : pairs_) {
    for (int d = 0; d < digits; ++d) ++counts[static_cast<size_t>(d)][digitOf(pair, d)];
  }
  attrlist::LargeVector<uint64_t> other(pairs_.size());
  for (int d = 0; d < digits; ++d) {
    std::array<size_t, kBuckets>& next = counts[static_cast<size_t>(d)];
    if (std::count(next.begin(), next.end(), pairs_.size()) == 1) continue;  // one bucket holds all
    size_t start = 0;
    for (size_t& n : next) start += std::exchange(n, start);
    for (const uint64_t pair : pairs_) other[next[digitOf(pair, d)]++] = pair;
    pairs_.swap(other);
  }
  pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
}

ConstantLists::List ConstantLists::between(uint64_t first, uint64_t last) const {
  const auto begin = std::lower_bound(pairs_.begin(), pairs_.end(), first);
  const auto end = std::upper_bound(begin, pairs_.end(), last);
  return List(pairs_.data() + (begin - pairs_.begin()), pairs_.data() + (end - pairs_.begin()), constantMask_);
}

ConstantLists::List ConstantLists::find(std::string_view item, uint32_t hash) const {
  const uint64_t key = keyOf(item, hash);
  return between(key, key | constantMask_);
}

ConstantLists::List ConstantLists::findLeading(uint32_t first, uint32_t last) const {
  return between(uint64_t{first} << 32, (uint64_t{last} << 32) | 0xFFFFFFFFu);
}

}  // namespace cofill
