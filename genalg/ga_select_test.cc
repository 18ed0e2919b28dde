#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ga_engine.h"
#include "ga_test_population.h"

namespace {

using genalg_test::Parents;

// Far beyond any phase here: reaching it means a hang. Long phases are needed where shares are
// measured, since the low bits of the generator's outputs even out only over many draws.
constexpr int kCallLimit = 200000;

// One selection phase as the evolution runs it. Ranks of delivered parents; -1 for a null.
struct Phase {
  int calls = 0;
  std::vector<int> mothers;
  std::vector<int> fathers;
  bool finished = false;
};

Phase run_one(Parents& p, GAselect_one op) {
  Phase phase;
  p.pop->select_state = 0;
  while (phase.calls < kCallLimit) {
    entity* mother = nullptr;
    ++phase.calls;
    if (op(p.pop, &mother)) {
      phase.finished = true;
      break;
    }
    phase.mothers.push_back(p.rank_of(mother));
  }
  return phase;
}

Phase run_two(Parents& p, GAselect_two op) {
  Phase phase;
  p.pop->select_state = 0;
  while (phase.calls < kCallLimit) {
    entity* mother = nullptr;
    entity* father = nullptr;
    ++phase.calls;
    if (op(p.pop, &mother, &father)) {
      phase.finished = true;
      break;
    }
    phase.mothers.push_back(p.rank_of(mother));
    phase.fathers.push_back(p.rank_of(father));
  }
  return phase;
}

struct Population {
  const char* name;
  std::vector<double> fitness;  // fittest first
  int quota_low;                // selections for ratio 0.6, worked out by hand
  int quota_high;               // selections for ratio 3
};

const Population kPopulations[] = {
    {"positive", {5, 4, 3, 2, 1}, 3, 15},
    {"negative", {-1, -2, -3, -4, -5}, 3, 15},
    {"all equal", {-2, -2, -2, -2}, 2, 12},
    {"all zero", {0, 0, 0}, 1, 9},
    {"two", {2, 1}, 1, 6},
    {"two negative", {-1, -2}, 1, 6},
    {"one", {3}, 0, 3},
    {"one negative", {-3}, 0, 3},
    {"empty", {}, 0, 0},
};

enum class Kind { kQuota, kEvery, kRandomRank };

struct OneOperator {
  const char* name;
  GAselect_one op;
  Kind kind;
};

const OneOperator kOneOperators[] = {
    {"random", ga_select_one_random, Kind::kQuota},
    {"every", ga_select_one_every, Kind::kEvery},
    {"randomrank", ga_select_one_randomrank, Kind::kRandomRank},
    {"bestof2", ga_select_one_bestof2, Kind::kQuota},
    {"bestof3", ga_select_one_bestof3, Kind::kQuota},
    {"roulette", ga_select_one_roulette, Kind::kQuota},
    {"roulette_rebased", ga_select_one_roulette_rebased, Kind::kQuota},
    {"sus", ga_select_one_sus, Kind::kQuota},
    {"sussq", ga_select_one_sussq, Kind::kQuota},
    {"aggressive", ga_select_one_aggressive, Kind::kQuota},
    {"best", ga_select_one_best, Kind::kQuota},
    {"linearrank", ga_select_one_linearrank, Kind::kQuota},
    {"roundrobin", ga_select_one_roundrobin, Kind::kQuota},
};

TEST(SelectOne, EveryOperatorFinishesWithinTheParentsAndCountsAsDocumented) {
  for (const Population& p : kPopulations) {
    for (double ratio : {0.6, 3.0}) {
      for (const OneOperator& o : kOneOperators) {
        SCOPED_TRACE(std::string(o.name) + " on " + p.name + " ratio " + std::to_string(ratio));
        random_seed(31);
        Parents parents(p.fitness);
        parents.pop->mutation_ratio = ratio;
        const int n = static_cast<int>(p.fitness.size());
        const Phase phase = run_one(parents, o.op);
        ASSERT_TRUE(phase.finished);
        switch (o.kind) {
          case Kind::kQuota:
            EXPECT_EQ(static_cast<int>(phase.mothers.size()), ratio < 1 ? p.quota_low : p.quota_high);
            for (int r : phase.mothers) {
              EXPECT_GE(r, 0);
              EXPECT_LT(r, n);
            }
            break;
          case Kind::kEvery: {
            std::vector<int> all;
            for (int r = 0; r < n; ++r) all.push_back(r);
            EXPECT_EQ(phase.mothers, all);
            break;
          }
          case Kind::kRandomRank:
            // One trial per rank position k = 1..n: null, or one of the k fittest.
            ASSERT_EQ(static_cast<int>(phase.mothers.size()), n);
            for (int k = 1; k <= n; ++k) {
              const int r = phase.mothers[k - 1];
              if (ratio >= 1) {
                EXPECT_NE(r, -1);
              }
              EXPECT_LT(r, k);
            }
            break;
        }
      }
    }
  }
}

struct TwoOperator {
  const char* name;
  GAselect_two op;
  Kind kind;
  bool distinct;  // promises two different parents
};

const TwoOperator kTwoOperators[] = {
    {"random", ga_select_two_random, Kind::kQuota, true},
    {"every", ga_select_two_every, Kind::kEvery, false},
    {"randomrank", ga_select_two_randomrank, Kind::kRandomRank, true},
    {"bestof2", ga_select_two_bestof2, Kind::kQuota, true},
    {"bestof3", ga_select_two_bestof3, Kind::kQuota, true},
    {"roulette", ga_select_two_roulette, Kind::kQuota, false},
    {"roulette_rebased", ga_select_two_roulette_rebased, Kind::kQuota, false},
    {"sus", ga_select_two_sus, Kind::kQuota, false},
    {"sussq", ga_select_two_sussq, Kind::kQuota, false},
    {"aggressive", ga_select_two_aggressive, Kind::kQuota, false},
    {"best", ga_select_two_best, Kind::kQuota, false},
    {"linearrank", ga_select_two_linearrank, Kind::kQuota, true},
};

TEST(SelectTwo, EveryOperatorFinishesWithinTheParentsAndCountsAsDocumented) {
  for (const Population& p : kPopulations) {
    for (double ratio : {0.6, 3.0}) {
      for (const TwoOperator& o : kTwoOperators) {
        SCOPED_TRACE(std::string(o.name) + " on " + p.name + " ratio " + std::to_string(ratio));
        random_seed(37);
        Parents parents(p.fitness);
        parents.pop->crossover_ratio = ratio;
        const int n = static_cast<int>(p.fitness.size());
        const Phase phase = run_two(parents, o.op);
        ASSERT_TRUE(phase.finished);
        const int pairs = static_cast<int>(phase.mothers.size());
        switch (o.kind) {
          case Kind::kQuota: {
            int expected = ratio < 1 ? p.quota_low : p.quota_high;
            if (o.distinct && n < 2) expected = 0;
            EXPECT_EQ(pairs, expected);
            for (int i = 0; i < pairs; ++i) {
              EXPECT_GE(phase.mothers[i], 0);
              EXPECT_LT(phase.mothers[i], n);
              EXPECT_GE(phase.fathers[i], 0);
              EXPECT_LT(phase.fathers[i], n);
            }
            break;
          }
          case Kind::kEvery: {
            std::set<std::pair<int, int>> seen;
            for (int i = 0; i < pairs; ++i) seen.insert({phase.mothers[i], phase.fathers[i]});
            EXPECT_EQ(pairs, n * n);
            EXPECT_EQ(static_cast<int>(seen.size()), n * n);
            for (const auto& pair : seen) {
              EXPECT_GE(pair.first, 0);
              EXPECT_LT(pair.second, n);
            }
            break;
          }
          case Kind::kRandomRank:
            // Calls k = 1..n-1 deliver: father rank k, mother one of the k fitter ranks.
            ASSERT_EQ(pairs, n > 1 ? n - 1 : 0);
            for (int k = 1; k < n; ++k) {
              if (phase.fathers[k - 1] == -1) {
                EXPECT_LT(ratio, 1.0);
                EXPECT_EQ(phase.mothers[k - 1], -1);
                continue;
              }
              EXPECT_EQ(phase.fathers[k - 1], k);
              EXPECT_GE(phase.mothers[k - 1], 0);
              EXPECT_LT(phase.mothers[k - 1], k);
            }
            break;
        }
        if (o.distinct) {
          for (int i = 0; i < pairs; ++i) {
            if (phase.mothers[i] != -1) {
              EXPECT_NE(phase.mothers[i], phase.fathers[i]) << i;
            }
          }
        }
      }
    }
  }
}

// ---- Behaviour of single operators ------------------------------------------------------------

// Share of each rank over one long phase.
std::vector<double> shares(const std::vector<int>& ranks, int n) {
  std::vector<double> out(n, 0.0);
  for (int r : ranks) out[r] += 1.0 / ranks.size();
  return out;
}

struct ShareCase {
  const char* name;
  GAselect_one op;
  std::vector<double> fitness;
  std::vector<double> expected;  // chance of each rank
  double tolerance;
};

TEST(SelectOne, ChoicesFollowTheOperatorsOdds) {
  const ShareCase cases[] = {
      {"random", ga_select_one_random, {5, 4, 3, 2, 1}, {0.2, 0.2, 0.2, 0.2, 0.2}, 0.02},
      // The fitter of two draws: rank 0 unless both miss it, 1 - 0.8^2.
      {"bestof2", ga_select_one_bestof2, {5, 4, 3, 2, 1}, {0.36, 0.28, 0.2, 0.12, 0.04}, 0.02},
      {"bestof3", ga_select_one_bestof3, {5, 4, 3, 2, 1},
       {0.488, 0.296, 0.152, 0.056, 0.008}, 0.02},
      // 1 - (1 - 1/5)^2 for the best, falling linearly to (1/5)^2 for the worst.
      {"linearrank", ga_select_one_linearrank, {5, 4, 3, 2, 1},
       {0.36, 0.28, 0.2, 0.12, 0.04}, 0.02},
      {"roulette", ga_select_one_roulette, {4, 3, 2, 1, 0}, {0.4, 0.3, 0.2, 0.1, 0.0}, 0.02},
      // Rebased on the worst parent: weights 2, 1.5, 1, 0.5, 0 in units of (mean - worst).
      {"roulette_rebased", ga_select_one_roulette_rebased, {-1, -2, -3, -4, -5},
       {0.4, 0.3, 0.2, 0.1, 0.0}, 0.02},
      // Equally fit parents: the rebased wheel chooses uniformly instead of giving up.
      {"roulette_rebased equal", ga_select_one_roulette_rebased, {-7, -7, -7, -7},
       {0.25, 0.25, 0.25, 0.25}, 0.02},
      {"best", ga_select_one_best, {5, 4, 3}, {1.0, 0.0, 0.0}, 1e-9},
  };
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.name);
    random_seed(123);
    Parents parents(c.fitness);
    parents.pop->mutation_ratio = 2000.0;
    const Phase phase = run_one(parents, c.op);
    ASSERT_EQ(phase.mothers.size(), c.fitness.size() * 2000);
    const std::vector<double> got = shares(phase.mothers, static_cast<int>(c.fitness.size()));
    for (size_t r = 0; r < got.size(); ++r) EXPECT_NEAR(got[r], c.expected[r], c.tolerance) << r;
  }
}

