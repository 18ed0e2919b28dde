#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ga_engine.h"
#include "ga_test_population.h"

namespace {

using genalg_test::gene;
using genalg_test::Plan;

constexpr int kChromosomes = 2;
constexpr int kLength = 4;

// A father and a son (filled with -1) of two chromosomes of four genes.
struct Lineage {
  explicit Lineage(std::vector<double> father_genes) {
    plan.seeds = {father_genes, std::vector<double>(kChromosomes * kLength, -1.0)};
    pop = genalg_test::seed_order_population(&plan, kChromosomes, kLength);
    father = pop->entity_iarray[0];
    son = pop->entity_iarray[1];
  }
  ~Lineage() { ga_extinction(pop); }

  std::vector<double> genes(entity* e) const {
    std::vector<double> out;
    for (int c = 0; c < kChromosomes; ++c) {
      for (int g = 0; g < kLength; ++g) out.push_back(gene(e, c, g));
    }
    return out;
  }

  Plan plan;
  population* pop;
  entity* father;
  entity* son;
};

// Below zero on purpose: the default allele range must not wrap them.
const std::vector<double> kFatherGenes = {-3.5, 0.0, 1.25, 7.0, -0.001, 2.0, -8.0, 4.5};

struct PointCase {
  GAmutate op;
  bool drift;  // add the step to the gene; else replace the gene by it
};

// One gene moves: the step is drawn first for the drift, last for the randomisation.
TEST(Mutation, SinglePointOperatorsChangeExactlyTheDrawnGene) {
  const PointCase cases[] = {{ga_mutate_double_singlepoint_drift, true},
                             {ga_mutate_double_singlepoint_randomize, false}};
  for (const PointCase& c : cases) {
    std::set<std::pair<int, int>> positions;
    // One seed, moved on by a different number of draws per trial: in its first few hundred
    // outputs the low bits of the generator hardly depend on the seed or on each other.
    for (int skip = 0; skip < 60; ++skip) {
      Lineage lineage(kFatherGenes);
      random_seed(29);
      for (int i = 0; i < 500 + 13 * skip; ++i) random_rand();
      double step = c.drift ? random_unit_gaussian() : 0.0;
      const int chromosome = static_cast<int>(random_int(kChromosomes));
      const int g = static_cast<int>(random_int(kLength));
      if (!c.drift) step = random_unit_gaussian();
      positions.insert({chromosome, g});

      random_seed(29);
      for (int i = 0; i < 500 + 13 * skip; ++i) random_rand();
      c.op(lineage.pop, lineage.father, lineage.son);
      std::vector<double> expected = kFatherGenes;
      double& moved = expected[chromosome * kLength + g];
      moved = c.drift ? moved + step : step;
      EXPECT_EQ(lineage.genes(lineage.son), expected) << "skip " << skip;
      EXPECT_EQ(lineage.genes(lineage.father), kFatherGenes);
    }
    EXPECT_EQ(positions.size(), static_cast<size_t>(kChromosomes * kLength));
  }
}

TEST(Mutation, AllPointAddsOneGaussianStepToEveryGene) {
  random_seed(8);
  std::vector<double> expected = kFatherGenes;
  for (double& g : expected) g += random_unit_gaussian();
  Lineage lineage(kFatherGenes);
  random_seed(8);
  ga_mutate_double_allpoint(lineage.pop, lineage.father, lineage.son);
  EXPECT_EQ(lineage.genes(lineage.son), expected);
}

TEST(Mutation, MultiPointMovesEachGeneWithTheAlleleProbability) {
  struct Case {
    double prob;
    double moved_share;
    double tolerance;
  };
  const Case cases[] = {{0.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {0.3, 0.3, 0.03}, {0.02, 0.02, 0.01}};
  for (const Case& c : cases) {
    random_seed(21);
    Lineage lineage(kFatherGenes);
    lineage.pop->allele_mutation_prob = c.prob;
    int moved = 0;
    const int trials = 500;
    for (int t = 0; t < trials; ++t) {
      ga_mutate_double_multipoint(lineage.pop, lineage.father, lineage.son);
      const std::vector<double> son = lineage.genes(lineage.son);
      for (size_t g = 0; g < son.size(); ++g) moved += son[g] != kFatherGenes[g] ? 1 : 0;
    }
    EXPECT_NEAR(moved / (trials * 8.0), c.moved_share, c.tolerance) << c.prob;
  }
}

TEST(Mutation, GenesLeavingTheAlleleRangeWrapRoundIntoIt) {
  const GAmutate ops[] = {ga_mutate_double_allpoint, ga_mutate_double_multipoint,
                          ga_mutate_double_singlepoint_drift};
  for (GAmutate op : ops) {
    random_seed(13);
    const std::vector<double> edges = {9.5, -9.5, 9.9, -9.9, 9.5, -9.5, 9.9, -9.9};
    Lineage lineage(edges);
    lineage.pop->allele_min_double = -10.0;
    lineage.pop->allele_max_double = 10.0;
    lineage.pop->allele_mutation_prob = 0.5;
    int wrapped_down = 0, wrapped_up = 0;
    for (int t = 0; t < 300; ++t) {
      op(lineage.pop, lineage.father, lineage.son);
      const std::vector<double> son = lineage.genes(lineage.son);
      for (size_t g = 0; g < son.size(); ++g) {
        ASSERT_GE(son[g], -10.0);
        ASSERT_LE(son[g], 10.0);
        const double step = son[g] - edges[g];
        // A wrapped gene lands a whole range (20) away from where the step took it.
        if (step < -10.0) ++wrapped_down;
        if (step > 10.0) ++wrapped_up;
      }
    }
    EXPECT_GT(wrapped_down, 0);
    EXPECT_GT(wrapped_up, 0);
  }
}

TEST(MutationDeathTest, MissingEntityIsFatal) {
  const GAmutate ops[] = {ga_mutate_double_singlepoint_drift,
                          ga_mutate_double_singlepoint_randomize, ga_mutate_double_multipoint,
                          ga_mutate_double_allpoint};
  for (int i = 0; i < 4; ++i) {
    random_seed(3);
    Lineage lineage(kFatherGenes);
    entity* father = i % 2 ? nullptr : lineage.father;  // each operator misses one of them
    entity* son = i % 2 ? lineage.son : nullptr;
    EXPECT_DEATH(
        {
          genalg_test::report_to_stderr();
          ops[i](lineage.pop, father, son);
        },
        "^FATAL ERROR: Null pointer to entity structure passed\n"
        "in copy_father at \".*ga_mutate\\.cc\" line [0-9]+\n");
  }
}

}  // namespace
