// Generation-based evolution. Each generation: pairs of parents make two children each, single
// parents make one mutant each, only the children are evaluated, and the survivors are chosen by
// the elitism mode, ranking and truncation to the requested size.
#include "ga_engine.h"
#include "ga_internal.h"

namespace genalg {
namespace {

void check_callbacks(population* pop) {
  if (!pop) GA_FATAL("NULL pointer to population structure passed.");
  if (!pop->evaluate) GA_FATAL("Population's evaluation callback is undefined.");
  if (!pop->select_one) GA_FATAL("Population's asexual selection callback is undefined.");
  if (!pop->select_two) GA_FATAL("Population's sexual selection callback is undefined.");
  if (!pop->mutate) GA_FATAL("Population's mutation callback is undefined.");
  if (!pop->crossover) GA_FATAL("Population's crossover callback is undefined.");
  if (pop->scheme != GA_SCHEME_DARWIN) {
    if (!pop->adapt) GA_FATAL("Population's adaption callback is undefined.");
    GA_FATAL("Adaptation schemes are not supported.");
  }
}

// Fills the population up to its requested size, then evaluates whoever was never scored.
void start_population(population* pop) {
  while (pop->size < pop->stable_size) {
    if (!pop->seed) GA_FATAL("Population seeding function is not defined.");
    entity* adam = new_entity(pop);
    pop->seed(pop, adam);
  }
  for (int rank = 0; rank < pop->size; ++rank) {
    entity* e = pop->entity_iarray[rank];
    if (e->fitness == GA_MIN_FITNESS) evaluate_entity(pop, e);
  }
  sort_population(pop);
  cull_population(pop);
  pop->orig_size = pop->size;
}

// The operator's father is the first selected, its mother the second; its son is the child
// created second and its daughter the child created first.
void crossover_phase(population* pop) {
  if (!(pop->crossover_ratio > 0.0)) return;  // also NaN, which no quota would ever exceed
  pop->select_state = 0;
  for (;;) {
    entity* first = nullptr;
    entity* second = nullptr;
    if (pop->select_two(pop, &first, &second)) break;
    if (!first || !second) continue;
    entity* daughter = new_entity(pop);
    entity* son = new_entity(pop);
    pop->crossover(pop, first, second, son, daughter);
  }
}

void mutation_phase(population* pop) {
  if (!(pop->mutation_ratio > 0.0)) return;
  pop->select_state = 0;
  for (;;) {
    entity* parent = nullptr;
    if (pop->select_one(pop, &parent)) break;
    if (!parent) continue;
    entity* child = new_entity(pop);
    pop->mutate(pop, parent, child);
  }
}

void evaluate_children(population* pop) {
  for (int rank = pop->orig_size; rank < pop->size; ++rank) {
    evaluate_entity(pop, pop->entity_iarray[rank]);
  }
}

void survive(population* pop) {
  switch (pop->elitism) {
    case GA_ELITISM_ONE_PARENT_SURVIVES:
      remove_ranks(pop, 1, pop->orig_size);
      break;
    case GA_ELITISM_PARENTS_DIE:
      remove_ranks(pop, 0, pop->orig_size);
      break;
    case GA_ELITISM_RESCORE_PARENTS:
      for (int rank = 0; rank < pop->orig_size; ++rank) {
        evaluate_entity(pop, pop->entity_iarray[rank]);
      }
      break;
    default:  // parents survive: they compete with the children in the ranking
      break;
  }
  sort_population(pop);
  truncate_population(pop, pop->stable_size);
  cull_population(pop);
}

bool go_on(population* pop, int generation) {
  return !pop->generation_hook || pop->generation_hook(generation, pop);
}

}  // namespace
}  // namespace genalg

int ga_evolution(population* pop, const int max_generations) {
  using namespace genalg;
  check_callbacks(pop);
  int generation = 0;
  pop->generation = 0;
  start_population(pop);
  // An empty population has no rank 0 for the hook or the caller to read: stop here.
  if (pop->size == 0) return generation;
  while (go_on(pop, generation) && generation < max_generations) {
    ++generation;
    pop->generation = generation;
    pop->orig_size = pop->size;
    crossover_phase(pop);
    mutation_phase(pop);
    evaluate_children(pop);
    survive(pop);
    if (pop->size == 0) break;
  }
  return generation;
}
