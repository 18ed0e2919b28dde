#include "brent.h"

#include <algorithm>
#include <cmath>

namespace MinLib {

CBrent::CBrent(double x, double a, double b, double fx, functional1D& f, double tol)
    : x(x), a(a), b(b), f(f), fx(fx), xmin(x), fmin(fx), tol(tol) {
  if (this->b < this->a) std::swap(this->a, this->b);
}

void CBrent::Run() { fmin = Brent(a, b, tol); }

namespace {

// The bracket and the three best points of one Brent minimisation.
struct BrentState {
  double lo, hi;      // current bracket
  double x, w, v;     // best, second best, previous second best
  double fx, fw, fv;  // their values
  double d = 0.0;     // the last step
  double e = 0.0;     // the step before it
};

// Step 2 of an iteration: a parabolic step through x, w and v when it is acceptable. Returns
// false when a golden-section step must be taken instead. Moves e to the older step.
bool TryParabola(BrentState& s, double xm, double tol) {
  double r = (s.fx - s.fv) * (s.x - s.w);
  double q = (s.fx - s.fw) * (s.x - s.v);
  double p = (s.x - s.v) * q - (s.x - s.w) * r;
  q = (q - r) * 2;
  if (q > 0) p = -p;
  q = std::fabs(q);
  const double etemp = s.e;
  s.e = s.d;
  if (std::fabs(q * 0.5 * etemp) <= std::fabs(p) || p <= (s.lo - s.x) * q ||
      (s.hi - s.x) * q <= p) {
    return false;
  }
  s.d = p / q;
  const double u = s.x + s.d;
  // Never evaluate within 2*tol of an end: step by tol towards the middle instead.
  if (u - s.lo < 2 * tol || s.hi - u < 2 * tol) s.d = (xm - s.x > 0) ? tol : -tol;
  return true;
}

// Step 3: a golden-section step into the larger part of the bracket.
void GoldenStep(BrentState& s, double xm) {
  s.e = (xm <= s.x) ? s.lo - s.x : s.hi - s.x;
  s.d = s.e * CBrent::kGolden;
}

// Steps 5 and 6: narrow the bracket around the better of x and u and shift the best points.
void Update(BrentState& s, double u, double fu) {
  if (fu <= s.fx) {
    if (u < s.x) {
      s.hi = s.x;
    } else {
      s.lo = s.x;
    }
    s.v = s.w;
    s.fv = s.fw;
    s.w = s.x;
    s.fw = s.fx;
    s.x = u;
    s.fx = fu;
    return;
  }
  if (u < s.x) {
    s.lo = u;
  } else {
    s.hi = u;
  }
  if (fu <= s.fw || s.w == s.x) {
    s.v = s.w;
    s.fv = s.fw;
    s.w = u;
    s.fw = fu;
  } else if (fu <= s.fv || s.v == s.x || s.v == s.w) {
    s.v = u;
    s.fv = fu;
  }
}

}  // namespace

double CBrent::Brent(double a, double b, double tol) {
  BrentState s;
  s.lo = std::min(a, b);
  s.hi = std::max(a, b);
  s.x = s.w = s.v = x;
  s.fx = s.fw = s.fv = fx;
  for (int iteration = 0; iteration < kMaxEvaluations; ++iteration) {
    const double xm = (s.hi + s.lo) * 0.5;
    if (std::fabs(s.x - xm) <= (tol + zeps) * 2 - (s.hi - s.lo) * 0.5) break;
    const bool parabolic = std::fabs(s.e) > tol && TryParabola(s, xm, tol);
    if (!parabolic) GoldenStep(s, xm);
    double u;
    if (std::fabs(s.d) >= tol) {
      u = s.x + s.d;
    } else {
      u = (s.d > 0) ? s.x + tol : s.x - tol;
    }
    const double fu = f(u);
    Update(s, u, fu);
  }
  xmin = s.x;
  return s.fx;
}

}  // namespace MinLib
