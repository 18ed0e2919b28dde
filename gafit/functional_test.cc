/*
 * Checks compareWithReference, ratioTerm and isUsableFunctional on in-memory streams. Each test
 * builds reference and model texts, mostly behind the four header lines, and checks the outcome's
 * value, pairs, referenceCount, modelShort and overlong fields. Data with no pairs and values that
 * are negative or overflow are shown to fail isUsableFunctional.
 */
#include "functional.h"

#include "token_reader.h"

#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

namespace gafit {
namespace {

// Exactly the four lines compareWithReference drops from each stream, so data begins right after
// it.
const char kHeader[] = "h1\nh2\nh3\nh4\n";

// Wraps both texts in string streams so that each case can be written as plain strings.
FunctionalOutcome compare(const std::string& reference, const std::string& model, bool ratio) {
  std::istringstream ref(reference), out(model);
  return compareWithReference(ref, out, ratio);
}

TEST(Functional, TableOfSmallFiles) {
  const std::string h = kHeader;
  const struct Case {
    std::string reference, model;
    bool ratio;
    double value;
    int pairs;
  } cases[] = {
      // sqrt((1-1)^2 + (4-2)^2) / 2 = 1
      {h + "1 2\n", h + "1\n4\n", false, 1.0, 2},
      // (0 + (2 + 0.5 - 2)) / 2 = 0.25
      {h + "1 2\n", h + "1\n4\n", true, 0.25, 2},
      // A reference without its last line feed, and numbers spread over lines, read the same.
      {h + "1\n2", h + "1 4", false, 1.0, 2},
      // Extra model values are not read.
      {h + "3\n", h + "5\n100\n-7\n", false, 2.0, 1},
      // Ratio terms: e = 0 adds |p|, p = 0 adds |e|, both 0 add 0.
      {h + "0 2 0\n", h + "3 0 0\n", true, (3.0 + 2.0 + 0.0) / 3, 3},
      {h + "0\n", h + "-3\n", true, 3.0, 1},
      // An exact fit.
      {h + "1.5 -2\n", h + "1.5 -2\n", false, 0.0, 2},
  };
  for (const Case& c : cases) {
    FunctionalOutcome got = compare(c.reference, c.model, c.ratio);
    SCOPED_TRACE(c.reference + " | " + c.model);
    EXPECT_DOUBLE_EQ(got.value, c.value);
    EXPECT_EQ(got.pairs, c.pairs);
    // The loop is driven by the reference, so extra model values are never read and referenceCount
    // matches pairs whenever the model does not run out first.
    EXPECT_EQ(got.referenceCount, c.pairs);
    EXPECT_FALSE(got.modelShort);
  }
}

TEST(Functional, HeaderLinesOfAnyLengthAreSkipped) {
  const std::string longLine(5000, '7');  // Digits: a reader that stops early would see numbers.
  const std::string header = "h1\n" + longLine + "\nh3\nh4\n";
  FunctionalOutcome got = compare(header + "1 2\n", header + "1 4\n", false);
  EXPECT_DOUBLE_EQ(got.value, 1.0);
  EXPECT_EQ(got.pairs, 2);
}

TEST(Functional, HeaderLinesAreNotNumbers) {
  // Numbers in the first four lines belong to the header.
  FunctionalOutcome got = compare("1\n2\n3\n4\n10\n", "9\n9\n9\n9\n13\n", false);
  // The headers hold 1 2 3 4 and 9 9 9 9 and are dropped, leaving 10 against 13: sqrt(9) / 1 = 3.
  EXPECT_DOUBLE_EQ(got.value, 3.0);
  EXPECT_EQ(got.pairs, 1);
}

TEST(Functional, NoReferenceNumbersGivesNoUsableValue) {
  for (bool ratio : {false, true}) {
    FunctionalOutcome got = compare(std::string(kHeader) + "text\n", std::string(kHeader) + "1\n", ratio);
    EXPECT_EQ(got.pairs, 0);
    // With no pairs, sum and n are both 0, so either functional is 0 / 0, which is NaN.
    EXPECT_TRUE(std::isnan(got.value));
    EXPECT_FALSE(isUsableFunctional(got.value));
  }
  // The reference ends inside its header and the model is empty; skipping at the end of a stream
  // reads nothing, and the first read returns kEnd.
  FunctionalOutcome got = compare("h1\nh2\n", "", false);
  EXPECT_EQ(got.pairs, 0);
  EXPECT_FALSE(isUsableFunctional(got.value));
}

TEST(Functional, ShortModelOutputIsFlaggedAndTheReferenceStillCounted) {
  const std::string h = kHeader;
  const struct Case {
    std::string model;
    int pairs;
  } cases[] = {{h + "1 2\n", 2}, {h, 0}, {"h1\n", 0}, {"", 0}, {h + "1 x 3 4\n", 1}};
  for (const Case& c : cases) {
    FunctionalOutcome got = compare(h + "1 2 3 4\n", c.model, false);
    EXPECT_TRUE(got.modelShort) << c.model;
    EXPECT_EQ(got.pairs, c.pairs) << c.model;
    EXPECT_EQ(got.referenceCount, 4) << c.model;
  }
}

TEST(Functional, NumberLongerThanTheBoundStopsTheComparison) {
  using Overlong = FunctionalOutcome::Overlong;
  const std::string h = kHeader;
  // Exactly kLongestToken characters, still read as a number; `over` is one character longer.
  const std::string longest = std::string(kLongestToken - 1, '0') + "2";  // The number 2.
  const std::string over = "0" + longest;
  // Not a number, yet reported as overlong, because the length is checked before the word is
  // parsed.
  const std::string word(kLongestToken + 1, 'x');
  const struct Case {
    std::string reference, model;
    Overlong overlong;
    int place;
  } cases[] = {
      {h + "1 " + longest, h + "1 " + longest, Overlong::kNone, 0},
      {h + "1 " + over, h + "1 2", Overlong::kReference, 2},
      {h + over, h + "1 2", Overlong::kReference, 1},
      {h + "1 2 3", h + "1 " + over + " 3", Overlong::kModel, 2},
      {h + "1 2 3", h + word, Overlong::kModel, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference.substr(0, 20) + " | " + c.model.substr(0, 20));
    FunctionalOutcome got = compare(c.reference, c.model, false);
    EXPECT_EQ(got.overlong, c.overlong);
    EXPECT_EQ(got.overlongPlace, c.place);
    if (c.overlong == Overlong::kNone) {
      EXPECT_EQ(got.pairs, 2);
      EXPECT_DOUBLE_EQ(got.value, 0.0);
    }
  }
}

TEST(Functional, NumbersAreWholeFiniteDecimalWords) {
  // The reference ends at its first word that is no number; so does the model's output, which is
  // then short.
  const std::string h = kHeader;
  // 1e999 overflows, so it is not a finite real; the reference ends there with 2 numbers, and its
  // 4 is never counted.
  FunctionalOutcome got = compare(h + "1 2 1e999 4\n", h + "1 2 3 4\n", false);
  EXPECT_EQ(got.referenceCount, 2);
  EXPECT_EQ(got.pairs, 2);
  for (const char* bad : {"inf", "nan", "0x1p1", "2,", "1e999"}) {
    got = compare(h + "1 2\n", h + "1 " + bad + "\n", false);
    EXPECT_TRUE(got.modelShort) << bad;
    EXPECT_EQ(got.pairs, 1) << bad;
  }
}

// ratioTerm(1, -1) = -1 + -1 - 2 = -4, averaged over one pair.
TEST(Functional, OppositeSignsUnderTheRatioFunctionalGiveANegativeValue) {
  FunctionalOutcome got = compare(std::string(kHeader) + "1\n", std::string(kHeader) + "-1\n", true);
  EXPECT_DOUBLE_EQ(got.value, -4.0);
  EXPECT_FALSE(isUsableFunctional(got.value));
}

TEST(Functional, OverflowingSquaresAreNotUsable) {
  // (-1e200 - 1e200)^2 = 4e400 overflows to infinity, and sqrt(inf) / 1 stays infinite.
  FunctionalOutcome got = compare(std::string(kHeader) + "1e200\n", std::string(kHeader) + "-1e200\n", false);
  EXPECT_TRUE(std::isinf(got.value));
  EXPECT_FALSE(isUsableFunctional(got.value));
}

TEST(Functional, RatioTermTable) {
  const struct Case {
    double e, p, term;
  } cases[] = {{1, 1, 0}, {2, 4, 0.5}, {4, 2, 0.5}, {0, 3, 3}, {0, -3, 3},
               {2, 0, 2}, {-2, 0, 2},  {0, 0, 0},   {1, -1, -4}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ratioTerm(c.e, c.p), c.term) << c.e << " " << c.p;
}

TEST(Functional, UsableValues) {
  EXPECT_TRUE(isUsableFunctional(0.0));
  EXPECT_TRUE(isUsableFunctional(1e20));
  // Even the smallest negative value is refused; 1e20 passes, being finite and below
  // kFailedFunctional.
  EXPECT_FALSE(isUsableFunctional(-1e-300));
  EXPECT_FALSE(isUsableFunctional(NAN));
  EXPECT_FALSE(isUsableFunctional(INFINITY));
}

}  // namespace
}  // namespace gafit
