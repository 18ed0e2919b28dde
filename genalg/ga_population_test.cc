/*
 * Tests of the population record. Genesis keeps the requested shape, callbacks and default
 * parameters, and refuses sizes beyond memory; parameters are stored without checks; rank lookups
 * bound their index. Each entity's genes lie in one block and start at zero even when storage is
 * reused, and null pointers end the process with the fixed two-line fatal report. Populations come
 * from ga_genesis_double or the genalg_test helpers.
 */
#include <cfloat>
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "ga_engine.h"
#include "ga_test_population.h"

namespace {

using genalg_test::gene;
using genalg_test::gene_ref;
using genalg_test::Plan;

TEST(Population, GenesisStoresTheRequestAndTheDefaults) {
  Plan plan;
  population* pop = ga_genesis_double(25, 2, 7, genalg_test::plan_hook, nullptr, nullptr, nullptr,
                                      genalg_test::plan_evaluate, genalg_test::plan_seed, nullptr,
                                      ga_select_one_bestof2, ga_select_two_sus,
                                      ga_mutate_double_allpoint, ga_crossover_double_mean,
                                      nullptr, &plan);
  // ASSERT rather than EXPECT, because every later check dereferences pop.
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->stable_size, 25);
  EXPECT_EQ(pop->size, 0);
  EXPECT_TRUE(pop->entity_iarray.empty());
  EXPECT_EQ(pop->num_chromosomes, 2);
  EXPECT_EQ(pop->len_chromosomes, 7);
  EXPECT_EQ(pop->crossover_ratio, 0.9);
  EXPECT_EQ(pop->mutation_ratio, 0.1);
  EXPECT_EQ(pop->migration_ratio, 0.1);
  EXPECT_EQ(pop->scheme, GA_SCHEME_DARWIN);
  EXPECT_EQ(pop->elitism, GA_ELITISM_PARENTS_SURVIVE);
  EXPECT_EQ(pop->allele_mutation_prob, 0.02);
  // The full double range as default means the mutation wrap does nothing until a caller narrows
  // the bounds.
  EXPECT_EQ(pop->allele_min_double, -DBL_MAX);
  EXPECT_EQ(pop->allele_max_double, DBL_MAX);
  EXPECT_EQ(pop->data, &plan);
  EXPECT_EQ(pop->select_one, ga_select_one_bestof2);
  EXPECT_EQ(pop->select_two, ga_select_two_sus);
  EXPECT_EQ(pop->mutate, ga_mutate_double_allpoint);
  EXPECT_EQ(pop->crossover, ga_crossover_double_mean);
  EXPECT_EQ(pop->adapt, nullptr);
  EXPECT_EQ(pop->replace, nullptr);
  // Nothing is seeded or evaluated before the evolution.
  EXPECT_EQ(plan.seeded, 0);
  EXPECT_EQ(plan.evaluations, 0);
  EXPECT_TRUE(ga_extinction(pop));
}

TEST(Population, GenesisRefusesEntitiesBeyondTheMemory) {
  // The largest int of entities with the largest int of genes each: no machine holds them, and
  // the refusal comes before anything is allocated.
  Plan plan;
  // Each entity would cost more than 8 × INT_MAX bytes of genes, about 1.7e10, and INT_MAX of them
  // about 3.7e19 bytes, so reserve_entities refuses before allocating and genesis returns null.
  EXPECT_EQ(ga_genesis_double(INT_MAX, 1, INT_MAX, genalg_test::plan_hook, nullptr, nullptr,
                              nullptr, genalg_test::plan_evaluate, genalg_test::plan_seed, nullptr,
                              ga_select_one_linearrank, ga_select_two_linearrank,
                              ga_mutate_double_allpoint, ga_crossover_double_mean, nullptr, &plan),
            nullptr);
  // A zero seed count shows the refusal came before any entity was seeded.
  EXPECT_EQ(plan.seeded, 0);
}

TEST(Population, ParametersAreStoredAsGiven) {
  Plan plan;
  population* pop = genalg_test::plan_population(&plan, 3, 1, 1);
  // Stored without validation, including values no evolution would accept.
  ga_population_set_parameters(pop, GA_SCHEME_BALDWIN_CHILDREN, GA_ELITISM_RESCORE_PARENTS, 0.25,
                               -1.5, 7.0);
  EXPECT_EQ(pop->scheme, GA_SCHEME_BALDWIN_CHILDREN);
  EXPECT_EQ(pop->elitism, GA_ELITISM_RESCORE_PARENTS);
  EXPECT_EQ(pop->crossover_ratio, 0.25);
  EXPECT_EQ(pop->mutation_ratio, -1.5);
  EXPECT_EQ(pop->migration_ratio, 7.0);
  ga_extinction(pop);
}

TEST(Population, RankAccessors) {
  random_seed(1);
  genalg_test::Parents parents({9.0, 4.0, -2.0});
  EXPECT_EQ(ga_get_entity_from_rank(parents.pop, 0), parents.pop->entity_iarray[0]);
  EXPECT_EQ(ga_get_entity_from_rank(parents.pop, 2), parents.pop->entity_iarray[2]);
  // Rank 3 is one past the last of three parents.
  EXPECT_EQ(ga_get_entity_from_rank(parents.pop, 3), nullptr);
  // The rank is unsigned and compared against the size as unsigned, so a huge rank is refused
  // rather than read.
  EXPECT_EQ(ga_get_entity_from_rank(parents.pop, 4000000000u), nullptr);
  EXPECT_EQ(ga_entity_get_fitness(ga_get_entity_from_rank(parents.pop, 1)), 4.0);
  EXPECT_EQ(ga_entity_get_fitness(nullptr), GA_MIN_FITNESS);
  EXPECT_EQ(ga_population_get_generation(parents.pop), 0);
  parents.pop->generation_hook = nullptr;
  ga_evolution(parents.pop, 3);
  EXPECT_EQ(ga_population_get_generation(parents.pop), 3);
}

