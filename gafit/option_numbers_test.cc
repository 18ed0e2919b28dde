/*
 * Checks the three number readers against tables of words and their expected answers, and each
 * failed case names its word. The integer table covers signs, leading zeros read as decimal, every
 * shape that is not a whole integer, and the ends of the asked range up to the int64 limits. The
 * real tables cover words read only in part, skipped leading blanks, overflow to infinity, and the
 * stricter whole-word finite form.
 */
#include "option_numbers.h"

#include <cmath>

#include <gtest/gtest.h>

namespace gafit {
namespace {

TEST(WholeInteger, OnlyASignAndDigitsWithinTheRange) {
  // One-letter aliases keep each table row on one line.
  const IntegerText W = IntegerText::kWhole, N = IntegerText::kNotWhole,
                    R = IntegerText::kOutOfRange;
  // Shape is judged before range: "99999999999999999999999x" is kNotWhole, while the same digits
  // alone are kOutOfRange.
  struct Case {
    const char* word;
    int64_t lowest, highest;
    IntegerText answer;
    int64_t value;
  } cases[] = {
      {"50", 0, 100, W, 50},
      {"+8", 0, 100, W, 8},
      {"-12", -100, 100, W, -12},
      {"007", 0, 100, W, 7},
      {"010", 0, 100, W, 10},  // decimal, never octal
      {"0x10", 0, 100, N, 0},  // no hexadecimal forms
      {"0x1A", 0, 100, N, 0},
      {" 010", 0, 100, N, 0},  // no blanks in front
      {"5e2", 0, 1000, N, 0},
      {"1e3", 0, 1000, N, 0},
      {"3.9", 0, 100, N, 0},
      {"12abc", 0, 100, N, 0},
      {"  17", 0, 100, N, 0},
      {"17 ", 0, 100, N, 0},
      {"abc", 0, 100, N, 0},
      {"", 0, 100, N, 0},
      {"-", 0, 100, N, 0},
      {"+-1", -100, 100, N, 0},
      {"99999999999999999999999x", 0, 100, N, 0},
      // The range's ends and their neighbours.
      {"100", 0, 100, W, 100},
      {"101", 0, 100, R, 0},
      {"-100", -100, 100, W, -100},
      {"-101", -100, 100, R, 0},
      {"9223372036854775807", INT64_MIN, INT64_MAX, W, INT64_MAX},
      {"9223372036854775808", INT64_MIN, INT64_MAX, R, 0},
      {"-9223372036854775808", INT64_MIN, INT64_MAX, W, INT64_MIN},
      {"-9223372036854775809", INT64_MIN, INT64_MAX, R, 0},
      {"99999999999999999999999", INT64_MIN, INT64_MAX, R, 0},
  };
  for (const Case& c : cases) {
    // -99 is a value no case expects, so the second check proves that `value` stays untouched
    // whenever the answer is not kWhole.
    int64_t value = -99;
    EXPECT_EQ(wholeInteger(c.word, c.lowest, c.highest, &value), c.answer) << c.word;
    EXPECT_EQ(value, c.answer == W ? c.value : -99) << c.word;
  }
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
      // Blanks in front are skipped; what follows is still read as a decimal real only: no
      // hexadecimal forms, and a leading zero is no octal mark.
      {"   0x10", 0.0}, {"  0x1A", 0.0}, {"\t0x10", 0.0}, {" 010", 10.0}, {"  1.5e1x", 15.0},
  };
  // EXPECT_DOUBLE_EQ allows a few units in the last place, so "-2e-1" against -0.2 does not depend
  // on exact rounding.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(leadingReal(c.word), c.value) << c.word;
}

// "1e999" is far past a double's largest value of about 1.8e308, and the sign still carries
// through to -inf.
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
    // The same untouched-output sentinel: "1e999" reads as infinite and is refused, and " 1" is
    // refused although leadingReal skips the blank.
    double value = -99.0;
    EXPECT_EQ(wholeFiniteReal(c.word, &value), c.ok) << c.word;
    if (c.ok) EXPECT_DOUBLE_EQ(value, c.value) << c.word;
    else EXPECT_EQ(value, -99.0) << c.word;
  }
}

}  // namespace
}  // namespace gafit
