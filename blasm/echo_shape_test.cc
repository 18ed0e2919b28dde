// The console echo shapes that the end-to-end tests build their expectations from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_fixture.h"

namespace {

using blasm_testing::echoLines;
using blasm_testing::field;

TEST(EchoShapes, LongItemsWrapAfterOneBlank) {
  const std::string name = field(std::string(479, 'n'), 479);
  const std::vector<std::string> alone = echoLines({name});
  ASSERT_EQ(alone.size(), 7u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(alone[i], " " + std::string(79, 'n'));
  EXPECT_EQ(alone[6], " nnnnn");

  const std::vector<std::string> withMode = echoLines({name, field("<da>", 12)});
  ASSERT_EQ(withMode.size(), 7u);
  EXPECT_EQ(withMode[6], " nnnnn<da>        ");

  // A flag word of 128 does not fit after the name's last piece: two lines of its own.
  const std::vector<std::string> withFlag = echoLines({name, field("<da>", 128)});
  ASSERT_EQ(withFlag.size(), 9u);
  EXPECT_EQ(withFlag[7], " " + field("<da>", 79));
  EXPECT_EQ(withFlag[8], " " + std::string(49, ' '));

  const std::vector<std::string> shortPair = echoLines({field("t.lst", 128), field("<no>", 128)});
  ASSERT_EQ(shortPair.size(), 4u);
  EXPECT_EQ(shortPair[1], " " + std::string(49, ' '));
  EXPECT_EQ(shortPair[2], " " + field("<no>", 79));
}

TEST(EchoShapes, ShortItemsShareALine) {
  EXPECT_EQ(echoLines({"abc"}), std::vector<std::string>{" abc"});
  EXPECT_EQ(echoLines({"abc", "def"}), std::vector<std::string>{" abcdef"});
  EXPECT_EQ(echoLines({std::string(79, 'a'), "b"}), (std::vector<std::string>{" " + std::string(79, 'a'), " b"}));
}

}  // namespace
