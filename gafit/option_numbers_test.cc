#include "option_numbers.h"

#include <cmath>

#include <gtest/gtest.h>

namespace gafit {
namespace {

TEST(LeadingInteger, TakesTheLeadingDigitsAndIgnoresTheRest) {
  struct Case {
    const char* word;
    int64_t value;
  } cases[] = {
      {"50", 50},        {"  17", 17},     {"+8", 8},    {"-12", -12},  {"12abc", 12},
      {"3.9", 3},        {"abc", 0},       {"", 0},      {"-", 0},      {"1e3", 1},
      {"007", 7},        {"99999999999999999999999", INT64_MAX},
      {"-99999999999999999999999", INT64_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(leadingInteger(c.word), c.value) << c.word;
}

TEST(LeadingInt, ClampsToTheRangeOfInt) {
  EXPECT_EQ(leadingInt("2147483647"), 2147483647);
  EXPECT_EQ(leadingInt("2147483648"), 2147483647);
  EXPECT_EQ(leadingInt("-2147483649"), -2147483647 - 1);
  EXPECT_EQ(leadingInt("200x"), 200);
}

TEST(LeadingSeed, WrapsModulo2To32) {
  struct Case {
    const char* word;
    uint32_t value;
  } cases[] = {
      {"12345", 12345u},       {"-1", 4294967295u}, {"4294967296", 0u},
      {"4294967297", 1u},      {"x", 0u},           {"42seeds", 42u},
  };
  for (const Case& c : cases) EXPECT_EQ(leadingSeed(c.word), c.value) << c.word;
}

TEST(LeadingReal, TakesTheLeadingDecimalReal) {
  struct Case {
    const char* word;
    double value;
  } cases[] = {
      {"0.25", 0.25},   {"0.3xyz", 0.3}, {" .5", 0.5},   {"5.", 5.0},    {"-2e-1", -0.2},
      {"1E2", 100.0},   {"1e", 1.0},     {"1e+", 1.0},   {"2.5e1x", 25}, {"abc", 0.0},
      {"", 0.0},        {".", 0.0},      {"-", 0.0},     {"inf", 0.0},   {"nan", 0.0},
      {"0x10", 0.0},    {"+7", 7.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(leadingReal(c.word), c.value) << c.word;
}

TEST(LeadingReal, OverflowComesBackInfinite) {
  EXPECT_TRUE(std::isinf(leadingReal("1e999")));
  EXPECT_TRUE(std::isinf(leadingReal("-1e999")));
}

TEST(WholeFiniteReal, AcceptsOnlyOneCompleteFiniteNumber) {
  struct Case {
    const char* word;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5},   {"-3", true, -3.0},   {"2e3", true, 2000.0}, {"1.5abc", false, 0},
      {"abc", false, 0},    {"1e999", false, 0},  {"inf", false, 0},     {"nan", false, 0},
      {"", false, 0},       {" 1", false, 0},     {"1e", false, 0},
  };
  for (const Case& c : cases) {
    double value = -99.0;
    EXPECT_EQ(wholeFiniteReal(c.word, &value), c.ok) << c.word;
    if (c.ok) EXPECT_DOUBLE_EQ(value, c.value) << c.word;
    else EXPECT_EQ(value, -99.0) << c.word;
  }
}

}  // namespace
}  // namespace gafit
