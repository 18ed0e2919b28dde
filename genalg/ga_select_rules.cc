// The rules shared by the single and pair selectors: the ratio quota that ends a phase and the
// rank draws that do not depend on fitness proportions.
#include <cmath>

#include "ga_engine.h"
#include "ga_internal.h"

namespace genalg {

bool quota_reached(population* pop, double ratio) {
  ++pop->select_state;
  return pop->select_state > static_cast<double>(parent_count(pop)) * ratio;
}

int linear_rank_draw(int n) {
  const int rank = static_cast<int>((1.0 - std::sqrt(random_unit_uniform())) * n);
  return rank < n ? rank : n - 1;  // U = 0 would give n, one past the parents
}

int best_of_draws(population* pop, int draws) {
  const int n = parent_count(pop);
  int best = random_index(n);
  for (int i = 1; i < draws; ++i) {
    const int challenger = random_index(n);
    if (rank_fitness(pop, challenger) > rank_fitness(pop, best)) best = challenger;
  }
  return best;
}

int aggressive_draw(int n, int k) { return n == 1 ? 0 : random_index(1 + k % (n - 1)); }

}  // namespace genalg