struct SamplingCase {
  const char* name;
  GAselect_one one;
  GAselect_two two;
  double ratio;
  std::vector<int> counts;  // selections of each rank
};

// Stochastic universal sampling hands out each rank its expected number of selections exactly
// when that number is whole: fitness 4, 3, 2, 1, 0 (squares 16, 9, 4, 1, 0).
TEST(SelectSampling, EachRankGetsItsExpectedShareExactly) {
  const SamplingCase cases[] = {
      {"sus", ga_select_one_sus, ga_select_two_sus, 2.0, {4, 3, 2, 1, 0}},
      {"sus twice over", ga_select_one_sus, ga_select_two_sus, 4.0, {8, 6, 4, 2, 0}},
      {"sussq", ga_select_one_sussq, ga_select_two_sussq, 6.0, {16, 9, 4, 1, 0}},
  };
  for (const SamplingCase& c : cases) {
    for (unsigned int seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      random_seed(seed);
      Parents parents({4, 3, 2, 1, 0});
      parents.pop->mutation_ratio = c.ratio;
      parents.pop->crossover_ratio = c.ratio;
      std::vector<int> single(5, 0), mothers(5, 0), fathers(5, 0);
      for (int r : run_one(parents, c.one).mothers) ++single[r];
      const Phase pairs = run_two(parents, c.two);
      for (int r : pairs.mothers) ++mothers[r];
      for (int r : pairs.fathers) ++fathers[r];
      EXPECT_EQ(single, c.counts);
      EXPECT_EQ(mothers, c.counts);
      // The father walks a shuffled wheel with the same step: same shares, other order.
      EXPECT_EQ(fathers, c.counts);
      EXPECT_NE(pairs.mothers, pairs.fathers);
      // The pointers move along the ranks in order: all of rank 0's picks, then rank 1's, ...
      std::vector<int> in_order;
      for (size_t r = 0; r < c.counts.size(); ++r) in_order.insert(in_order.end(), c.counts[r], int(r));
      EXPECT_EQ(run_one(parents, c.one).mothers, in_order);
      EXPECT_EQ(pairs.mothers, in_order);
    }
  }
}

