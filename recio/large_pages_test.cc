// Vectors on large-page blocks: contents survive growth across the size where requests move
// from the heap to blocks of their own, and strings on them work as strings.
#include "large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace attrlist {
namespace {

TEST(LargePagesTest, AVectorKeepsItsContentsAsItGrowsIntoLargeBlocks) {
  LargeVector<int32_t> v;
  for (int32_t i = 0; i < 3000000; ++i) v.push_back(i * 7);  // 12 MB at the end
  ASSERT_EQ(v.size(), 3000000u);
  for (int32_t i = 0; i < 3000000; i += 9973) ASSERT_EQ(v[static_cast<size_t>(i)], i * 7);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(v.data()) % (uintptr_t{2} << 20), 0u);  // a block of its own
  v.shrink_to_fit();
  v.resize(10);
  v.shrink_to_fit();  // back to the heap
  EXPECT_EQ(v[9], 63);
}

TEST(LargePagesTest, AStringOnLargeBlocksAppendsAndCompares) {
  std::basic_string<char, std::char_traits<char>, LargePageAllocator<char>> s;
  std::string plain;
  for (int i = 0; i < 400000; ++i) {
    const std::string piece = std::to_string(i) + ",";
    s.append(piece);
    plain.append(piece);
  }
  EXPECT_EQ(std::string_view(s), std::string_view(plain));
}

}  // namespace
}  // namespace attrlist
