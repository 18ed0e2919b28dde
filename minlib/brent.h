// Brent's one-dimensional minimiser (golden section with parabolic interpolation) on a closed
// interval, started from a point whose value is known.
#ifndef MINLIB_BRENT_H_
#define MINLIB_BRENT_H_

#include "functional.h"

namespace MinLib {

class CBrent {
 public:
  // Start point x with its value fx (not evaluated again), interval a..b (swapped when b < a),
  // absolute tolerance tol. xmin and fmin start as (x, fx).
  CBrent(double x, double a, double b, double fx, functional1D& f, double tol);
  virtual ~CBrent() = default;

  // Minimises over [a, b] with tolerance tol; the result goes to xmin and fmin.
  virtual void Run();
  // Minimises over the interval from a to b (either order) with absolute tolerance tol, from
  // the stored start point and value; at most 100 evaluations. Writes xmin and returns fmin.
  double Brent(double a, double b, double tol);

  double x;           // start point
  double a;           // lower end of the interval
  double b;           // upper end of the interval
  functional1D& f;    // the function; not owned
  double fx;          // value at x, supplied by the caller
  double xmin;        // point found
  double fmin;        // value at xmin
  double tol;         // absolute tolerance
  double zeps = 1e-14;  // added to tol in the stopping test

  // Evaluations Brent makes at most.
  static constexpr int kMaxEvaluations = 100;
  // The golden-section fraction, as the search has always used it.
  static constexpr double kGolden = 0.381966011250106;
};

}  // namespace MinLib

#endif  // MINLIB_BRENT_H_