// A pointer that lands exactly on the end of a parent's stretch of the wheel picks that parent,
// not the next one. Parents q + 1, 1, 1, 1 - q with q the phase's first draw in [0, 1]: four
// picks a phase, so the step is their sum / 4 = 1 and the pointers lie at q, q + 1, ...; the
// second lands on the end of rank 0's stretch.
TEST(SelectSampling, PointerOnABoundaryPicksTheParentItEnds) {
  int tried = 0;
  for (unsigned int seed = 1; seed <= 200 && tried < 3; ++seed) {
    random_seed(seed);
    const double q = random_double(1.0);
    const std::vector<double> fitness{q + 1.0, 1.0, 1.0, 1.0 - q};
    // The step is exactly 1 only when the sum is exactly 4 as the wheel adds it up.
    if (!(q > 0.0 && q < 1.0) || ((fitness[0] + fitness[1]) + fitness[2]) + fitness[3] != 4.0) {
      continue;
    }
    ++tried;
    SCOPED_TRACE("seed " + std::to_string(seed));
    random_seed(seed);
    Parents parents(fitness);
    parents.pop->mutation_ratio = 1.0;
    const std::vector<int> picks = run_one(parents, ga_select_one_sus).mothers;
    ASSERT_EQ(picks.size(), 4u);
    EXPECT_EQ(picks[0], 0);
    EXPECT_EQ(picks[1], 0) << "the pointer at q + 1 ends rank 0's stretch";
    EXPECT_TRUE(std::is_sorted(picks.begin(), picks.end()));
  }
  EXPECT_EQ(tried, 3) << "seeds whose wheel adds up exactly";
}

