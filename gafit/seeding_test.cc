/*
 * Drives the two seeding callbacks on a test entity under a set configuration. ConfigurationScope
 * takes the start values, lower bounds and upper bounds in that order. The tests cover the plain
 * copy of the start values, random draws that land inside the bounds, the fallback to the start
 * value moved into the bounds, and the fatal report for a null population or entity.
 */
#include "seeding.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "test_entity.h"

namespace gafit {
namespace {

// The seeds only check that a population is given; an empty one serves.
population* somePopulation() {
  // Static, so the returned pointer stays valid after the call; it is zero-initialized.
  static population pop{};
  return &pop;
}

TEST(InitPopulation, EveryCandidateStartsAtTheStartValues) {
  // The third start value, 7, lies above its upper bound of 5 and is still copied unchanged.
  ConfigurationScope scope({0.5, -3, 7}, {0, -5, 0}, {1, 5, 5});
  for (int i = 0; i < 3; ++i) {
    TestEntity e({9, 9, 9});
    EXPECT_TRUE(init_population(somePopulation(), &e.e));
    // Start values are copied as they are, also one outside its bounds.
    EXPECT_EQ(e.genes, (std::vector<double>{0.5, -3, 7}));
  }
}

TEST(RandomCustomSeed, DrawsWithinTheBounds) {
  ConfigurationScope scope({10, -4, 1}, {2, -3, 0}, {5, -1, 1});
  // A fixed seed makes the draws the same on every run.
  random_seed(5);
  for (int i = 0; i < 50; ++i) {
    TestEntity e({0, 0, 0});
    EXPECT_TRUE(ga_seed_double_random_custom(somePopulation(), &e.e));
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_GE(e.genes[k], gaulConfiguration.lowerBounds[k]);
      EXPECT_LE(e.genes[k], gaulConfiguration.upperBounds[k]);
    }
  }
}

TEST(RandomCustomSeed, DrawRangeMissingTheBoundsEndsAtTheStartValueMovedIntoThem) {
  // Draws from [0, 1] never reach [2, 3]; draws from [0, -1] never reach [1, 4]; [0, 5] can
  // never reach [-3, -2] either.
  ConfigurationScope scope({1, -1, 5}, {2, 1, -3}, {3, 4, -2});
  random_seed(11);
  TestEntity e({0, 0, 0});
  EXPECT_TRUE(ga_seed_double_random_custom(somePopulation(), &e.e));
  // After 1000 misses each start value is moved to its nearer bound: 1 up to 2, -1 up to 1, and 5
  // down to -2.
  EXPECT_EQ(e.genes, (std::vector<double>{2, 1, -2}));
}

TEST(SeedingDeathTest, MissingPopulationOrEntityIsAnInternalCheck) {
  TestEntity e({0});
  const struct Case {
    bool (*seed)(population*, entity*);
    bool withPopulation;
    const char* report;
  } cases[] = {
      {init_population, false,
       "FATAL ERROR: Null pointer to population structure passed.\nin bool "
       "init_population\\(population\\*, entity\\*\\) at \"gaul_definitions\" line 98\n"},
      {init_population, true,
       "FATAL ERROR: Null pointer to entity structure passed.\nin bool "
       "init_population\\(population\\*, entity\\*\\) at \"gaul_definitions\" line 99\n"},
      {ga_seed_double_random_custom, false,
       "FATAL ERROR: Null pointer to population structure passed.\nin bool "
       "ga_seed_double_random_custom\\(population\\*, entity\\*\\) at \"gaul_definitions\" line "
       "112\n"},
      {ga_seed_double_random_custom, true,
       "FATAL ERROR: Null pointer to entity structure passed.\nin bool "
       "ga_seed_double_random_custom\\(population\\*, entity\\*\\) at \"gaul_definitions\" line "
       "113\n"},
  };
  for (const Case& c : cases) {
    population* pop = c.withPopulation ? somePopulation() : nullptr;
    // Each case passes exactly one null: the population when withPopulation is false, otherwise
    // the entity.
    entity* target = c.withPopulation ? nullptr : &e.e;
    // dup2(2, 1) sends stdout to stderr inside the dying child, so the report can be matched by
    // EXPECT_DEATH, which reads stderr. The expected reports are regular expressions, hence the
    // escaped parentheses and stars.
    EXPECT_DEATH({ dup2(2, 1); c.seed(pop, target); }, c.report);
  }
}

}  // namespace
}  // namespace gafit
