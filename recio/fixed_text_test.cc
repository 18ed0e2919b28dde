/*
 * Tests the fixed-width Text<N> fields: assigning or copying pads with blanks or cuts to N
 * columns, comparison ignores trailing blanks only, and a TextRef from sub writes into its parent
 * field.
 */
#include "fixed_text.h"

#include <gtest/gtest.h>

namespace attrlist {
namespace {

TEST(FixedText, AssignmentPadsAndCuts) {
  Text<5> t("ab");
  EXPECT_EQ(t.view(), "ab   ");
  t = "abcdefg";
  EXPECT_EQ(t.view(), "abcde");
  Text<8> wide(t);
  EXPECT_EQ(wide.view(), "abcde   ");
  // Copying to a narrower field keeps only its first two columns.
  Text<2> narrow(wide);
  EXPECT_EQ(narrow.view(), "ab");
  // An empty view that points nowhere blanks the field (nothing is copied from it).
  t = std::string_view();
  EXPECT_EQ(t.view(), "     ");
}

TEST(FixedText, ComparisonIgnoresTrailingBlanksOnly) {
  struct Case { std::string_view a, b; bool equal; };
  const Case cases[] = {
      {"abc", "abc   ", true}, {"abc  ", "abc", true}, {"", "   ", true},
      {"abc", "ABC", false},    {" abc", "abc", false}, {"abc", "abc x", false},
      {"ab", "abc", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textEqual(c.a, c.b), c.equal) << "'" << c.a << "' vs '" << c.b << "'";
  }
  // Different widths compare equal because the padding is blanks.
  EXPECT_TRUE(Text<3>("da") == Text<10>("da"));
  EXPECT_TRUE(Text<4>("<da>") == "<da>  ");
  EXPECT_FALSE(Text<4>("<DA>") == "<da>");
}

TEST(FixedText, RefWritesThroughToTheField) {
  Text<6> t("xyz");
  TextRef r = t.sub(1, 3);
  // The four letters are cut to the three columns after the first, so the trailing blanks stay.
  r = "QQQQ";
  EXPECT_EQ(t.view(), "xQQQ  ");
  EXPECT_EQ(t.trimmed(), "xQQQ");
  EXPECT_EQ(t.str(), "xQQQ");
}

}  // namespace
}  // namespace attrlist
