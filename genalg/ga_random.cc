// The engine's random generator: an additive lagged generator over 57 words, seeded by a linear
// recurrence, so that one seed gives the same sequence on every platform. Every other random
// function derives from random_rand().
#include <cmath>
#include <utility>
#include <vector>

#include "ga_engine.h"
#include "ga_internal.h"

namespace {

constexpr int kWords = 57;
constexpr double kMaxRand = 4294967295.0;  // 2^32 - 1, the largest raw value

struct Generator {
  unsigned int v[kWords];
  int j = 0;
  int k = 31;
  int x = 55;
  bool seeded = false;
};

Generator& generator() {
  static Generator g;
  return g;
}

}  // namespace

void random_seed(const unsigned int seed) {
  Generator& g = generator();
  g.v[0] = seed;
  for (int i = 1; i < kWords; ++i) g.v[i] = 3u * g.v[i - 1] + 257u;  // modulo 2^32
  g.j = 0;
  g.k = 31;
  g.x = 55;
  g.seeded = true;
}

unsigned int random_rand(void) {
  Generator& g = generator();
  if (!g.seeded) GA_FATAL("Neither random_init() or random_seed() have been called.");
  const unsigned int out = g.v[g.j] + g.v[g.k];
  g.j = (g.j + 1) % kWords;
  g.k = (g.k + 1) % kWords;
  g.x = (g.x + 1) % kWords;
  g.v[g.x] = out;
  return out;
}

unsigned int random_int(const unsigned int max) {
  if (max == 0) return 0;
  return random_rand() % max;
}

// The quotient first: max * R / M rounds differently in the last bit of about a quarter of the
// values, and a run with a given seed must follow the same path wherever it is repeated.
double random_double(const double max) { return max * (random_rand() / kMaxRand); }

double random_unit_uniform(void) { return random_rand() / kMaxRand; }

boolean random_boolean(void) { return random_rand() <= 4294967295u / 2u; }

boolean random_boolean_prob(const double prob) {
  // Clamped so that the conversion to a 32-bit threshold cannot overflow.
  double p = prob;
  if (!(p > 0.0)) p = 0.0;
  if (p > 1.0) p = 1.0;
  return random_rand() <= static_cast<unsigned int>(p * kMaxRand);
}

// The polar method. Each call draws a fresh pair of uniform values; the second normal value the
// pair would give is not kept for the next call, so every call consumes its own draws and a seed
// fixes the whole sequence of mutations.
double random_unit_gaussian(void) {
  double u, v, s;
  do {
    u = 2.0 * random_unit_uniform() - 1.0;
    v = 2.0 * random_unit_uniform() - 1.0;
    s = u * u + v * v;
  } while (s >= 1.0 || s == 0.0);  // s == 0 would give 0/0 below
  return u * std::sqrt(-2.0 * std::log(s) / s);
}

namespace genalg {

void random_permutation(int n, std::vector<int>& out) {
  out.resize(n > 0 ? n : 0);
  for (int i = 0; i < n; ++i) out[i] = i;
  for (int i = n - 1; i > 0; --i) {
    const int pick = random_index(i + 1);
    std::swap(out[i], out[pick]);
  }
}

}  // namespace genalg
