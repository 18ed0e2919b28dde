/*
 * Checks the parser against a table of notations, comparing a compact rendering of each parsed
 * tree, its reversion index and whether any descriptor takes an item. It also checks that
 * malformed notations throw std::invalid_argument.
 */
#include "layout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace recio {
namespace {

// A compact description of a parsed layout: one token per descriptor, groups in parentheses.
std::string describe(const std::vector<LayoutNode>& nodes) {
  std::string s;
  for (const LayoutNode& n : nodes) {
    if (!s.empty()) s += ' ';
    // A count shows only for repeats other than 1; a skip keeps repeat 1 and shows its count as
    // the width.
    if (n.repeat == LayoutNode::kUnlimited) s += "*";
    else if (n.repeat != 1) s += std::to_string(n.repeat);
    switch (n.type) {
      case LayoutNode::Type::kInt: s += "I" + std::to_string(n.width); break;
      case LayoutNode::Type::kFixed: s += "F" + std::to_string(n.width) + "." + std::to_string(n.decimals); break;
      case LayoutNode::Type::kExp: s += "E" + std::to_string(n.width) + "." + std::to_string(n.decimals); break;
      case LayoutNode::Type::kText: s += n.width ? "A" + std::to_string(n.width) : "A"; break;
      case LayoutNode::Type::kSkip: s += std::to_string(n.width) + "X"; break;
      case LayoutNode::Type::kSlash: s += "/"; break;
      // Literals are bracketed so their leading and trailing blanks stay visible, as in "[ <]".
      case LayoutNode::Type::kLiteral: s += "[" + n.literal + "]"; break;
      case LayoutNode::Type::kGroup: s += "(" + describe(n.children) + ")"; break;
    }
  }
  return s;
}

TEST(LayoutParse, Notations) {
  struct Case { const char* notation; const char* parsed; int reversion; bool takesItems; };
  // "(2(I2,(A)),I1)" reverts to 0 because its only outermost group comes first; "(' METKA=')" and
  // "()" take no item.
  const Case cases[] = {
      {"(E22.15,1X,A)", "E22.15 1X A", 0, true},
      {"(1X,A10)", "1X A10", 0, true},
      {"(*(A))", "*(A)", 0, true},
      {"(1X,480(A1))", "1X 480(A1)", 1, true},
      {"(17X,100(E22.15))", "17X 100(E22.15)", 1, true},
      {"(' <',F10.4,'>=TMOD',/,' <',I6,'>=IDR')", "[ <] F10.4 [>=TMOD] / [ <] I6 [>=IDR]", 0, true},
      {"(/,(10I7))", "/ (10I7)", 1, true},
      {"(10I5)", "10I5", 0, true},
      {"(' METKA=')", "[ METKA=]", 0, false},
      {"(/,/,/,/,/,/,/,2X,I6)", "/ / / / / / / 2X I6", 0, true},
      {"(7X,I7,7X,I7)", "7X I7 7X I7", 0, true},
      {"( i4 , 2( x , a3 ) , f6.2 )", "I4 2(1X A3) F6.2", 1, true},
      {"('it''s',\"q\")", "[it's] [q]", 0, false},
      {"(I3/I4//A)", "I3 / I4 / / A", 0, true},
      {"()", "", 0, false},
      {"(2(I2,(A)),I1)", "2(I2 (A)) I1", 0, true},
  };
  for (const Case& c : cases) {
    Layout layout(c.notation);
    EXPECT_EQ(describe(layout.program().nodes), c.parsed) << c.notation;
    EXPECT_EQ(layout.program().reversionStart, c.reversion) << c.notation;
    EXPECT_EQ(layout.program().takesItems, c.takesItems) << c.notation;
  }
}

TEST(LayoutParse, MalformedNotationsAreRefused) {
  // Reasons vary: no outer parentheses, a missing width or decimals, a trailing comma, text after
  // the close, an unterminated literal, an unknown letter, a zero count or width, and no separator
  // between I5 and A.
  const char* bad[] = {"",         "E22.15",  "(E22)",  "(I)",    "(F10)",     "(A,",   "(A))",
                       "('open)",  "(Z5)",    "(I5,)",  "(0I5)",  "(3(A)",     "(I5 A)", "(I0)"};
  for (const char* notation : bad) {
    EXPECT_THROW(Layout{notation}, std::invalid_argument) << notation;
  }
}

}  // namespace
}  // namespace recio
