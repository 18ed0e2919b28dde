// The fitness-proportional machinery shared by the single and pair selectors: the roulette wheel
// and stochastic universal sampling. Both are meant for non-negative fitness; since a walk over
// negative or zero weights need never end, every walk is bounded to one revolution of the parents
// and then takes the position it has reached.
#include <climits>
#include <cmath>

#include "ga_engine.h"
#include "ga_internal.h"

namespace genalg {

namespace {

// A rebased wheel whose parents differ by less than this has nothing to be proportional to.
constexpr double kDegenerateSpread = 1e-8;

double weight(population* pop, int rank, bool squared) {
  const double f = rank_fitness(pop, rank);
  return squared ? f * f : f;
}

double fitness_sum(population* pop, int n, bool squared) {
  double sum = 0.0;
  for (int r = 0; r < n; ++r) sum += weight(pop, r, squared);
  return sum;
}

// Walks `cursor` on while the pointer lies beyond the weight under it; at most n steps.
void walk(population* pop, double& offset, int& cursor, const std::vector<int>* order,
          bool squared, int n) {
  for (int steps = 0; steps < n; ++steps) {
    const double w = weight(pop, order ? (*order)[cursor] : cursor, squared);
    if (!(offset > w)) return;
    offset -= w;
    cursor = (cursor + 1) % n;
  }
}

}  // namespace

void wheel_setup(population* pop, bool rebased) {
  Wheel& wheel = pop->store->wheel;
  const int n = parent_count(pop);
  const double sum = fitness_sum(pop, n, false);
  const double mean = sum / n;
  wheel.n = n;
  wheel.rebased = rebased;
  wheel.degenerate = false;
  if (rebased) {
    wheel.base = rank_fitness(pop, n - 1);
    wheel.mean = mean - wheel.base;
    if (std::fabs(wheel.mean) < kDegenerateSpread) {
      wheel.degenerate = true;  // equally fit parents: every one is as likely as any other
      return;
    }
    wheel.total = (sum - wheel.base * n) / wheel.mean;
  } else {
    wheel.base = 0.0;
    wheel.mean = mean;
    wheel.total = sum / mean;
  }
  wheel.marker = random_index(n);
}

int wheel_spin(population* pop) {
  Wheel& wheel = pop->store->wheel;
  const int n = wheel.n;
  if (wheel.degenerate) return random_index(n);
  // The plain wheel measures in fitness units; the rebased one in units of (mean - worst).
  double x = wheel.rebased ? random_double(wheel.total) : random_double(wheel.total) * wheel.mean;
  for (int steps = 0; steps < n; ++steps) {
    wheel.marker = (wheel.marker + 1) % n;
    const double f = rank_fitness(pop, wheel.marker);
    x -= wheel.rebased ? (f - wheel.base) / wheel.mean : f;
    if (x <= 0.0) break;
  }
  return wheel.marker;
}

void sampler_setup(population* pop, double ratio, bool squared, bool pair) {
  Sampler& s = pop->store->sampler;
  const int n = parent_count(pop);
  const double selections = static_cast<double>(n) * ratio;
  s.n = n;
  if (selections >= static_cast<double>(INT_MAX)) {
    s.count = INT_MAX;
  } else {
    s.count = selections >= 1.0 ? static_cast<int>(std::floor(selections)) : 0;
  }
  s.step = fitness_sum(pop, n, squared) / selections;
  s.offset = random_double(s.step);
  s.father_offset = s.offset;
  s.cursor = 0;
  s.father_cursor = 0;
  if (pair) random_permutation(n, s.permutation);
}

bool sampler_advance(population* pop) {
  Sampler& s = pop->store->sampler;
  if (pop->select_state >= s.count) return false;
  if (pop->select_state > 0) {
    s.offset += s.step;
    s.father_offset += s.step;
  }
  ++pop->select_state;
  return true;
}

int sampler_mother(population* pop, bool squared) {
  Sampler& s = pop->store->sampler;
  walk(pop, s.offset, s.cursor, nullptr, squared, s.n);
  return s.cursor;
}

int sampler_father(population* pop, bool squared) {
  Sampler& s = pop->store->sampler;
  walk(pop, s.father_offset, s.father_cursor, &s.permutation, squared, s.n);
  return s.permutation[s.father_cursor];
}

}  // namespace genalg
