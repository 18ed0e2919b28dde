// The radix sort against std::stable_sort on the same high bits, on random numbers shaped like
// the index's pairs: the order of numbers that agree above the low bits must be kept.
#include "stable_radix_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace cofill {
namespace {

struct Shape {
  const char* what;
  size_t n;
  uint64_t varying;  // the bits that vary; the others are those of `fixed`
  uint64_t fixed;
};

template <int kLowBit>
void expectAgreesWithAStableSort(const Shape& shape, std::mt19937_64& random) {
  const uint64_t low = (uint64_t{1} << kLowBit) - 1;
  std::vector<uint64_t> values(shape.n);
  for (uint64_t& v : values) v = ((random() & shape.varying) | (shape.fixed & ~shape.varying)) & ~low;
  // The low bits number the values in an order of their own, so that a sort that moves two
  // values of equal high bits past each other shows.
  for (uint64_t& v : values) v |= random() & low;
  std::vector<uint64_t> expected = values;
  std::stable_sort(expected.begin(), expected.end(), [low](uint64_t a, uint64_t b) { return (a & ~low) < (b & ~low); });
  std::vector<uint64_t> scratch(values.size());
  const uint64_t* sorted = StableRadixSort<kLowBit>().sort(values.data(), scratch.data(), values.size());
  ASSERT_TRUE(sorted == values.data() || sorted == scratch.data());
  EXPECT_EQ(std::vector<uint64_t>(sorted, sorted + values.size()), expected) << shape.what << " from bit " << kLowBit;
}

TEST(StableRadixSortTest, AgreesWithAStableSortOnTheHighBits) {
  std::mt19937_64 random(11);
  const Shape keysAboveOffsets[] = {
      {"none", 0, ~uint64_t{0}, 0},
      {"one", 1, ~uint64_t{0}, 0},
      {"all bits vary", 5000, ~uint64_t{0}, 0},
      {"few keys, many repeats", 5000, uint64_t{0x7} << 40, 0},
      {"only the top bit varies", 3000, uint64_t{1} << 63, 0x1234567800000000u},
      {"only the lowest sorted bit varies", 3000, uint64_t{1} << 16, 0xFFFF000000000000u},
      {"a digit in the middle holds one value", 4000, ~(uint64_t{0xFFF} << 28), 0},
      {"no bit varies", 3000, 0, 0xABCDEF0123450000u},
  };
  for (const Shape& shape : keysAboveOffsets) expectAgreesWithAStableSort<16>(shape, random);
  // Other low bits: digits that do not end at the top bit, every bit sorted, one short digit.
  const Shape anyBits = {"all bits vary", 4000, ~uint64_t{0}, 0};
  expectAgreesWithAStableSort<5>(anyBits, random);
  expectAgreesWithAStableSort<0>({"few keys, many repeats", 4000, 0x3F, 0}, random);
  expectAgreesWithAStableSort<62>(anyBits, random);
}

}  // namespace
}  // namespace cofill
