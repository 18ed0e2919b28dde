// The two abstract functionals the minimisers work on: one over points, one over reals.
#ifndef MINLIB_FUNCTIONAL_H_
#define MINLIB_FUNCTIONAL_H_

#include "vector.h"

namespace MinLib {

// A function of a point. Objects are never destroyed through this interface, so the destructor
// is protected and not virtual.
class functional {
 public:
  // The value of the function at p.
  virtual double operator()(const X& p) = 0;

 protected:
  ~functional() = default;
};

// A function of one real (a line through a point, one coordinate of a point).
class functional1D {
 public:
  // The value of the function at t.
  virtual double operator()(double t) = 0;

 protected:
  ~functional1D() = default;
};

}  // namespace MinLib

#endif  // MINLIB_FUNCTIONAL_H_
