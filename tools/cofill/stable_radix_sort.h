// A stable sort of 64-bit numbers on their high bits, for the pairs of the constant index: the
// key lies in a pair's high bits and the constant's offset below it, and the pairs of one key
// must keep the order they were added in, which is the constants' order. A least significant
// digit first radix sort does that in a few linear passes over the numbers and a second array
// as long as they are, instead of the many comparisons of a comparison sort.
#ifndef TOOLS_COFILL_STABLE_RADIX_SORT_H_
#define TOOLS_COFILL_STABLE_RADIX_SORT_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace cofill {

/// Sorts numbers on their bits from bit `kLowBit` up. One sorter serves many sorts: its
/// counters are taken once, not fresh memory for every sort.
template <int kLowBit>
class StableRadixSort {
  static_assert(kLowBit >= 0 && kLowBit < 64, "a bit of a 64-bit number");

 public:
  /// Sorts the `n` (below 2^32) numbers at `values` by their bits from bit `kLowBit` up,
  /// numbers whose bits there agree staying in their order, into `values` or `scratch` (room
  /// for `n` numbers), and returns which; the other is left undefined.
  uint64_t* sort(uint64_t* values, uint64_t* scratch, size_t n) {
    counts_.assign(kDigitValues * kDigits, 0);
    // One reading counts the values of every digit.
    for (size_t i = 0; i < n; ++i) {
      for (int d = 0; d < kDigits; ++d) ++counts_[kDigitValues * d + digitOf(values[i], d)];
    }
    uint64_t* from = values;
    uint64_t* to = scratch;
    for (int d = 0; d < kDigits; ++d) {
      uint32_t* next = counts_.data() + kDigitValues * d;
      // A digit that one value holds for all the numbers moves nothing.
      if (n == 0 || next[digitOf(from[0], d)] == n) continue;
      uint32_t start = 0;
      for (size_t v = 0; v < kDigitValues; ++v) start += std::exchange(next[v], start);
      for (size_t i = 0; i < n; ++i) to[next[digitOf(from[i], d)]++] = from[i];
      std::swap(from, to);
    }
    return from;
  }

 private:
  // Digits of 12 bits: four passes cover the 48 bits of a key. A sort holds at most some
  // hundred thousand numbers; a digit's 4,096 counters stay in the nearest cache and a pass
  // writes to as many places, where digits of 16 bits would take 65,536 counters a digit,
  // cleared for every sort, and scatter each pass over as many places as there are numbers.
  // The digit count is known here, so that the loop of the counting over the digits unrolls.
  static constexpr int kDigitBits = 12;
  static constexpr size_t kDigitValues = size_t{1} << kDigitBits;
  static constexpr int kDigits = (64 - kLowBit + kDigitBits - 1) / kDigitBits;

  static size_t digitOf(uint64_t v, int d) {
    return static_cast<size_t>((v >> (kLowBit + kDigitBits * d)) & (kDigitValues - 1));
  }

  std::vector<uint32_t> counts_;  // per digit, per value of it: its count, then its next place
};

}  // namespace cofill

#endif  // TOOLS_COFILL_STABLE_RADIX_SORT_H_
