/*
 * Checks ga_evolution end to end on populations built by the genalg_test plan helpers, whose Plan
 * records seeding, evaluations, evaluated entities and the generations the hook saw. Tables of
 * cases fix the evaluation count per generation, the hook sequence and early stop, that a second
 * run neither reseeds nor re-evaluates, and survival under each elitism mode. A scripted single
 * generation with fixed selectors, crossover, mutation and a counting evaluator makes every child
 * and survivor predictable. Further cases pin down ranking ties, NaN and infinite fitness,
 * stopping on an empty population, and the order of the fatal checks through death tests.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "ga_engine.h"
#include "ga_test_population.h"

namespace {

using genalg_test::gene;
using genalg_test::gene_ref;
using genalg_test::Plan;
using genalg_test::plan_of;
using genalg_test::plan_population;

// Fitness in rank order, rank 0 first; comparing these vectors checks both who survived and how
// they are ranked.
std::vector<double> fitness_by_rank(population* pop) {
  std::vector<double> out;
  for (int r = 0; r < pop->size; ++r) out.push_back(pop->entity_iarray[r]->fitness);
  return out;
}

struct WorkCase {
  int size;
  double crossover;
  double mutation;
  int children_per_generation;  // 2 per crossover plus 1 per mutant, worked out by hand
};

TEST(Evolution, EvaluatesTheStartPopulationThenOnlyTheChildren) {
  const WorkCase cases[] = {
      {30, 0.6, 0.1, 39},  // 18 crossovers, 3 mutants (30 * 0.1 is just above 3)
      {30, 0.9, 0.1, 57},  // 27 crossovers, 3 mutants
      {10, 0.25, 0.05, 4},  // 2 crossovers, no mutant
      {3, 0.1, 0.1, 0},    // 3 * 0.1 is below 1: nothing
      {30, 0.0, 0.1, 3},   // no crossover phase
      {20, 0.5, 0.0, 20},  // no mutation phase
      {5, 1.0, 1.0, 15},   // 5 crossovers, 5 mutants
      // A ratio that is not a number skips its phase instead of running for ever.
      {10, std::numeric_limits<double>::quiet_NaN(), 0.1, 1},
      {10, 0.5, std::numeric_limits<double>::quiet_NaN(), 10},
  };
  for (const WorkCase& c : cases) {
    random_seed(17);
    Plan plan;
    plan.seeds = {{1.0, 2.0, 3.0}, {0.5, 1.0, 1.5}, {-1.0, 0.0, 4.0}};
    population* pop = plan_population(&plan, c.size, 1, 3);
    ga_population_set_parameters(pop, GA_SCHEME_DARWIN, GA_ELITISM_PARENTS_SURVIVE, c.crossover,
                                 c.mutation, 0.0);
    const int generations = 6;
    EXPECT_EQ(ga_evolution(pop, generations), generations);
    EXPECT_EQ(plan.seeded, c.size);
    // Only the start population and the children are scored, parents never again: for 30 entities
    // at 0.6 and 0.1 that is 30 + 6 * 39 = 264 evaluations.
    EXPECT_EQ(plan.evaluations, c.size + generations * c.children_per_generation)
        << c.size << " " << c.crossover << " " << c.mutation;
    // Surviving parents plus truncation bring the size back to c.size each generation, also when
    // no child is made.
    EXPECT_EQ(pop->size, c.size);
    EXPECT_EQ(pop->generation, generations);
    ga_extinction(pop);
  }
}

struct HookCase {
  int max_generations;
  int stop_at;
  int completed;
  std::vector<int> seen;
};

TEST(Evolution, GenerationHookSeesZeroToMaxAndCanStop) {
  // The hook is asked before the limit is checked, so it runs max_generations + 1 times: 0, 1, 2,
  // 3 for a limit of 3, and once, at 0, for a limit of 0 or below; a plan told to stop at 2 ends
  // the run with 2 generations done.
  const HookCase cases[] = {
      {3, -1, 3, {0, 1, 2, 3}},
      {5, 2, 2, {0, 1, 2}},
      {5, 0, 0, {0}},
      {0, -1, 0, {0}},
      {-4, -1, 0, {0}},
  };
  for (const HookCase& c : cases) {
    random_seed(1);
    Plan plan;
    plan.seeds = {{2.0}, {1.0}};
    plan.stop_at = c.stop_at;
    population* pop = plan_population(&plan, 6, 1, 1);
    EXPECT_EQ(ga_evolution(pop, c.max_generations), c.completed);
    EXPECT_EQ(plan.hook_generations, c.seen) << c.max_generations << " stop " << c.stop_at;
    ga_extinction(pop);
  }
}

TEST(Evolution, HookAtZeroSeesTheEvaluatedSortedStartPopulation) {
  struct Seen {
    // Replaces the plan's hook, so it records the generation itself; at 0 it checks that the three
    // seeds were already evaluated and ranked fittest first.
    static boolean hook(const int generation, population* pop) {
      if (generation != 0) return true;
      Plan* plan = plan_of(pop);
      EXPECT_EQ(plan->evaluations, 3);
      EXPECT_EQ(pop->entity_iarray[0]->fitness, 5.0);
      EXPECT_EQ(pop->entity_iarray[2]->fitness, 1.0);
      plan->hook_generations.push_back(generation);
      return false;
    }
  };
  random_seed(1);
  Plan plan;
  plan.seeds = {{1.0}, {5.0}, {3.0}};
  population* pop = plan_population(&plan, 3, 1, 1);
  pop->generation_hook = Seen::hook;
  EXPECT_EQ(ga_evolution(pop, 10), 0);
  EXPECT_EQ(plan.hook_generations, std::vector<int>{0});
  ga_extinction(pop);
}

TEST(Evolution, SecondRunNeitherReseedsNorReevaluates) {
  random_seed(8);
  Plan plan;
  plan.seeds = {{1.0}, {2.0}};
  population* pop = plan_population(&plan, 4, 1, 1);
  ga_population_set_parameters(pop, GA_SCHEME_DARWIN, GA_ELITISM_PARENTS_SURVIVE, 0.5, 0.5, 0.0);
  // The first call only seeds and evaluates; the second finds the population full and no fitness
  // at GA_MIN_FITNESS, so it only scores the children.
  ga_evolution(pop, 0);
  EXPECT_EQ(plan.seeded, 4);
  EXPECT_EQ(plan.evaluations, 4);
  // One generation: 2 crossovers (4 children) and 2 mutants.
  EXPECT_EQ(ga_evolution(pop, 1), 1);
  EXPECT_EQ(plan.seeded, 4);
  EXPECT_EQ(plan.evaluations, 4 + 6);
  ga_extinction(pop);
}

// ---- One scripted generation: known parents, known children, each elitism mode ----------------
//
// Parents have fitness 4, 3, 2, 1. The pair selector delivers (rank 0, rank 1) once; the crossover
// makes a daughter of fitness 3.5 and a son of 0.5; the single selector delivers rank 3 once and
// its mutant has fitness 2.5. Gene 1 counts evaluations; each re-evaluation costs 10 fitness.

struct Script {
  static boolean select_two(population* pop, entity** mother, entity** father) {
    // The engine resets select_state to 0 before each phase, so the first call sees 0 and delivers
    // and the second sees 1 and ends the phase: one pair per generation.
    if (pop->select_state++ > 0) return true;
    *mother = pop->entity_iarray[0];
    *father = pop->entity_iarray[1];
    return false;
  }
  static boolean select_one(population* pop, entity** mother) {
    if (pop->select_state++ > 0) return true;
    *mother = pop->entity_iarray[3];
    return false;
  }
  static void crossover(population*, entity* father, entity* mother, entity* son,
                        entity* daughter) {
    // The selector's *mother (rank 0, fitness 4) arrives here as father, because the engine hands
    // the first selection to the crossover first.
    EXPECT_EQ(father->fitness, 4.0);  // first selected
    EXPECT_EQ(mother->fitness, 3.0);
    gene_ref(daughter, 0, 0) = 3.5;
    gene_ref(son, 0, 0) = 0.5;
    children.push_back(daughter);
    children.push_back(son);
  }
  static void mutate(population*, entity* father, entity* son) {
    EXPECT_EQ(father->fitness, 1.0);
    gene_ref(son, 0, 0) = 2.5;
    children.push_back(son);
  }
  static boolean evaluate(population* pop, entity* e) {
    ++plan_of(pop)->evaluations;
    // Gene 1 starts at 0 in a new entity and counts its evaluations, so the first scoring gives
    // gene 0 itself and each later one 10 less.
    const double count = ++gene_ref(e, 0, 1);
    e->fitness = gene(e, 0, 0) - 10.0 * (count - 1.0);
    return true;
  }
  // Children in creation order, daughter, son, then mutant, compared later with the evaluation
  // order and the survivors; cleared before each case.
  static std::vector<entity*> children;
};
std::vector<entity*> Script::children;

struct ElitismCase {
  int mode;
  std::vector<double> survivors;  // fitness by rank after the generation
  int evaluations;
};

TEST(Evolution, SurvivalByElitismMode) {
  // All seven scored give 4, 3.5, 3, 2.5, 2, 1, 0.5; parents surviving keep the best four, one
  // parent keeps rank 0 plus every child, parents dying leave only three children, and 99 falls to
  // the default.
  const ElitismCase cases[] = {
      {GA_ELITISM_PARENTS_SURVIVE, {4.0, 3.5, 3.0, 2.5}, 7},
      {GA_ELITISM_NULL, {4.0, 3.5, 3.0, 2.5}, 7},
      {99, {4.0, 3.5, 3.0, 2.5}, 7},
      {GA_ELITISM_ONE_PARENT_SURVIVES, {4.0, 3.5, 2.5, 0.5}, 7},
      {GA_ELITISM_PARENTS_DIE, {3.5, 2.5, 0.5}, 7},
      // The parents (not the children) are scored again: each loses 10.
      {GA_ELITISM_RESCORE_PARENTS, {3.5, 2.5, 0.5, -6.0}, 11},
  };
  for (const ElitismCase& c : cases) {
    random_seed(4);
    Script::children.clear();
    Plan plan;
    plan.seeds = {{4.0}, {3.0}, {2.0}, {1.0}};
    population* pop = plan_population(&plan, 4, 1, 2, Script::select_one, Script::select_two,
                                      Script::mutate, Script::crossover);
    pop->evaluate = Script::evaluate;
    ga_population_set_parameters(pop, GA_SCHEME_DARWIN, static_cast<ga_elitism_type>(c.mode),
                                 0.5, 0.5, 0.0);
    EXPECT_EQ(ga_evolution(pop, 1), 1);
    EXPECT_EQ(fitness_by_rank(pop), c.survivors) << "mode " << c.mode;
    // Rescoring adds the four parents: 4 + 3 + 4 = 11 evaluations, and parent 4 drops to 4 - 10 =
    // -6.
    EXPECT_EQ(plan.evaluations, c.evaluations) << "mode " << c.mode;
    // orig_size is set as the generation starts and survival leaves it alone, so it still counts
    // the four parents.
    EXPECT_EQ(pop->orig_size, 4);
    ga_extinction(pop);
  }
}

TEST(Evolution, ChildrenAreAppendedDaughterFirstAndEvaluatedInCreationOrder) {
  random_seed(4);
  Script::children.clear();
  Plan plan;
  plan.seeds = {{4.0}, {3.0}, {2.0}, {1.0}};
  population* pop = plan_population(&plan, 4, 1, 2, Script::select_one, Script::select_two,
                                    Script::mutate, Script::crossover);
  ga_population_set_parameters(pop, GA_SCHEME_DARWIN, GA_ELITISM_PARENTS_DIE, 0.5, 0.5, 0.0);
  ga_evolution(pop, 1);
  // 4 start entities plus 3 children; entries 4 to 6 are the children in the order they were
  // scored.
  ASSERT_EQ(plan.evaluated.size(), 7u);
  const std::vector<entity*> children(plan.evaluated.begin() + 4, plan.evaluated.end());
  EXPECT_EQ(children, Script::children);
  ga_extinction(pop);
}

// Every child as fit as every parent: ranking must keep parents ahead, and crossover children
// ahead of mutants.
TEST(Evolution, RankingKeepsEarlierEntitiesAheadOnEqualFitness) {
  struct Flat {
    static void crossover(population*, entity*, entity*, entity* son, entity* daughter) {
      // Children get the same gene 0 as the parents' seed 1.0, so every fitness ties.
      gene_ref(son, 0, 0) = gene_ref(daughter, 0, 0) = 1.0;
      Script::children.push_back(daughter);
      Script::children.push_back(son);
    }
    static void mutate(population*, entity*, entity* son) {
      gene_ref(son, 0, 0) = 1.0;
      Script::children.push_back(son);
    }
  };
  struct Case {
    int mode;
    int size;
    std::vector<int> expected;  // survivors: parent index p as p, child index c as 10 + c
  };
  // On ties the earlier entity stays ahead: parents before the appended children, daughter (10)
  // before son (11) before mutant (12); with two places, dying parents leave the crossover
  // children.
  const Case cases[] = {
      {GA_ELITISM_PARENTS_SURVIVE, 4, {0, 1, 2, 3}},
      {GA_ELITISM_ONE_PARENT_SURVIVES, 4, {0, 10, 11, 12}},
      {GA_ELITISM_PARENTS_DIE, 4, {10, 11, 12}},
      {GA_ELITISM_PARENTS_DIE, 2, {10, 11}},
  };
  for (const Case& c : cases) {
    random_seed(6);
    Script::children.clear();
    Plan plan;
    plan.seeds = {{1.0}};
    population* pop = plan_population(&plan, c.size, 1, 2, Script::select_one,
                                      Script::select_two, Flat::mutate, Flat::crossover);
    ga_population_set_parameters(pop, GA_SCHEME_DARWIN, static_cast<ga_elitism_type>(c.mode),
                                 0.5, 0.5, 0.0);
    if (c.size < 4) pop->select_one = ga_select_one_best;  // Script's selector needs rank 3
    ga_evolution(pop, 0);
    // The rank order after seeding, copied before the generation, to name each survivor as parent
    // or child afterwards.
    const std::vector<entity*> parents = pop->entity_iarray;
    ga_evolution(pop, 1);
    std::vector<int> got;
    for (entity* e : pop->entity_iarray) {
      int id = -1;
      for (size_t p = 0; p < parents.size(); ++p) {
        if (parents[p] == e) id = static_cast<int>(p);
      }
      for (size_t k = 0; k < Script::children.size(); ++k) {
        if (Script::children[k] == e) id = 10 + static_cast<int>(k);
      }
      got.push_back(id);
    }
    EXPECT_EQ(got, c.expected) << "mode " << c.mode << " size " << c.size;
    ga_extinction(pop);
  }
}

struct RankCase {
  std::vector<std::vector<double>> seeds;
  std::vector<double> expected;  // fitness by rank; NaN written as a NaN
};

TEST(Evolution, RankingAndCullOfSpecialFitness) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const RankCase cases[] = {
      // NaN below every number, failed evaluations included.
      {{{nan}, {1.0}, {7.0}, {2.0}}, {2.0, 1.0, GA_MIN_FITNESS, nan}},
      // Below GA_MIN_FITNESS: culled; a failed evaluation (exactly GA_MIN_FITNESS) stays.
      {{{-inf}, {1.0}, {7.0}, {-inf}, {2.0}}, {2.0, 1.0, GA_MIN_FITNESS}},
      {{{inf}, {-inf}, {3.0}}, {inf, 3.0}},
  };
  for (const RankCase& c : cases) {
    random_seed(2);
    Plan plan;
    plan.seeds = c.seeds;
    // The plan's evaluation fails for the seed 7.0, which then keeps GA_MIN_FITNESS, as the
    // expected ranks show.
    plan.fail_enabled = true;
    plan.fail_value = 7.0;
    population* pop = plan_population(&plan, static_cast<int>(c.seeds.size()), 1, 1);
    ga_evolution(pop, 0);
    const std::vector<double> got = fitness_by_rank(pop);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t r = 0; r < got.size(); ++r) {
      // NaN compares unequal even to itself, so expected NaN ranks are checked with isnan.
      if (std::isnan(c.expected[r])) {
        EXPECT_TRUE(std::isnan(got[r])) << r;
      } else {
        EXPECT_EQ(got[r], c.expected[r]) << r;
      }
    }
    ga_extinction(pop);
  }
}

TEST(Evolution, StopsOnceThePopulationIsEmpty) {
  struct Case {
    int size;
    double crossover;
    double mutation;
    int completed;
    int final_size;
    std::vector<int> hook_calls;
  };
  // Parents die each generation; too few (or no) children replace them.
  const Case cases[] = {
      {0, 0.5, 0.5, 0, 0, {}},           // nothing to seed: no hook call either
      {4, 0.0, 0.0, 1, 0, {0}},          // no children at all
      {4, 0.0, 0.25, 2, 0, {0, 1}},      // 1 mutant, then 1 * 0.25 gives none
      {4, 0.5, 0.0, 5, 4, {0, 1, 2, 3, 4, 5}},  // 4 children replace 4 parents
  };
  for (const Case& c : cases) {
    random_seed(9);
    Plan plan;
    plan.seeds = {{1.0}};
    population* pop = plan_population(&plan, c.size, 1, 1);
    ga_population_set_parameters(pop, GA_SCHEME_DARWIN, GA_ELITISM_PARENTS_DIE, c.crossover,
                                 c.mutation, 0.0);
    // For 4 entities at mutation 0.25, generation 1 makes one mutant and the parents die, leaving
    // 1; generation 2 makes none and leaves 0, so 2 are completed.
    EXPECT_EQ(ga_evolution(pop, 5), c.completed) << c.size << " " << c.mutation;
    EXPECT_EQ(pop->size, c.final_size);
    // generation is set as each generation starts and the loop breaks right after it, so it equals
    // the count completed.
    EXPECT_EQ(pop->generation, c.completed);
    // An empty start returns before the first hook call; the full case still calls the hook at 5
    // before the limit ends the loop.
    EXPECT_EQ(plan.hook_generations, c.hook_calls);
    ga_extinction(pop);
  }
}

// ---- Fatal checks, in their order --------------------------------------------------------------

boolean adapt_stub_called = false;
// Only makes adapt non-null, so a non-Darwin scheme passes the adaptation-callback check and
// reaches the unsupported-scheme report.
entity* adapt_nothing(population*, entity* child) {
  adapt_stub_called = true;
  return child;
}

struct FatalCase {
  int from;  // callbacks from this one on are removed (0 = no population at all)
  ga_scheme_type scheme;
  bool with_adaptation;
  const char* message;
};

TEST(EvolutionDeathTest, MissingCallbacksAreReportedInOrder) {
  const FatalCase cases[] = {
      {0, GA_SCHEME_DARWIN, false, "NULL pointer to population structure passed\\."},
      {1, GA_SCHEME_DARWIN, false, "Population's evaluation callback is undefined\\."},
      {2, GA_SCHEME_DARWIN, false, "Population's asexual selection callback is undefined\\."},
      {3, GA_SCHEME_DARWIN, false, "Population's sexual selection callback is undefined\\."},
      {4, GA_SCHEME_DARWIN, false, "Population's mutation callback is undefined\\."},
      {5, GA_SCHEME_DARWIN, false, "Population's crossover callback is undefined\\."},
      {6, GA_SCHEME_LAMARCK_CHILDREN, false, "Population's adaption callback is undefined\\."},
      {6, GA_SCHEME_BALDWIN_ALL, true, "Adaptation schemes are not supported\\."},
      {6, GA_SCHEME_DARWIN, false, "Population seeding function is not defined\\."},
  };
  for (const FatalCase& c : cases) {
    Plan plan;
    population* pop = plan_population(&plan, 3, 1, 1);
    // Each case removes its callback and every later one, so the first missing callback in check
    // order is the one reported.
    if (c.from <= 1) pop->evaluate = nullptr;
    if (c.from <= 2) pop->select_one = nullptr;
    if (c.from <= 3) pop->select_two = nullptr;
    if (c.from <= 4) pop->mutate = nullptr;
    if (c.from <= 5) pop->crossover = nullptr;
    // With the five callbacks present and a Darwin scheme, the missing seed function is first
    // noticed while filling the population.
    if (c.from == 6 && c.scheme == GA_SCHEME_DARWIN) pop->seed = nullptr;
    pop->scheme = c.scheme;
    if (c.with_adaptation) pop->adapt = adapt_nothing;
    // The population is still created for case 0 so that it can be freed after the death test.
    population* target = c.from == 0 ? nullptr : pop;
    // Death tests match standard error while ga_fatal_error prints to standard output, hence
    // report_to_stderr inside the dying statement; the pattern also checks the function, file and
    // line format.
    EXPECT_DEATH(
        {
          genalg_test::report_to_stderr();
          ga_evolution(target, 3);
        },
        std::string("^FATAL ERROR: ") + c.message + "\nin [a-z_]+ at \".*ga_evolution\\.cc\" line [0-9]+\n");
    // The fatal report ends only the death test's child process, so this population is intact and
    // freed here.
    ga_extinction(pop);
  }
}

TEST(EvolutionDeathTest, ChecksComeBeforeAnySeeding) {
  struct Loud {
    static boolean seed(population*, entity*) {
      std::fputs("seeded\n", stderr);
      return true;
    }
  };
  Plan plan;
  population* pop = plan_population(&plan, 3, 1, 1);
  pop->seed = Loud::seed;
  pop->crossover = nullptr;
  // The anchored pattern fails if seeded is written before the report, so the callback checks must
  // come before any seeding.
  EXPECT_DEATH(
      {
        genalg_test::report_to_stderr();
        ga_evolution(pop, 3);
      },
      "^FATAL ERROR: Population's crossover callback is undefined\\.\n");
  ga_extinction(pop);
}

}  // namespace
