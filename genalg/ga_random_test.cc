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
  const double first = random_unit_gaussian();
  const unsigned int raw = random_rand();
  random_seed(7);
  EXPECT_EQ(random_unit_gaussian(), first);
  EXPECT_EQ(random_rand(), raw);
}

struct PinnedReals {
  unsigned int seed;
  std::vector<double> doubles;    // random_double(7.0), each from a fresh seeding
  std::vector<double> gaussians;  // random_unit_gaussian(), each from a fresh seeding
};

// Worked out apart from this code, from the generator's definition in double arithmetic: a
// random_double is 7.0 * (R / (2^32 - 1)), the quotient first, and 7.0 * R / (2^32 - 1) differs in
// the last bit for some of these draws (the first, third and fourth for seed 7, the fifth for the
// other seed). Each Gaussian value comes from its own fresh pair of uniform draws, so the values
// from the second on differ from the second value of a pair handed out later.
TEST(RandomGenerator, FirstRealsPerSeedArePinnedBitForBit) {
  const PinnedReals cases[] = {
      {7,
       {0x1.61826c80e1826p+1, 0x1.490e990c490eap+0, 0x1.ed95ec996d95ep+1, 0x1.2460e667e460fp+2,
        0x1.ad22b6b96d22bp+2, 0x1.876827ac47682p+2},
       {-0x1.9c272430656fep-2, 0x1.58d1193c8cf23p-1, 0x1.4ed429a57dfffp-2, 0x1.e9bca7bbc05a6p-2}},
      {20261214,
       {0x1.8d65dfd70d65ep+1, 0x1.2831a688a831ap+1, 0x1.bc4a7d507c4a8p+2, 0x1.b4df7b7174df8p+2,
        0x1.9e9e75d45e9e8p+2, 0x1.5bdb64fd1bdb6p+2},
       {-0x1.488f7c7594bf0p-1, 0x1.a1025f912f8ecp-4, -0x1.005642cc5fd4fp+0, -0x1.4f40468633da4p+0}},
  };
  for (const PinnedReals& c : cases) {
    random_seed(c.seed);
    for (size_t i = 0; i < c.doubles.size(); ++i) {
      EXPECT_EQ(random_double(7.0), c.doubles[i]) << "seed " << c.seed << " double " << i;
    }
    random_seed(c.seed);
    for (size_t i = 0; i < c.gaussians.size(); ++i) {
      EXPECT_EQ(random_unit_gaussian(), c.gaussians[i]) << "seed " << c.seed << " gaussian " << i;
    }
  }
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
