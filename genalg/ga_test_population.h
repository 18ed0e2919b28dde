// Test support: populations with chosen genes and fitness, built through the engine's own public
// calls, and a callback plan that counts what the engine asks of it.
#ifndef GENALG_GA_TEST_POPULATION_H_
#define GENALG_GA_TEST_POPULATION_H_

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "ga_engine.h"

namespace genalg_test {

/// What the callbacks of a test population do and what they have seen. Travels as user data.
struct Plan {
  /// Genes of the seeded entities in seeding order, all chromosomes one after another. A shorter
  /// list than the genes of an entity fills the rest with zeros; seeding wraps round the list.
  std::vector<std::vector<double>> seeds;
  int seeded = 0;           // seed callback calls
  int evaluations = 0;      // evaluation callback calls
  std::vector<int> hook_generations;
  int stop_at = -1;         // generation at which the hook returns false
  double fail_value = 0.0;  // evaluation fails for an entity whose first gene is this value...
  bool fail_enabled = false;  // ...when enabled
  std::vector<entity*> evaluated;  // every entity in evaluation order
};

inline Plan* plan_of(population* pop) { return static_cast<Plan*>(pop->data); }
inline double gene(entity* e, int c, int g) { return static_cast<double*>(e->chromosome[c])[g]; }
inline double& gene_ref(entity* e, int c, int g) {
  return static_cast<double*>(e->chromosome[c])[g];
}

/// Seeds the next planned genes.
inline boolean plan_seed(population* pop, entity* adam) {
  Plan* plan = plan_of(pop);
  const int total = pop->num_chromosomes * pop->len_chromosomes;
  if (!plan->seeds.empty()) {
    const std::vector<double>& genes = plan->seeds[plan->seeded % plan->seeds.size()];
    for (int i = 0; i < total && i < static_cast<int>(genes.size()); ++i) {
      static_cast<double*>(adam->chromosome[0])[i] = genes[i];
    }
  }
  ++plan->seeded;
  return true;
}

/// Fitness = the first gene (0 for an entity without genes).
inline boolean plan_evaluate(population* pop, entity* e) {
  Plan* plan = plan_of(pop);
  ++plan->evaluations;
  plan->evaluated.push_back(e);
  const bool has_genes = pop->num_chromosomes > 0 && pop->len_chromosomes > 0;
  const double first = has_genes ? gene(e, 0, 0) : 0.0;
  if (plan->fail_enabled && first == plan->fail_value) return false;
  e->fitness = first;
  return true;
}

inline boolean plan_hook(const int generation, population* pop) {
  Plan* plan = plan_of(pop);
  plan->hook_generations.push_back(generation);
  return generation != plan->stop_at;
}

/// A population whose callbacks follow `plan`; operators as given (null allowed).
inline population* plan_population(Plan* plan, int size, int chromosomes, int length,
                                   GAselect_one one = ga_select_one_linearrank,
                                   GAselect_two two = ga_select_two_linearrank,
                                   GAmutate mutate = ga_mutate_double_singlepoint_drift,
                                   GAcrossover crossover = ga_crossover_double_doublepoints) {
  return ga_genesis_double(size, chromosomes, length, plan_hook, nullptr, nullptr, nullptr,
                           plan_evaluate, plan_seed, nullptr, one, two, mutate, crossover,
                           nullptr, plan);
}

/// Ranks entities in evaluation order, which for a new population is seeding order: the first
/// seeded is the fittest.
inline boolean rank_in_seed_order(population* pop, entity* e) {
  e->fitness = -(++plan_of(pop)->evaluations);
  return true;
}

/// One entity per planned seed, ranked in seeding order by a run of zero generations.
inline population* seed_order_population(Plan* plan, int chromosomes, int length) {
  population* pop =
      plan_population(plan, static_cast<int>(plan->seeds.size()), chromosomes, length);
  pop->evaluate = rank_in_seed_order;
  pop->generation_hook = nullptr;
  ga_evolution(pop, 0);
  return pop;
}

/// Parents ranked by the given fitness values (listed fittest first), one gene each holding the
/// fitness, seeded and evaluated by a run of zero generations. orig_size = size.
struct Parents {
  explicit Parents(const std::vector<double>& fitness, int length = 1) {
    for (double f : fitness) {
      std::vector<double> genes(length, 0.0);
      if (length > 0) genes[0] = f;
      plan.seeds.push_back(genes);
    }
    pop = plan_population(&plan, static_cast<int>(fitness.size()), 1, length);
    pop->generation_hook = nullptr;
    ga_evolution(pop, 0);
  }
  ~Parents() { ga_extinction(pop); }
  Parents(const Parents&) = delete;
  Parents& operator=(const Parents&) = delete;

  /// Rank of a parent entity, -1 for anything else (null included).
  int rank_of(const entity* e) const {
    for (int r = 0; r < pop->orig_size; ++r) {
      if (pop->entity_iarray[r] == e) return r;
    }
    return -1;
  }

  Plan plan;
  population* pop = nullptr;
};

/// Inside a death-test statement: sends standard output to standard error, where the death test
/// matches the fatal report.
inline void report_to_stderr() {
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

}  // namespace genalg_test

#endif  // GENALG_GA_TEST_POPULATION_H_
