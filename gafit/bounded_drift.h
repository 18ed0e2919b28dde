// The mutation gafit runs: one gene drifts by a Gaussian step scaled to its range and is kept
// within its bounds.
#ifndef GAFIT_BOUNDED_DRIFT_H_
#define GAFIT_BOUNDED_DRIFT_H_

#include "ga_engine.h"

namespace gafit {

/// gene + z * (upper - lower) * 0.1; a result above `upper`, and then one below `lower`, is set
/// to the midpoint of the bounds.
double boundedDrift(double gene, double z, double lower, double upper);

}  // namespace gafit

/// Copies every chromosome of `father` into `son`, then moves one randomly chosen gene of the son
/// by boundedDrift with a standard normal step.
void boundary_mutate_double_singlepoint_drift(population* pop, entity* father, entity* son);

#endif  // GAFIT_BOUNDED_DRIFT_H_
