// The rescaling rules per type code, the structure and factor refusals, and non-finite results.
#include "units_rescaling.h"

#include <gtest/gtest.h>

#include <set>

namespace mezur {
namespace {

// Expands inclusive (first, last) pairs into the set of every code between them.
std::set<int32_t> codes(std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
  std::set<int32_t> s;
  for (auto [a, b] : ranges)
    for (int32_t c = a; c <= b; ++c) s.insert(c);
  return s;
}

// The combined effect per code, as the rule table's consequences list it.
const std::set<int32_t> kDividedOnce = codes(
    {{1, 2}, {8, 8}, {12, 12}, {19, 19}, {24, 24}, {26, 26}, {29, 29}, {32, 36}, {40, 45}, {47, 54}, {56, 72}});
// Codes 38 and 39 are absent from kDividedOnce and are expected separately below, since their
// first constant is divided twice.
const std::set<int32_t> kFirstMultiplied = codes({{4, 6}, {9, 9}, {15, 15}, {20, 23}, {25, 25}});
const std::set<int32_t> kSecondMultiplied = codes({{16, 18}, {27, 28}, {30, 31}, {46, 46}});

TEST(Rescale, EveryTypeCodeChangesExactlyItsConstants) {
  const double e = 0.3;  // a factor for which two divisions differ from one by its square
  // Runs past both ends of the table's codes, so codes -1, 0, 3, 73 and 74 must leave every value
  // as it was.
  for (int32_t type = -1; type <= 74; ++type) {
    // One block of the tested type between two blocks of a type no rule touches.
    BlockStructure blocks{{3, type, 3}, {0, 1, 4, 5}};
    // Block 1 owns the first 1.0, the tested block owns 8.0, 4.0 and 2.0, and block 3 owns the
    // last 1.0; only the middle three may change.
    std::vector<double> values = {1.0, 8.0, 4.0, 2.0, 1.0};
    std::vector<double> want = values;
    if (kDividedOnce.count(type)) want[1] = 8.0 / e;
    if (kFirstMultiplied.count(type)) want[1] = e * 8.0;
    if (type == 10) want[1] = e * 8.0, want[2] = e * 4.0;
    if (kSecondMultiplied.count(type)) want[2] = e * 4.0;
    // Later assignments override earlier ones; code 38 is in none of the sets, so only this line
    // sets its expectation.
    if (type == 38) want[1] = 8.0 / e / e;
    if (type == 39) want[1] = 8.0 / e / e, want[2] = 4.0 / e, want[3] = 2.0 / e;
    // A false Refusal means rescale accepted every result.
    ASSERT_FALSE(rescale(blocks, e, values)) << type;
    for (size_t n = 0; n < values.size(); ++n) EXPECT_EQ(values[n], want[n]) << "type " << type << " constant " << n + 1;
  }
}

TEST(Rescale, TwoDivisionsAreNotOneBySquare) {
  BlockStructure blocks{{38, 39}, {0, 1, 3}};
  std::vector<double> values = {1.0, 1.0, 1.0};
  ASSERT_FALSE(rescale(blocks, 0.3, values));
  EXPECT_EQ(values[0], (1.0 / 0.3) / 0.3);
  // Relies on the two expressions differing for 0.3, which shows the two divisions are done one
  // after the other.
  EXPECT_NE(values[0], 1.0 / (0.3 * 0.3));
  EXPECT_EQ(values[1], (1.0 / 0.3) / 0.3);
  EXPECT_EQ(values[2], 1.0 / 0.3);
}

TEST(Rescale, ExamplesOfTheTwoDoubleRules) {
  // With factor 2: code 38 gives 6 / 2 / 2 = 1.5, code 39 gives 8 / 2 / 2 = 2 and 4 / 2 = 2, and
  // code 55, in no range, keeps 7 and 9.
  BlockStructure blocks{{38, 39, 55}, {0, 1, 3, 5}};
  std::vector<double> values = {6.0, 8.0, 4.0, 7.0, 9.0};
  ASSERT_FALSE(rescale(blocks, 2.0, values));
  EXPECT_EQ(values, (std::vector<double>{1.5, 2.0, 2.0, 7.0, 9.0}));
}

TEST(CheckStructure, RefusesPointersThatDoNotFitTheConstants) {
  struct Case {
    const char* what;
    BlockStructure blocks;
    int32_t constants;
    int32_t refusedNumber;  // -1: accepted
  };
  // Each refused case expects the number the refusal names; a pointer list of the wrong length
  // names the block count, here 2.
  const Case cases[] = {
      {"fits", {{1, 10, 3}, {0, 1, 3, 3}}, 3, -1},
      {"no block, no constant", {{}, {0}}, 0, -1},
      {"first pointer not 0", {{3}, {1, 2}}, 2, 1},
      {"falling pointers", {{3, 3}, {0, 2, 1}}, 1, 2},
      {"last pointer short of the count", {{3}, {0, 2}}, 3, 1},
      {"last pointer beyond the count", {{3}, {0, 4}}, 3, 1},
      {"second constant needed, one owned", {{16}, {0, 1}}, 1, 1},
      {"first constant needed, none owned", {{3, 39}, {0, 1, 1}}, 1, 2},
      {"pointer list of the wrong length", {{3, 3}, {0, 1}}, 1, 2},
  };
  for (const Case& c : cases) {
    Refusal r = checkStructure(c.blocks, c.constants);
    if (c.refusedNumber < 0) {
      EXPECT_FALSE(r) << c.what << ": " << r.message;
    } else {
      EXPECT_TRUE(r) << c.what;
      EXPECT_EQ(r.number, c.refusedNumber) << c.what;
    }
  }
}

TEST(CheckFactor, RefusesZeroOnlyWhereARuleDivides) {
  // Code 4 only multiplies, so the refusal names block 2, the one with code 38.
  EXPECT_TRUE(checkFactor({{4, 38}, {0, 1, 2}}, 0.0));
  EXPECT_EQ(checkFactor({{4, 38}, {0, 1, 2}}, 0.0).number, 2);
  EXPECT_TRUE(checkFactor({{1}, {0, 1}}, -0.0));
  // Codes 4, 10 and 16 only multiply and code 3 meets no rule, so a zero factor is accepted.
  EXPECT_FALSE(checkFactor({{4, 10, 16, 3}, {0, 1, 3, 5, 5}}, 0.0));
  // Any nonzero factor passes this check, however small.
  EXPECT_FALSE(checkFactor({{1, 39}, {0, 1, 2}}, 1e-300));
}

TEST(Rescale, RefusesResultsThatAreNotFinite) {
  BlockStructure blocks{{3, 4}, {0, 1, 2}};
  // Code 4 multiplies block 2's constant 1e308 by 10, which overflows to infinity and is refused
  // as constant 2.
  std::vector<double> values = {1.0, 1e308};
  Refusal r = rescale(blocks, 10.0, values);
  EXPECT_TRUE(r);
  EXPECT_EQ(r.number, 2);
}

}  // namespace
}  // namespace mezur