// The father's wheel is the ranks in a shuffled order drawn at the start of every phase. Three
// equally fit parents, one pick each: the fathers of a phase are that order, and every one of
// the six orders comes up about equally often.
TEST(SelectSampling, FatherOrderIsAUniformShuffle) {
  random_seed(31);
  Parents parents({1, 1, 1});
  parents.pop->crossover_ratio = 1.0;
  std::map<std::vector<int>, int> orders;
  const int phases = 6000;
  for (int i = 0; i < phases; ++i) {
    const Phase phase = run_two(parents, ga_select_two_sus);
    ASSERT_EQ(phase.mothers, (std::vector<int>{0, 1, 2}));
    std::vector<int> sorted = phase.fathers;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2})) << "each parent once";
    ++orders[phase.fathers];
  }
  EXPECT_EQ(orders.size(), 6u);
  for (const auto& order : orders) EXPECT_NEAR(order.second, phases / 6, phases / 50);
}

// A tournament between equally fit parents goes to the first draw: the ranks drawn two or three
// at a time by the generator, the first of each group.
TEST(SelectTournament, TiesKeepTheFirstDraw) {
  for (int size : {2, 3}) {
    SCOPED_TRACE(size);
    const GAselect_one op = size == 2 ? ga_select_one_bestof2 : ga_select_one_bestof3;
    random_seed(17);
    std::vector<int> firsts;
    for (int k = 0; k < 40; ++k) {
      firsts.push_back(random_int(4));
      for (int d = 1; d < size; ++d) random_int(4);
    }
    random_seed(17);
    Parents parents({2, 2, 2, 2});
    parents.pop->mutation_ratio = 10.0;
    EXPECT_EQ(run_one(parents, op).mothers, firsts);
  }
}

TEST(SelectOne, RoundRobinStartsAtRankOneAndWraps) {
  random_seed(1);
  Parents parents({5, 4, 3, 2, 1});
  parents.pop->mutation_ratio = 2.0;
  EXPECT_EQ(run_one(parents, ga_select_one_roundrobin).mothers,
            (std::vector<int>{1, 2, 3, 4, 0, 1, 2, 3, 4, 0}));
}

TEST(SelectAggressive, ChoosesFromAWindowOfTheBestThatCyclesWithTheCount) {
  for (int n : {1, 2, 5}) {
    random_seed(5);
    std::vector<double> fitness;
    for (int i = 0; i < n; ++i) fitness.push_back(-i);
    Parents parents(fitness);
    parents.pop->mutation_ratio = 40.0;
    parents.pop->crossover_ratio = 40.0;
    const Phase one = run_one(parents, ga_select_one_aggressive);
    const Phase two = run_two(parents, ga_select_two_aggressive);
    ASSERT_EQ(static_cast<int>(one.mothers.size()), 40 * n);
    ASSERT_EQ(static_cast<int>(two.mothers.size()), 40 * n);
    std::set<int> used;
    for (int k = 1; k <= 40 * n; ++k) {
      const int window = n == 1 ? 1 : 1 + k % (n - 1);
      EXPECT_LT(one.mothers[k - 1], window) << "n " << n << " k " << k;
      EXPECT_LT(two.mothers[k - 1], window) << "n " << n << " k " << k;
      EXPECT_LT(two.fathers[k - 1], window) << "n " << n << " k " << k;
      used.insert(one.mothers[k - 1]);
    }
    // The worst parent is never in the window (unless it is the only one).
    EXPECT_EQ(static_cast<int>(used.size()), n == 1 ? 1 : n - 1) << n;
  }
}

