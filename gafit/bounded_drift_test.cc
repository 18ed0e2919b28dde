#include "bounded_drift.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "test_entity.h"

namespace gafit {
namespace {

TEST(BoundedDrift, StepScaledToTheRangeAndKeptWithinTheBounds) {
  const struct Case {
    double gene, z, lower, upper, result;
  } cases[] = {
      {0.0, 1.0, -5, 5, 1.0},       // step = z * range * 0.1
      {2.0, -0.5, 0, 10, 1.5},
      {4.5, 1.0, -5, 5, 0.0},       // overshoots the upper bound: the midpoint, not the bound
      {-4.5, -1.0, -5, 5, 0.0},     // undershoots the lower bound: the midpoint
      {9.0, 2.0, 0, 10, 5.0},
      {4.0, 1.0, -5, 5, 5.0},       // landing exactly on a bound keeps it
      {3.0, 0.7, 3, 3, 3.0},        // equal bounds: step 0, a gene on the bound stays
      {8.0, 0.7, 3, 3, 3.0},        // equal bounds: a gene outside is set to the bound
      {-8.0, 0.0, 3, 3, 3.0},
      {0.0, 1.0, 1, -1, 0.0},       // crossed bounds end at the midpoint
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(boundedDrift(c.gene, c.z, c.lower, c.upper), c.result)
        << c.gene << " " << c.z << " [" << c.lower << ", " << c.upper << "]";
  }
}

TEST(BoundaryMutation, CopiesTheFatherAndDriftsOneGeneWithTheEnginesDraws) {
  ConfigurationScope scope({0, 0, 0}, {-1, 0, 10}, {1, 100, 20});
  TestEntity father({0.5, 50, 15});
  for (unsigned seed : {1u, 2u, 3u, 77u, 12345u}) {
    // The draws in their order: chromosome, gene, then the Gaussian step.
    random_seed(seed);
    const unsigned c = random_int(1);
    const unsigned g = random_int(3);
    const double z = random_unit_gaussian();
    ASSERT_EQ(c, 0u);

    TestEntity son({-7, -7, -7});
    random_seed(seed);
    boundary_mutate_double_singlepoint_drift(nullptr, &father.e, &son.e);
    for (unsigned k = 0; k < 3; ++k) {
      const double want = k == g ? boundedDrift(father.genes[k], z, gaulConfiguration.lowerBounds[k],
                                                gaulConfiguration.upperBounds[k])
                                 : father.genes[k];
      EXPECT_DOUBLE_EQ(son.genes[k], want) << "seed " << seed << " gene " << k;
    }
    EXPECT_EQ(father.genes, (std::vector<double>{0.5, 50, 15})) << "the father is left alone";
  }
}

TEST(BoundaryMutation, RepeatedDriftsStayWithinTheBounds) {
  ConfigurationScope scope({0, 0}, {-1, 2}, {1, 2});
  random_seed(99);
  TestEntity a({0.9, 7}), b({0, 0});
  for (int i = 0; i < 2000; ++i) {
    boundary_mutate_double_singlepoint_drift(nullptr, &a.e, &b.e);
    ASSERT_GE(b.genes[0], -1.0);
    ASSERT_LE(b.genes[0], 1.0);
    a.genes = b.genes;
  }
  EXPECT_EQ(b.genes[1], 2.0) << "a gene outside equal bounds ends on the bound once drifted";
}

TEST(BoundaryMutationDeathTest, MissingEntityIsAnInternalCheck) {
  TestEntity e({0});
  const char* kReport =
      "FATAL ERROR: Null pointer to entity structure passed\n"
      "in void boundary_mutate_double_singlepoint_drift\\(population\\*, entity\\*, entity\\*\\) "
      "at \"gaul_definitions\" line 147";
  EXPECT_DEATH({ dup2(2, 1); boundary_mutate_double_singlepoint_drift(nullptr, nullptr, &e.e); },
               kReport);
  EXPECT_DEATH({ dup2(2, 1); boundary_mutate_double_singlepoint_drift(nullptr, &e.e, nullptr); },
               kReport);
}

}  // namespace
}  // namespace gafit
