/*
 * Builds the shared state of the multidimensional minimisers, then evaluates f once at the start
 * so f0 and minimum begin equal.
 */
#include "minimization_alg.h"

namespace MinLib {

unconstrained_minimization_alg::unconstrained_minimization_alg(int n, const X& x0,
                                                               const X& lower, const X& upper,
                                                               functional& f)
    : f(f), n(n), x0(x0), f0(0.0), x(x0), minimum(0.0), lower(lower), upper(upper) {
  f0 = f(this->x0);
  minimum = f0;
}

}  // namespace MinLib
