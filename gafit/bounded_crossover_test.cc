#include "bounded_crossover.h"

#include <gtest/gtest.h>

#include "test_entity.h"

namespace gafit {
namespace {

size_t countOf(const std::string& text, const std::string& line) {
  size_t n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

TEST(BoundedCrossover, GenesOutsideTheirBoundsGoToTheMidpointAndAreReported) {
  // Bounds [0, 10] for every gene; the father has two genes above, the mother one below.
  ConfigurationScope scope({0, 0, 0, 0}, {0, 0, 0, 0}, {10, 10, 10, 10});
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    TestEntity father({11, 1, 12, 2}), mother({3, -1, 4, 5});
    TestEntity son({0, 0, 0, 0}), daughter({0, 0, 0, 0});
    population pop{};
    pop.num_chromosomes = 1;
    pop.len_chromosomes = 4;
    random_seed(seed);
    testing::internal::CaptureStderr();
    bounded_crossover_double_doublepoints(&pop, &father.e, &mother.e, &son.e, &daughter.e);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(father.genes, (std::vector<double>{5, 1, 5, 2}));
    EXPECT_EQ(mother.genes, (std::vector<double>{3, 5, 4, 5}));
    EXPECT_EQ(countOf(err, "Father unbounding from crossover.\n"), 2u);
    EXPECT_EQ(countOf(err, "Mother unbounding from crossover.\n"), 1u);
    // Between them the children hold each of the three out-of-bounds genes once.
    EXPECT_EQ(countOf(err, "Unbounding from crossover.\n"), 3u);
    for (size_t g = 0; g < 4; ++g) {
      EXPECT_GE(son.genes[g], 0.0);
      EXPECT_LE(son.genes[g], 10.0);
      EXPECT_GE(daughter.genes[g], 0.0);
      EXPECT_LE(daughter.genes[g], 10.0);
      // Each gene pair of the children is the parents' pair, or the midpoint where it was out.
      const double a = son.genes[g], b = daughter.genes[g];
      const double f = father.genes[g], m = mother.genes[g];
      EXPECT_TRUE((a == f && b == m) || (a == m && b == f)) << "seed " << seed << " gene " << g;
    }
  }
}

}  // namespace
}  // namespace gafit
