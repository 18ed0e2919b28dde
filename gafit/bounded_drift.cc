/*
 * Mutates one randomly chosen gene of the father's copy by a Gaussian step scaled to a tenth of
 * that gene's bound width. When the step lands outside the bounds, the gene goes to their midpoint
 * instead.
 */
#include "bounded_drift.h"

#include <algorithm>

#include "gaul_configuration.h"
#include "internal_check.h"

namespace gafit {

double boundedDrift(double gene, double z, double lower, double upper) {
  // Example: with bounds [0, 10], a gene of 4 and z of 1.5 give 4 + 1.5*10*0.1 = 5.5. A z of 7
  // gives 11, which is above 10, so the result is 5.
  double moved = gene + z * (upper - lower) * 0.1;
  const double midpoint = (upper + lower) * 0.5;
  if (moved > upper) moved = midpoint;
  if (moved < lower) moved = midpoint;
  return moved;
}

}  // namespace gafit

void boundary_mutate_double_singlepoint_drift(population* /*pop*/, entity* father, entity* son) {
  if (!father || !son) {
    gafit::internalCheckFailed(
        "Null pointer to entity structure passed",
        "void boundary_mutate_double_singlepoint_drift(population*, entity*, entity*)", 147);
  }
  const GaulConfiguration& config = gaulConfiguration;
  const int c = static_cast<int>(random_int(static_cast<unsigned int>(config.chromosomeCount)));
  const int g = static_cast<int>(random_int(static_cast<unsigned int>(config.chromosomeLength)));
  // Every chromosome is copied first, so the son equals the father except at the single gene
  // changed below.
  for (int k = 0; k < config.chromosomeCount; ++k) {
    const double* from = static_cast<const double*>(father->chromosome[k]);
    std::copy(from, from + config.chromosomeLength, static_cast<double*>(son->chromosome[k]));
  }
  double& gene = static_cast<double*>(son->chromosome[c])[g];
  gene = gafit::boundedDrift(gene, random_unit_gaussian(), config.lowerBounds[size_t(g)],
                             config.upperBounds[size_t(g)]);
}
