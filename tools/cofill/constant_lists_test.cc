// The lists of constants by key: sorted by key, each list ascending and without repeats, found
// by one key or a range of keys; compared with a plain map on random pairs.
#include "constant_lists.h"

#include "text_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace cofill {
namespace {

using attrlist::textHash;

std::vector<int32_t> constantsOf(const ConstantLists::List& list) {
  std::vector<int32_t> out;
  list.forEach([&out](int32_t j) { out.push_back(j); });
  EXPECT_EQ(out.size(), list.size());
  return out;
}

TEST(ConstantListsTest, ListsAreAscendingWithoutRepeatsAndItemsAreSeparate) {
  ConstantLists lists(4);  // grows past the room reserved
  const auto add = [&lists](std::string_view item, int32_t j) { lists.add(item, textHash(item), j); };
  add("k1", 1);
  add("zeta", 1);
  add("k1", 2);
  add("k1", 2);  // the same item twice in one constant
  add("", 3);
  add("k1", 5);
  add("k10", 5);
  add("k1000", 4);
  lists.finish();
  const auto find = [&lists](std::string_view item) { return constantsOf(lists.find(item, textHash(item))); };
  EXPECT_EQ(find("k1"), (std::vector<int32_t>{1, 2, 5}));
  EXPECT_EQ(find(""), (std::vector<int32_t>{3}));
  EXPECT_EQ(find("zeta"), (std::vector<int32_t>{1}));
  EXPECT_EQ(find("k100"), (std::vector<int32_t>{}));
  // By beginning: "k1" and "k10" fill their keys with zero bytes, "k1000" has four characters.
  const uint32_t k1 = ConstantLists::leadingKey("k1");
  EXPECT_EQ(constantsOf(lists.findLeading(k1, k1 | 0xFFFFu)), (std::vector<int32_t>{1, 2, 5, 5, 4}));
  EXPECT_EQ(constantsOf(lists.findLeading(0, 0xFFFFFFFFu)).size(), 7u);
}

TEST(ConstantListsTest, AnItemMetTwiceInOneConstantIsKeptOnceWhereverItStands) {
  // The repeats of an item stand apart among the constant's other items, and in the last
  // constant, which no later constant ends.
  ConstantLists lists(4);
  const auto add = [&lists](std::string_view item, int32_t j) { lists.add(item, textHash(item), j); };
  for (std::string_view item : {"alpha", "beta", "alpha", "gamma", "beta"}) add(item, 1);
  for (std::string_view item : {"beta", "alpha", "beta"}) add(item, 2);
  for (std::string_view item : {"alpha", "gamma", "alpha"}) add(item, 3);
  lists.finish();
  const auto find = [&lists](std::string_view item) { return constantsOf(lists.find(item, textHash(item))); };
  EXPECT_EQ(find("alpha"), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(find("beta"), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(find("gamma"), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(lists.findLeading(0, 0xFFFFFFFFu).size(), 7u);
}

TEST(ConstantListsTest, EveryConstantIsFoundAcrossTheSpansOfConstantNumbers) {
  // The lists keep constants in spans of numbers, and end a span early when its pairs fill the
  // work block (about 127,000 pairs). The first 140,000 constants hold an item shared by all
  // (twice in every fifth) and every tenth one an item of its own, too few pairs to fill the
  // block: their spans end at the bound of numbers. The next hold an item of their own and
  // eight more shared ones, and end their spans at the bound of pairs. One constant lies far
  // past the others, and the last holds more items than the work block has room for.
  ConstantLists lists(16);
  const auto add = [&lists](const std::string& item, int32_t j) { lists.add(item, textHash(item), j); };
  const auto ownsItem = [](int32_t j) { return j > 140000 || j % 10 == 0; };
  const int32_t large = 400001;
  std::vector<int32_t> constants;
  for (int32_t j = 1; j <= 200000; ++j) constants.push_back(j);
  constants.push_back(400000);
  constants.push_back(large);
  for (int32_t j : constants) {
    if (ownsItem(j)) add("own" + std::to_string(j), j);
    for (int k = 0; k < 8 && j > 140000; ++k) add("shared" + std::to_string(k), j);
    add("all", j);
    if (j % 5 == 0) add("all", j);
  }
  for (int k = 0; k < 140000; ++k) add("many" + std::to_string(k), large);
  add("all", large);
  lists.finish();
  // An item's list may also hold constants of items with its first characters and hash bits.
  for (int32_t j : constants) {
    if (!ownsItem(j)) continue;
    const std::vector<int32_t> found = constantsOf(lists.find("own" + std::to_string(j), textHash("own" + std::to_string(j))));
    ASSERT_TRUE(std::binary_search(found.begin(), found.end(), j)) << j;
    ASSERT_TRUE(std::is_sorted(found.begin(), found.end())) << j;
  }
  EXPECT_EQ(constantsOf(lists.find("all", textHash("all"))), constants);
  const std::vector<int32_t> withShared(constants.begin() + 140000, constants.end());
  EXPECT_EQ(constantsOf(lists.find("shared7", textHash("shared7"))), withShared);
  EXPECT_EQ(lists.findLeading(ConstantLists::leadingKey("shar"), ConstantLists::leadingKey("shar")).size(),
            8 * withShared.size());
  for (int k : {0, 77777, 139999}) {
    EXPECT_EQ(constantsOf(lists.find("many" + std::to_string(k), textHash("many" + std::to_string(k)))),
              std::vector<int32_t>{large}) << k;
  }
}

TEST(ConstantListsTest, AgreesWithAPlainMapOnRandomItems) {
  std::mt19937 random(7);
  // Items from a small set that share beginnings, so that lists get long and keys meet; a
  // count of constants that leaves few hash bits, so that items of one beginning share lists.
  std::vector<std::string> items;
  for (int k = 0; k < 300; ++k) items.push_back("c" + std::to_string(random() % 5000));
  const int32_t count = 200000;
  ConstantLists lists(1000);
  std::map<std::string, std::set<int32_t>> expected;
  for (int32_t j = 1; j <= count; j += 1 + static_cast<int32_t>(random() % 20)) {
    const int n = static_cast<int>(random() % 4);
    for (int i = 0; i < n; ++i) {
      const std::string& item = items[random() % items.size()];
      lists.add(item, textHash(item), j);
      expected[item].insert(j);
    }
  }
  lists.finish();
  for (const std::string& item : items) {
    // Every constant of the item is found, in order; others only from an item of the same key.
    const std::vector<int32_t> found = constantsOf(lists.find(item, textHash(item)));
    ASSERT_TRUE(std::is_sorted(found.begin(), found.end())) << item;
    ASSERT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end()) << item;
    const std::set<int32_t>& want = expected[item];
    ASSERT_TRUE(std::includes(found.begin(), found.end(), want.begin(), want.end())) << item;
    std::set<int32_t> sameKey;
    for (const auto& [other, constants] : expected) {
      if (ConstantLists::leadingKey(other) == ConstantLists::leadingKey(item)) sameKey.insert(constants.begin(), constants.end());
    }
    ASSERT_TRUE(std::includes(sameKey.begin(), sameKey.end(), found.begin(), found.end())) << item;
  }
  // By beginning: every pair of the items that begin with "c12".
  const uint32_t c12 = ConstantLists::leadingKey("c12");
  size_t pairs = 0;
  for (const auto& [item, constants] : expected) pairs += item.compare(0, 3, "c12") == 0 ? constants.size() : 0;
  EXPECT_EQ(lists.findLeading(c12, c12 | 0xFFu).size(), pairs);
}

}  // namespace
}  // namespace cofill
