// Pair selection: the operators that choose a mother and a father per call for the crossover
// phase. Each call either delivers a pair (returns false; nulls mean "skip this call") or reports
// that the phase is finished (returns true). Ratio-driven operators use the crossover ratio.
// Operators that promise two different parents finish at once when fewer than two exist.
#include "ga_engine.h"
#include "ga_internal.h"

using genalg::aggressive_draw;
using genalg::best_of_draws;
using genalg::parent_count;
using genalg::quota_reached;
using genalg::random_index;
using genalg::rank_entity;
using genalg::rank_fitness;

namespace {

// Clears the outputs; true when fewer than `needed` parents exist, so the phase is finished.
bool finished_short(population* pop, entity** mother, entity** father, int needed) {
  *mother = nullptr;
  *father = nullptr;
  return parent_count(pop) < needed;
}

int random_rank_except(int n, int excluded) {
  int rank;
  do {
    rank = random_index(n);
  } while (rank == excluded);
  return rank;
}

// A random father other than the mother, then `challengers` draws that replace him when they are
// not the mother and strictly fitter than him.
int challenged_father(population* pop, int mother, int challengers) {
  const int n = parent_count(pop);
  int father = random_rank_except(n, mother);
  for (int i = 0; i < challengers; ++i) {
    const int challenger = random_index(n);
    if (challenger != mother && rank_fitness(pop, challenger) > rank_fitness(pop, father)) {
      father = challenger;
    }
  }
  return father;
}

void deliver(population* pop, entity** mother, entity** father, int m, int f) {
  *mother = rank_entity(pop, m);
  *father = rank_entity(pop, f);
}

boolean select_tournament(population* pop, entity** mother, entity** father, int draws) {
  if (finished_short(pop, mother, father, 2)) return true;
  const int m = best_of_draws(pop, draws);
  deliver(pop, mother, father, m, challenged_father(pop, m, draws - 1));
  return quota_reached(pop, pop->crossover_ratio);
}

boolean select_wheel(population* pop, entity** mother, entity** father, bool rebased) {
  if (finished_short(pop, mother, father, 1)) return true;
  if (pop->select_state == 0) genalg::wheel_setup(pop, rebased);
  const int m = genalg::wheel_spin(pop);
  deliver(pop, mother, father, m, genalg::wheel_spin(pop));
  return quota_reached(pop, pop->crossover_ratio);
}

boolean select_sampled(population* pop, entity** mother, entity** father, bool squared) {
  if (finished_short(pop, mother, father, 1)) return true;
  if (pop->select_state == 0) genalg::sampler_setup(pop, pop->crossover_ratio, squared, true);
  if (!genalg::sampler_advance(pop)) return true;
  const int m = genalg::sampler_mother(pop, squared);
  deliver(pop, mother, father, m, genalg::sampler_father(pop, squared));
  return false;
}

}  // namespace

boolean ga_select_two_random(population* pop, entity** mother, entity** father) {
  if (finished_short(pop, mother, father, 2)) return true;
  const int n = parent_count(pop);
  const int m = random_index(n);
  deliver(pop, mother, father, m, random_rank_except(n, m));
  return quota_reached(pop, pop->crossover_ratio);
}

boolean ga_select_two_every(population* pop, entity** mother, entity** father) {
  if (finished_short(pop, mother, father, 1)) return true;
  const long long n = parent_count(pop);
  const long long state = pop->select_state;
  if (state >= n * n) return true;
  deliver(pop, mother, father, static_cast<int>(state % n), static_cast<int>(state / n));
  ++pop->select_state;
  return false;
}

boolean ga_select_two_randomrank(population* pop, entity** mother, entity** father) {
  finished_short(pop, mother, father, 0);
  const int k = ++pop->select_state;
  if (k >= parent_count(pop)) return true;  // fathers are ranks 1 .. n-1
  if (random_boolean_prob(pop->crossover_ratio)) deliver(pop, mother, father, random_index(k), k);
  return false;
}

boolean ga_select_two_bestof2(population* pop, entity** mother, entity** father) {
  return select_tournament(pop, mother, father, 2);
}

boolean ga_select_two_bestof3(population* pop, entity** mother, entity** father) {
  return select_tournament(pop, mother, father, 3);
}

boolean ga_select_two_roulette(population* pop, entity** mother, entity** father) {
  return select_wheel(pop, mother, father, false);
}

boolean ga_select_two_roulette_rebased(population* pop, entity** mother, entity** father) {
  return select_wheel(pop, mother, father, true);
}

boolean ga_select_two_sus(population* pop, entity** mother, entity** father) {
  return select_sampled(pop, mother, father, false);
}

boolean ga_select_two_sussq(population* pop, entity** mother, entity** father) {
  return select_sampled(pop, mother, father, true);
}

boolean ga_select_two_aggressive(population* pop, entity** mother, entity** father) {
  if (finished_short(pop, mother, father, 1)) return true;
  const int n = parent_count(pop);
  const int k = ++pop->select_state;
  const int m = aggressive_draw(n, k);
  deliver(pop, mother, father, m, aggressive_draw(n, k));
  return k > static_cast<double>(n) * pop->crossover_ratio;
}

boolean ga_select_two_best(population* pop, entity** mother, entity** father) {
  if (finished_short(pop, mother, father, 1)) return true;
  deliver(pop, mother, father, random_index(parent_count(pop)), 0);
  return quota_reached(pop, pop->crossover_ratio);
}

boolean ga_select_two_linearrank(population* pop, entity** mother, entity** father) {
  if (finished_short(pop, mother, father, 2)) return true;
  const int n = parent_count(pop);
  const int m = genalg::linear_rank_draw(n);
  int f;
  do {
    f = genalg::linear_rank_draw(n);
  } while (f == m);
  deliver(pop, mother, father, m, f);
  return quota_reached(pop, pop->crossover_ratio);
}
