// Item numbers: every text keeps the number it got first, through the table's growth, and a
// text never numbered is not found; compared with a plain map on random texts.
#include "item_ids.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <unordered_map>

namespace cofill {
namespace {

TEST(ItemIdsTest, AgreesWithAPlainMapThroughGrowth) {
  std::mt19937 random(11);
  std::deque<std::string> texts;  // the table keeps views: the texts must not move
  std::unordered_map<std::string, int32_t> expected;
  ItemIds ids(16);  // grows many times
  for (int k = 0; k < 60000; ++k) {
    // Short texts over a small alphabet, so that texts repeat and hashes meet often.
    std::string text(1 + random() % 5, 'a');
    for (char& c : text) c = static_cast<char>('a' + random() % 7);
    texts.push_back(text);
    const auto [it, added] = expected.emplace(text, static_cast<int32_t>(expected.size()));
    ASSERT_EQ(ids.intern(texts.back()), it->second) << text;
    ASSERT_EQ(ids.text(it->second), text);
    ASSERT_EQ(ids.hash(it->second), attrlist::textHash(text));
    (void)added;
  }
  EXPECT_EQ(ids.size(), static_cast<int32_t>(expected.size()));
  for (const auto& [text, id] : expected) ASSERT_EQ(ids.find(text), id) << text;
  EXPECT_EQ(ids.find("aaaaaaaa"), -1);
  EXPECT_EQ(ids.find("z"), -1);
  EXPECT_EQ(ids.find(""), -1);
}

}  // namespace
}  // namespace cofill
