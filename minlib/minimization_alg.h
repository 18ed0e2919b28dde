// The common base of the multidimensional minimisers: the functional, the start point, the
// bounds, and the point and value found.
#ifndef MINLIB_MINIMIZATION_ALG_H_
#define MINLIB_MINIMIZATION_ALG_H_

#include "functional.h"
#include "vector.h"

namespace MinLib {

class unconstrained_minimization_alg {
 public:
  // Stores the functional (not owned) and the dimension, copies the start point into x0 and x
  // and the bounds, then evaluates f once at x0 into f0 and minimum.
  unconstrained_minimization_alg(int n, const X& x0, const X& lower, const X& upper,
                                 functional& f);
  virtual ~unconstrained_minimization_alg() = default;

  // Searches from x; leaves the point found in x and its value in minimum.
  virtual void Run() = 0;

  functional& f;   // the functional to minimise; not owned
  int n;           // dimension of the points
  X x0;            // start point
  double f0;       // value at x0
  X x;             // current point; after Run, the point found
  double minimum;  // value at x; after Run, the minimum found
  X lower;         // lower bound of each coordinate
  X upper;         // upper bound of each coordinate
};

}  // namespace MinLib

#endif  // MINLIB_MINIMIZATION_ALG_H_
