// The seeding callbacks: every candidate of the first generation starts at the start values.
#ifndef GAFIT_SEEDING_H_
#define GAFIT_SEEDING_H_

#include "ga_engine.h"

/// Copies the start values into the entity's first chromosome; answers true.
bool init_population(population* pop, entity* adam);

/// Alternative seed (not registered by the program): draws each gene uniformly between 0 and its
/// start value until the draw lies within the gene's bounds; after 1000 draws outside them the
/// start value, moved into the bounds, is taken instead. Answers true.
bool ga_seed_double_random_custom(population* pop, entity* adam);

#endif  // GAFIT_SEEDING_H_
