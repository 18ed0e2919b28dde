/*
 * Checks that four pairings of selection and crossover operators, each under two seeds, drive 30
 * three-gene candidates from the origin to within 0.05 of a fixed target in 200 generations.
 * Fitness is minus the squared distance to the target, and mutation is a bounded Gaussian step on
 * one gene. The entity first in the population's array is taken as the best after evolution.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "ga_engine.h"
#include "ga_test_population.h"

namespace {

using genalg_test::gene;
using genalg_test::gene_ref;

constexpr int kGenes = 3;
constexpr double kTarget[kGenes] = {1.5, -2.0, 0.75};
constexpr double kLower = -5.0;
constexpr double kUpper = 5.0;

// Closer to the target is fitter: the fitness is minus the squared distance.
boolean distance_to_target(population*, entity* e) {
  double sum = 0.0;
  for (int g = 0; g < kGenes; ++g) {
    const double d = gene(e, 0, g) - kTarget[g];
    sum += d * d;
  }
  // Negated so that larger means closer: at the origin the fitness is -(2.25 + 4 + 0.5625) =
  // -6.8125, the value of start below.
  e->fitness = -sum;
  return true;
}

// Every candidate starts at the origin.
boolean start_at_origin(population*, entity*) { return true; }

// One gene moves by a Gaussian step of a tenth of its range; a step out of the bounds lands on
// their midpoint.
void bounded_drift(population* pop, entity* father, entity* son) {
  // The son begins as a copy of the father, so only the one drawn gene differs from it.
  for (int g = 0; g < kGenes; ++g) gene_ref(son, 0, g) = gene(father, 0, g);
  const int c = static_cast<int>(random_int(pop->num_chromosomes));
  const int g = static_cast<int>(random_int(pop->len_chromosomes));
  double& value = gene_ref(son, c, g);
  value += random_unit_gaussian() * (kUpper - kLower) / 10.0;
  // The midpoint of [-5, 5] is 0, so a step out of range sends the gene back to the starting
  // point.
  if (value < kLower || value > kUpper) value = (kLower + kUpper) / 2.0;
}

struct FitCase {
  const char* name;
  GAselect_one one;
  GAselect_two two;
  GAcrossover crossover;
  // Kept as an int and cast to ga_elitism_type when the parameters are set.
  int elitism;
};

TEST(Convergence, ThreeGenesReachAKnownTarget) {
  const FitCase cases[] = {
      {"linearrank, doublepoints", ga_select_one_linearrank, ga_select_two_linearrank,
       ga_crossover_double_doublepoints, GA_ELITISM_PARENTS_SURVIVE},
      {"bestof2, singlepoints", ga_select_one_bestof2, ga_select_two_bestof2,
       ga_crossover_double_singlepoints, GA_ELITISM_PARENTS_SURVIVE},
      {"roulette rebased, allele mixing", ga_select_one_roulette_rebased,
       ga_select_two_roulette_rebased, ga_crossover_double_allele_mixing,
       GA_ELITISM_ONE_PARENT_SURVIVES},
      {"random, mean", ga_select_one_random, ga_select_two_random, ga_crossover_double_mean,
       GA_ELITISM_PARENTS_SURVIVE},
  };
  for (const FitCase& c : cases) {
    // Two fixed seeds per case, so a pass does not rest on one lucky random stream.
    for (unsigned int seed : {1u, 20261214u}) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      random_seed(seed);
      population* pop = ga_genesis_double(30, 1, kGenes, nullptr, nullptr, nullptr, nullptr,
                                          distance_to_target, start_at_origin, nullptr, c.one,
                                          c.two, bounded_drift, c.crossover, nullptr, nullptr);
      ga_population_set_parameters(pop, GA_SCHEME_DARWIN, static_cast<ga_elitism_type>(c.elitism),
                                   0.6, 0.1, 0.0);
      const double start = -(1.5 * 1.5 + 2.0 * 2.0 + 0.75 * 0.75);
      // All 200 generations must be reported as run.
      EXPECT_EQ(ga_evolution(pop, 200), 200);
      ASSERT_GT(pop->size, 0);
      entity* best = pop->entity_iarray[0];
      // The best must be fitter than every candidate was at the start.
      EXPECT_GT(best->fitness, start);
      for (int g = 0; g < kGenes; ++g) EXPECT_NEAR(gene(best, 0, g), kTarget[g], 0.05) << g;
      // Frees the population before the next case and seed build a new one.
      ga_extinction(pop);
    }
  }
}

}  // namespace
