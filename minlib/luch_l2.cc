#include "luch_l2.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "brent.h"

namespace MinLib {

namespace {
std::ostream* g_alert_output = nullptr;  // nullptr: standard output
}  // namespace

void SetAlertOutput(std::ostream* out) { g_alert_output = out; }

CLuchL2::CLuchL2(double x, double a, double b, double fx, functional1D& f, double tol,
                 double step)
    : x(x), a(a), b(b), f(f), fx(fx), tol(tol), step(step) {
  if (this->b < this->a) std::swap(this->a, this->b);
}

void CLuchL2::Run() {
  const double x0 = x;
  const double f0 = fx;
  if (x0 < a || x0 > b) {
    // The caller's start point is outside the interval; the search goes on from it anyway.
    std::ostream& out = g_alert_output ? *g_alert_output : std::cout;
    out << "Alert" << std::flush;
  }
  const double old_step = step;
  const double h = std::max(std::fabs(b - a) * 1e-15, tol);
  step = std::max(step, h);

  // The first pair of points: a probe h above the start, or below it near the upper end.
  double x1, f1, x2, f2;
  if (x0 + h < b) {
    x1 = x0;
    f1 = f0;
    x2 = x0 + h;
    f2 = f(x2);
  } else if (x0 - h > a) {
    x1 = x0 - h;
    f1 = f(x1);
    x2 = x0;
    f2 = f0;
  } else {
    // No room for a probe: the interval is too small to search.
    xmin = x0;
    fmin = f0;
    step = old_step;
    return;
  }

  // Search from the worse point past the better one (upwards on a tie).
  if (f1 < f2) {
    std::swap(x1, x2);
    std::swap(f1, f2);
    step = -step;
  }

  // Expand until the function rises or an end of the interval is reached; an end that stops
  // the expansion is taken into the bracket without being evaluated.
  double x3 = x2 + step;
  if (x3 < a) {
    x3 = a;
  } else if (x3 > b) {
    x3 = b;
  } else {
    double f3 = f(x3);
    while (f3 < f2) {
      x1 = x2;
      f1 = f2;
      x2 = x3;
      f2 = f3;
      step = step * kExpansion;
      x3 = x2 + step;
      if (x3 < a) {
        x3 = a;
        break;
      }
      if (x3 > b) {
        x3 = b;
        break;
      }
      f3 = f(x3);
    }
  }

  CBrent polish(x2, std::min(x1, x3), std::max(x1, x3), f2, f, tol);
  fmin = polish.Brent(std::min(x1, x3), std::max(x1, x3), tol);
  xmin = polish.xmin;
  step = std::max(std::fabs(xmin - x2), tol);
}

}  // namespace MinLib
