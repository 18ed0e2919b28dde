#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "ga_engine.h"
#include "ga_test_population.h"

namespace {

struct PinnedSequence {
  unsigned int seed;
  int skip;  // outputs drawn before the pinned ones
  std::vector<unsigned int> expected;
};

// Worked out by hand from the recurrence and the lagged sum; the last case lies beyond the first
// 57 outputs, where the generator feeds back its own outputs.
TEST(RandomGenerator, SequencePerSeedIsPinned) {
  const PinnedSequence cases[] = {
      {0, 0, {1432668693u, 3039297u, 9118405u, 27355729u, 82067701u, 246203617u}},
      {1, 0, {2697212993u, 3796672197u, 2800082513u, 4105280757u, 3725908193u, 2587790501u}},
      {12345, 0, {25931233u, 77794213u, 233383153u, 700149973u, 2100450433u, 2006384517u}},
      {42, 56, {1138691469u, 3416075692u, 1658293769u, 679915296u}},
  };
  for (const PinnedSequence& c : cases) {
    random_seed(c.seed);
    for (int i = 0; i < c.skip; ++i) random_rand();
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(random_rand(), c.expected[i]) << "seed " << c.seed << " output " << c.skip + i;
    }
  }
}

TEST(RandomGenerator, ReseedingRepeatsTheSequenceGaussiansIncluded) {
  random_seed(7);
  const double first = random_unit_gaussian();  // leaves the second of its pair cached
  const unsigned int raw = random_rand();
  random_seed(7);
  EXPECT_EQ(random_unit_gaussian(), first);
  EXPECT_EQ(random_rand(), raw);
}

TEST(RandomGenerator, GaussiansComeInPairsFromOneAcceptedPoint) {
  // Two calls consume one accepted point; a third call starts a new one.
  random_seed(99);
  random_unit_gaussian();
  random_unit_gaussian();
  const unsigned int after_pair = random_rand();
  random_seed(99);
  random_unit_gaussian();
  const unsigned int after_one = random_rand();
  EXPECT_EQ(after_pair, after_one);
}

TEST(RandomGenerator, IntegerRanges) {
  random_seed(3);
  EXPECT_EQ(random_int(0), 0u);
  const unsigned int limits[] = {1, 2, 3, 7, 100, 4000000000u};
  for (unsigned int limit : limits) {
    std::vector<int> seen(limit <= 100 ? limit : 0, 0);
    for (int i = 0; i < 2000; ++i) {
      const unsigned int v = random_int(limit);
      ASSERT_LT(v, limit);
      if (!seen.empty()) seen[v] = 1;
    }
    for (size_t v = 0; v < seen.size(); ++v) EXPECT_EQ(seen[v], 1) << v << " of " << limit;
  }
}

TEST(RandomGenerator, RealRanges) {
  random_seed(11);
  double low = 1.0, high = 0.0, sum = 0.0;
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) {
    const double u = random_unit_uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LE(u, 1.0);
    low = std::min(low, u);
    high = std::max(high, u);
    sum += u;
    const double d = random_double(2.5);
    ASSERT_GE(d, 0.0);
    ASSERT_LE(d, 2.5);
    const double n = random_double(-4.0);  // a negative range mirrors
    ASSERT_LE(n, 0.0);
    ASSERT_GE(n, -4.0);
  }
  EXPECT_LT(low, 0.001);
  EXPECT_GT(high, 0.999);
  EXPECT_NEAR(sum / draws, 0.5, 0.01);
}

TEST(RandomGenerator, GaussianMomentsAreStandard) {
  random_seed(2024);
  const int draws = 100000;
  double sum = 0.0, squares = 0.0;
  for (int i = 0; i < draws; ++i) {
    const double z = random_unit_gaussian();
    ASSERT_TRUE(std::isfinite(z));
    sum += z;
    squares += z * z;
  }
  const double mean = sum / draws;
  EXPECT_NEAR(mean, 0.0, 0.02);
  EXPECT_NEAR(squares / draws - mean * mean, 1.0, 0.03);
}

struct BooleanCase {
  double prob;
  double expected_share;
  double tolerance;
};

TEST(RandomGenerator, BooleanProbabilities) {
  // Probabilities beyond [0, 1] are clamped instead of overflowing the threshold.
  const BooleanCase cases[] = {
      {0.0, 0.0, 0.0005}, {0.25, 0.25, 0.01}, {0.9, 0.9, 0.01},
      {1.0, 1.0, 0.0},    {3.0, 1.0, 0.0},    {-2.0, 0.0, 0.0005},
  };
  for (const BooleanCase& c : cases) {
    random_seed(5);
    int hits = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) hits += random_boolean_prob(c.prob) ? 1 : 0;
    EXPECT_NEAR(static_cast<double>(hits) / draws, c.expected_share, c.tolerance) << c.prob;
  }
  random_seed(5);
  int heads = 0;
  for (int i = 0; i < 20000; ++i) heads += random_boolean() ? 1 : 0;
  EXPECT_NEAR(heads / 20000.0, 0.5, 0.01);
}

TEST(RandomGeneratorDeathTest, UseBeforeSeedingIsFatal) {
  // A fresh process: the generator of this one is seeded already.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        genalg_test::report_to_stderr();
        random_rand();
      },
      "FATAL ERROR: Neither random_init\\(\\) or random_seed\\(\\) have been called\\.\n"
      "in random_rand at \".*ga_random\\.cc\" line [0-9]+\n");
}

}  // namespace