TEST(Population, ChromosomesLieInOneBlockPerEntity) {
  random_seed(1);
  Plan plan;
  population* pop = genalg_test::plan_population(&plan, 2, 3, 4);
  pop->generation_hook = nullptr;
  // Zero generations is used only to fill the population, so the loop below has entities to
  // inspect.
  ga_evolution(pop, 0);
  for (entity* e : pop->entity_iarray) {
    const double* block = static_cast<double*>(e->chromosome[0]);
    // With length 4, chromosome 1 starts 4 doubles after chromosome 0 and chromosome 2 starts 8
    // after it, all in the same block.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(static_cast<double*>(e->chromosome[c]), block + 4 * c);
    EXPECT_EQ(e->data, nullptr);
  }
  ga_extinction(pop);
}

// New entities start with zero genes, also when they reuse the storage of removed ones.
struct ZeroCheck {
  // Writes nonzero genes after the check, so a recycled entity would carry them into a later check
  // unless it is zeroed on reuse.
  static boolean seed(population* pop, entity* adam) {
    check(pop, adam);
    gene_ref(adam, 0, 0) = 1.0;
    gene_ref(adam, 1, 2) = 5.0;
    return true;
  }
  static void crossover(population* pop, entity*, entity*, entity* son, entity* daughter) {
    check(pop, son);
    check(pop, daughter);
    gene_ref(son, 1, 2) = gene_ref(daughter, 1, 2) = 3.0;
  }
  static void mutate(population* pop, entity*, entity* son) {
    check(pop, son);
    gene_ref(son, 0, 1) = 2.0;
  }
  // Counts each entity seen and each nonzero gene in it, and requires the fitness to be
  // GA_MIN_FITNESS.
  static void check(population* pop, entity* e) {
    ++checked;
    EXPECT_EQ(e->fitness, GA_MIN_FITNESS);
    for (int c = 0; c < pop->num_chromosomes; ++c) {
      for (int g = 0; g < pop->len_chromosomes; ++g) {
        if (gene(e, c, g) != 0.0) ++dirty;
      }
    }
  }
  // Static counters, because the callbacks are plain function pointers without state, yet must
  // tally over the whole evolution.
  static int checked;
  static int dirty;
};
int ZeroCheck::checked = 0;
int ZeroCheck::dirty = 0;

TEST(Population, NewEntitiesStartWithZeroGenes) {
  random_seed(3);
  Plan plan;
  population* pop = genalg_test::plan_population(&plan, 6, 2, 3, ga_select_one_random,
                                                 ga_select_two_random, ZeroCheck::mutate,
                                                 ZeroCheck::crossover);
  pop->seed = ZeroCheck::seed;
  // With parents dying each generation, their storage returns to the spare list and is handed to
  // the next children, which is what exercises the zeroing.
  ga_population_set_parameters(pop, GA_SCHEME_DARWIN, GA_ELITISM_PARENTS_DIE, 0.5, 0.5, 0.0);
  ga_evolution(pop, 20);
  // 6 seeded entities, plus 20 generations of 3 pairs (6 children) and 3 mutants: 6 + 20 × 9 = 186
  // checks.
  EXPECT_EQ(ZeroCheck::checked, 6 + 20 * (6 + 3));  // seeded, then 3 pairs and 3 mutants
  EXPECT_EQ(ZeroCheck::dirty, 0);
  ga_extinction(pop);
}

TEST(FatalReportDeathTest, LayoutWithTheCallersTexts) {
  // The regex is anchored at both ends: exactly the message line, then function, quoted file and
  // line, with the function text's parentheses and asterisks escaped.
  EXPECT_DEATH(
      {
        genalg_test::report_to_stderr();
        ga_fatal_error("Null pointer to entity structure passed",
                       "void f(population*, entity*, entity*)", "gaul_definitions", 147);
      },
      "^FATAL ERROR: Null pointer to entity structure passed\n"
      "in void f\\(population\\*, entity\\*, entity\\*\\) at \"gaul_definitions\" line 147\n$");
}

// The redirection is called inside each death statement, so it takes effect in the process that
// dies.
TEST(PopulationDeathTest, NullPopulationIsFatal) {
  EXPECT_DEATH(
      {
        genalg_test::report_to_stderr();
        ga_population_set_parameters(nullptr, GA_SCHEME_DARWIN, GA_ELITISM_PARENTS_SURVIVE, 0.5,
                                     0.5, 0.0);
      },
      "^FATAL ERROR: Null pointer to population structure passed\\.\n");
  // A separate EXPECT_DEATH, since the first abort would end the statement before a second null
  // call was reached.
  EXPECT_DEATH(
      {
        genalg_test::report_to_stderr();
        ga_extinction(nullptr);
      },
      "^FATAL ERROR: Null pointer to population structure passed\\.\n");
}

}  // namespace