// ---- Behaviour of pair operators --------------------------------------------------------------

TEST(SelectTwo, BestPairsARandomMotherWithTheFittest) {
  random_seed(12);
  Parents parents({5, 4, 3, 2});
  parents.pop->crossover_ratio = 5000.0;
  const Phase phase = run_two(parents, ga_select_two_best);
  ASSERT_EQ(phase.fathers.size(), 20000u);
  const std::vector<double> got = shares(phase.mothers, 4);
  for (double share : got) EXPECT_NEAR(share, 0.25, 0.015);
  for (int f : phase.fathers) EXPECT_EQ(f, 0);
}

struct PairShareCase {
  const char* name;
  GAselect_two op;
  std::vector<double> fitness;
  std::vector<double> mother_share;
  std::vector<double> father_share;
};

TEST(SelectTwo, PairsFollowTheOperatorsOdds) {
  const PairShareCase cases[] = {
      // Mother as the single operator; a different father, uniform over the other three.
      {"random", ga_select_two_random, {4, 3, 2, 1}, {0.25, 0.25, 0.25, 0.25},
       {0.25, 0.25, 0.25, 0.25}},
      {"linearrank", ga_select_two_linearrank, {4, 3, 2, 1}, {0.4375, 0.3125, 0.1875, 0.0625},
       {}},
      {"roulette", ga_select_two_roulette, {4, 3, 2, 1}, {0.4, 0.3, 0.2, 0.1},
       {0.4, 0.3, 0.2, 0.1}},
      // Worst -5, mean -2.75: weights 4, 3, 2, 0 in units of 2.25.
      {"roulette_rebased", ga_select_two_roulette_rebased, {-1, -2, -3, -5},
       {4.0 / 9, 3.0 / 9, 2.0 / 9, 0.0}, {4.0 / 9, 3.0 / 9, 2.0 / 9, 0.0}},
      {"bestof2", ga_select_two_bestof2, {4, 3, 2, 1}, {0.4375, 0.3125, 0.1875, 0.0625}, {}},
  };
  for (const PairShareCase& c : cases) {
    SCOPED_TRACE(c.name);
    random_seed(77);
    Parents parents(c.fitness);
    parents.pop->crossover_ratio = 2500.0;
    const Phase phase = run_two(parents, c.op);
    ASSERT_EQ(phase.mothers.size(), 10000u);
    const std::vector<double> mothers = shares(phase.mothers, 4);
    const std::vector<double> fathers = shares(phase.fathers, 4);
    for (size_t r = 0; r < 4; ++r) {
      EXPECT_NEAR(mothers[r], c.mother_share[r], 0.02) << r;
      if (!c.father_share.empty()) {
        EXPECT_NEAR(fathers[r], c.father_share[r], 0.02) << r;
      }
    }
  }
}

TEST(SelectTwo, TournamentFathersBeatTheirChallengersButNeverEqualTheMother) {
  // Parents 4, 3, 2, 1: the father starts as one of the three non-mothers and each challenger
  // (one of four ranks) replaces him when it is not the mother and fitter. The fittest
  // non-mother ends as father with chance 1/3 + 2/3 * (1 - (3/4)^challengers).
  struct Case {
    GAselect_two op;
    double fittest_other_share;
  };
  const Case cases[] = {{ga_select_two_bestof2, 0.5}, {ga_select_two_bestof3, 0.625}};
  for (const Case& c : cases) {
    random_seed(41);
    Parents parents({4, 3, 2, 1});
    parents.pop->crossover_ratio = 25000.0;
    const Phase phase = run_two(parents, c.op);
    ASSERT_EQ(phase.mothers.size(), 100000u);
    int best_other = 0;
    for (size_t i = 0; i < phase.mothers.size(); ++i) {
      ASSERT_NE(phase.mothers[i], phase.fathers[i]);
      const int fittest_other = phase.mothers[i] == 0 ? 1 : 0;
      if (phase.fathers[i] == fittest_other) ++best_other;
    }
    EXPECT_NEAR(best_other / 100000.0, c.fittest_other_share, 0.015);
  }
}

}  // namespace
