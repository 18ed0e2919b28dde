#include "bounded_input.h"

#include <gtest/gtest.h>

#include <istream>
#include <iterator>
#include <sstream>
#include <string>

namespace gafit {
namespace {

// What a bounded read of `text` gives, and whether it found the text longer than the bound.
std::pair<std::string, bool> readBounded(const std::string& text, size_t limit) {
  std::istringstream source(text);
  BoundedInput bounded(source.rdbuf(), limit);
  std::istream in(&bounded);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return {got, bounded.exceeded()};
}

TEST(BoundedInput, GivesTheInputUpToTheBoundAndTellsWhetherMoreWasThere) {
  const std::string long_text(10000, 'x');  // more than one buffer
  struct Case {
    std::string text;
    size_t limit;
    std::string given;
    bool exceeded;
  } cases[] = {
      {"1 0 2\n", 6, "1 0 2\n", false},  // ends right at the bound: whole
      {"1 0 2\n", 7, "1 0 2\n", false},
      {"1 0 2\n", 5, "1 0 2", true},     // one byte past the bound
      {"", 0, "", false},
      {"a", 0, "", true},
      {long_text, 9999, long_text.substr(0, 9999), true},
      {long_text, 10000, long_text, false},
  };
  for (const Case& c : cases) {
    const auto [given, exceeded] = readBounded(c.text, c.limit);
    EXPECT_EQ(given, c.given) << c.limit;
    EXPECT_EQ(exceeded, c.exceeded) << c.text.size() << " bytes, bound " << c.limit;
  }
}

}  // namespace
}  // namespace gafit
