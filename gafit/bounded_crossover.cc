/*
 * Wraps the library's two-point crossover for double chromosomes. Afterwards, any gene of the two
 * children or the two parents that lies outside its configured bounds is reset to the midpoint of
 * those bounds, and each reset writes one line to standard error.
 */
#include "bounded_crossover.h"

#include <iostream>

#include "gaul_configuration.h"

namespace {

// Sets gene g of `e`'s chromosome c to the midpoint when it is out of bounds; reports it.
void bringBack(entity* e, int c, size_t g, const char* report) {
  const GaulConfiguration& config = gaulConfiguration;
  double& gene = static_cast<double*>(e->chromosome[c])[g];
  const double lower = config.lowerBounds[g];
  const double upper = config.upperBounds[g];
  // A gene exactly on a bound stays. For example, with bounds [0, 10], a gene of 11 becomes 5.
  if (gene > upper || gene < lower) {
    gene = (upper + lower) * 0.5;
    std::cerr << report << std::endl;
  }
}

}  // namespace

void bounded_crossover_double_doublepoints(population* pop, entity* father, entity* mother,
                                           entity* son, entity* daughter) {
  ga_crossover_double_doublepoints(pop, father, mother, son, daughter);
  const GaulConfiguration& config = gaulConfiguration;
  for (int c = 0; c < config.chromosomeCount; ++c) {
    // Bounds are indexed by gene position only, so every chromosome shares them. The parents are
    // clamped after the children at each position.
    for (size_t g = 0; g < size_t(config.chromosomeLength); ++g) {
      bringBack(son, c, g, "Unbounding from crossover.");
      bringBack(daughter, c, g, "Unbounding from crossover.");
      bringBack(father, c, g, "Father unbounding from crossover.");
      bringBack(mother, c, g, "Mother unbounding from crossover.");
    }
  }
}
