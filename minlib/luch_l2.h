// The line search of the random-cone search: brackets a minimum by expanding steps from a
// start point, then polishes it with Brent's method.
#ifndef MINLIB_LUCH_L2_H_
#define MINLIB_LUCH_L2_H_

#include <iosfwd>

#include "functional.h"

namespace MinLib {

class CLuchL2 {
 public:
  // Start point x with its value fx, interval a..b (swapped when b < a), absolute tolerance
  // tol and the step length to start the bracketing with. xmin and fmin are set by Run.
  CLuchL2(double x, double a, double b, double fx, functional1D& f, double tol, double step);
  virtual ~CLuchL2() = default;

  // Brackets and polishes; leaves the point in xmin, its value in fmin and a step length
  // suited to the next search in the same place in step. A start point outside [a, b] writes
  // "Alert" (no line end) to standard output and the search goes on from it.
  virtual void Run();

  double x;         // start point
  double a;         // lower end of the interval
  double b;         // upper end of the interval
  functional1D& f;  // the function; not owned
  double fx;        // value at x, supplied by the caller
  double xmin = 0.0;  // point found
  double fmin = 0.0;  // value at xmin
  double tol;       // absolute tolerance
  double step;      // start step of the bracketing; after Run, the step for the next search

  // Growth of the step while the bracket expands.
  static constexpr double kExpansion = 1.5;
};

// Routes the word "Alert" of the line search to out (the program's console stream);
// nullptr restores standard output.
void SetAlertOutput(std::ostream* out);

}  // namespace MinLib

#endif  // MINLIB_LUCH_L2_H_
