// Single selection: the operators that choose one parent per call for the mutation phase. Each
// call either delivers a selection (returns false; null means "skip this call") or reports that
// the phase is finished (returns true). Ratio-driven operators use the mutation ratio.
#include "ga_engine.h"
#include "ga_internal.h"

using genalg::aggressive_draw;
using genalg::best_of_draws;
using genalg::parent_count;
using genalg::quota_reached;
using genalg::random_index;
using genalg::rank_entity;

namespace {

// A phase over no parents has nothing to choose.
bool finished_empty(population* pop, entity** mother) {
  *mother = nullptr;
  // Clears the output before any early return, so a call that ends the phase leaves null rather
  // than an old pointer; with no parents the phase ends on the first call.
  return parent_count(pop) < 1;
}

boolean select_sampled(population* pop, entity** mother, bool squared) {
  if (finished_empty(pop, mother)) return true;
  // A select_state of 0 marks the first call of a phase, so the sampler is set up once per phase;
  // after that sampler_advance decides when the pointers are used up.
  if (pop->select_state == 0) genalg::sampler_setup(pop, pop->mutation_ratio, squared, false);
  if (!genalg::sampler_advance(pop)) return true;
  *mother = rank_entity(pop, genalg::sampler_mother(pop, squared));
  return false;
}

boolean select_wheel(population* pop, entity** mother, bool rebased) {
  if (finished_empty(pop, mother)) return true;
  // As with the sampler, the wheel is built only on the first call of a phase.
  if (pop->select_state == 0) genalg::wheel_setup(pop, rebased);
  *mother = rank_entity(pop, genalg::wheel_spin(pop));
  return quota_reached(pop, pop->mutation_ratio);
}

}  // namespace

boolean ga_select_one_random(population* pop, entity** mother) {
  if (finished_empty(pop, mother)) return true;
  *mother = rank_entity(pop, random_index(parent_count(pop)));
  // quota_reached bumps select_state and ends the phase once it exceeds parents × ratio: with 5
  // parents and ratio 0.6, calls 1 to 3 deliver, and call 4 (count 4 > 3) still writes *mother but
  // returns true.
  return quota_reached(pop, pop->mutation_ratio);
}

boolean ga_select_one_every(population* pop, entity** mother) {
  if (finished_empty(pop, mother)) return true;
  // select_state is used directly as the rank, so ranks 0 to n−1 come out in order.
  if (pop->select_state >= parent_count(pop)) return true;
  *mother = rank_entity(pop, pop->select_state);
  ++pop->select_state;
  return false;
}

// No empty check is needed: k = 1 already exceeds 0 parents. Call k delivers null with chance 1 −
// ratio, otherwise one of the k fittest; ratios of 1 or more are clamped, so every call picks.
boolean ga_select_one_randomrank(population* pop, entity** mother) {
  *mother = nullptr;
  const int k = ++pop->select_state;
  if (k > parent_count(pop)) return true;
  if (random_boolean_prob(pop->mutation_ratio)) *mother = rank_entity(pop, random_index(k));
  return false;
}

boolean ga_select_one_bestof2(population* pop, entity** mother) {
  if (finished_empty(pop, mother)) return true;
  *mother = rank_entity(pop, best_of_draws(pop, 2));
  return quota_reached(pop, pop->mutation_ratio);
}

boolean ga_select_one_bestof3(population* pop, entity** mother) {
  if (finished_empty(pop, mother)) return true;
  *mother = rank_entity(pop, best_of_draws(pop, 3));
  return quota_reached(pop, pop->mutation_ratio);
}

boolean ga_select_one_roulette(population* pop, entity** mother) {
  return select_wheel(pop, mother, false);
}

boolean ga_select_one_roulette_rebased(population* pop, entity** mother) {
  return select_wheel(pop, mother, true);
}

boolean ga_select_one_sus(population* pop, entity** mother) {
  return select_sampled(pop, mother, false);
}

boolean ga_select_one_sussq(population* pop, entity** mother) {
  return select_sampled(pop, mother, true);
}

boolean ga_select_one_aggressive(population* pop, entity** mother) {
  if (finished_empty(pop, mother)) return true;
  const int n = parent_count(pop);
  // The counter is bumped here, not by quota_reached, because k also sets the window: with 5
  // parents, k = 1 allows ranks 0–1 and k = 4 only rank 0.
  const int k = ++pop->select_state;
  *mother = rank_entity(pop, aggressive_draw(n, k));
  return k > static_cast<double>(n) * pop->mutation_ratio;
}

boolean ga_select_one_best(population* pop, entity** mother) {
  if (finished_empty(pop, mother)) return true;
  *mother = rank_entity(pop, 0);
  return quota_reached(pop, pop->mutation_ratio);
}

boolean ga_select_one_linearrank(population* pop, entity** mother) {
  if (finished_empty(pop, mother)) return true;
  *mother = rank_entity(pop, genalg::linear_rank_draw(parent_count(pop)));
  return quota_reached(pop, pop->mutation_ratio);
}

boolean ga_select_one_roundrobin(population* pop, entity** mother) {
  if (finished_empty(pop, mother)) return true;
  const int n = parent_count(pop);
  const int k = ++pop->select_state;
  *mother = rank_entity(pop, k % n);
  return k > static_cast<double>(n) * pop->mutation_ratio;
}
