// Engine internals shared by its source files: entity storage, ranking helpers and the scratch
// data of the roulette and stochastic-universal-sampling selectors. Not part of the public header.
#ifndef GENALG_GA_INTERNAL_H_
#define GENALG_GA_INTERNAL_H_

#include <memory>
#include <vector>

#include "ga_engine.h"

namespace genalg {

/// An entity together with the storage its chromosome pointers address.
struct EntitySlot : entity_t {
  std::vector<double> genes;           // num_chromosomes * len_chromosomes, contiguous
  std::vector<vpointer> chromosomes;   // chromosome[i] = &genes[i * len_chromosomes]
};

/// Set-up of a roulette wheel, computed on the first call of a selection phase.
struct Wheel {
  int n = 0;              // parents on the wheel
  double mean = 0.0;      // mean fitness (rebased wheel: mean - worst)
  double total = 0.0;     // wheel total in units of the mean
  bool rebased = false;   // slots weigh (fitness - base) / mean instead of fitness
  double base = 0.0;      // the worst parent's fitness (rebased wheel)
  bool degenerate = false;  // rebased wheel over equally fit parents: pick uniformly
  int marker = 0;         // last position chosen
};

/// Set-up of stochastic universal sampling, computed on the first call of a selection phase.
struct Sampler {
  int n = 0;
  int count = 0;          // selections to make in this phase
  double step = 0.0;      // distance between pointers
  double offset = 0.0;    // pointer of the mother (or of the single selection)
  double father_offset = 0.0;
  int cursor = 0;         // rank under the mother's pointer
  int father_cursor = 0;  // index into the permutation under the father's pointer
  std::vector<int> permutation;
};

/// Everything the population owns beyond its public fields.
struct PopulationStore {
  std::vector<std::unique_ptr<EntitySlot>> slots;  // every entity ever created
  std::vector<EntitySlot*> spare;                  // removed entities, ready for reuse
  Wheel wheel;
  Sampler sampler;
};

/// Appends a new entity (zero genes, fitness GA_MIN_FITNESS) at the end of the rank order.
entity* new_entity(population* pop);
/// Removes the entities at ranks [first, last); later entities move up.
void remove_ranks(population* pop, int first, int last);
/// Stable ranking by fitness, larger first; NaN below every number.
void sort_population(population* pop);
/// Removes entities from the worst end until at most `size` remain.
void truncate_population(population* pop, int size);
/// Removes worst entities while their fitness is strictly below GA_MIN_FITNESS.
void cull_population(population* pop);
/// Calls the evaluation callback; a failed evaluation leaves fitness GA_MIN_FITNESS.
void evaluate_entity(population* pop, entity* e);

/// Chromosome c of an entity as an array of len_chromosomes doubles.
inline double* genes_of(entity* e, int c) { return static_cast<double*>(e->chromosome[c]); }
/// The parent at `rank`.
inline entity* rank_entity(population* pop, int rank) { return pop->entity_iarray[rank]; }
/// The fitness of the parent at `rank`.
inline double rank_fitness(population* pop, int rank) { return pop->entity_iarray[rank]->fitness; }

/// The parents a selector may choose from: ranks 0 .. orig_size-1.
inline int parent_count(const population* pop) { return pop->orig_size; }

/// The quota rule of the ratio-driven selectors: counts one more selection and reports whether the
/// phase is finished, which it is once the count exceeds parents * ratio.
bool quota_reached(population* pop, double ratio);
/// The linear-rank draw: rank floor((1 - sqrt(U)) * n), at most n - 1.
int linear_rank_draw(int n);
/// The fittest of `draws` random parent ranks; on equal fitness the earlier draw wins.
int best_of_draws(population* pop, int draws);
/// The aggressive draw of call `k` over `n` parents: one of the best few, the window cycling with
/// k. A single parent is its own window.
int aggressive_draw(int n, int k);

/// Prepares the roulette wheel for a new phase: sums, wheel total, random start marker. The
/// rebased wheel subtracts the worst parent's fitness, so it copes with negative fitness.
void wheel_setup(population* pop, bool rebased);
/// One spin of the prepared wheel: the rank chosen. A walk makes at most one revolution.
int wheel_spin(population* pop);

/// Prepares stochastic universal sampling for a new phase with `ratio` selections per parent;
/// with `squared` the weights are the squared fitness; with `pair` it also draws the father's
/// permutation.
void sampler_setup(population* pop, double ratio, bool squared, bool pair);
/// Moves to the next selection of the phase: false once the phase's count is reached.
bool sampler_advance(population* pop);
/// Walks the mother's pointer to the rank it now points at.
int sampler_mother(population* pop, bool squared);
/// Walks the father's pointer through the permutation to the rank it now points at.
int sampler_father(population* pop, bool squared);

/// A uniform random index 0 .. n-1 drawn with random_int (0 when n is 0).
inline int random_index(int n) { return static_cast<int>(random_int(static_cast<unsigned int>(n))); }
/// A uniform random permutation of 0 .. n-1 drawn with random_int.
void random_permutation(int n, std::vector<int>& out);

}  // namespace genalg

#endif  // GENALG_GA_INTERNAL_H_
