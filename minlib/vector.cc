/*
 * Bounds-checks X elements and provides the vector algebra on X: each operator builds a new X the
 * size of its first operand and fills it through the checked access, so a shorter second operand
 * ends the process.
 */
#include "vector.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace MinLib {

std::size_t X::Checked(std::size_t i) const {
  if (i >= v_.size()) {
    // An index past the end is a programming error: stop before anything is corrupted.
    std::fprintf(stderr, "MinLib::X: index %zu out of range (size %zu)\n", i, v_.size());
    std::fflush(stderr);
    std::abort();
  }
  // Returns the index unchanged so callers can write v_[Checked(i)].
  return i;
}

double dot(const X& a, const X& b) {
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += b(i) * a(i);
  return sum;
}

double norm(const X& a) { return std::pow(dot(a, a), 0.5); }

double normalize(X& a) {
  const double length = norm(a);
  // Below 1e-15 the vector is left unscaled; e.g. {3, 4} has length 5, r = 0.2, giving {0.6, 0.8}.
  if (length < 1e-15) return 0.0;
  const double r = 1.0 / length;
  for (std::size_t i = 0; i < a.size(); ++i) a(i) = r * a(i);
  return length;
}

X operator+(const X& a, const X& b) {
  X sum(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) sum(i) = a(i) + b(i);
  return sum;
}

X operator-(const X& a, const X& b) {
  X difference(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) difference(i) = a(i) - b(i);
  return difference;
}

X operator-(const X& a) {
  X negated(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) negated(i) = -a(i);
  return negated;
}

X operator*(const X& a, double t) {
  X scaled(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) scaled(i) = t * a(i);
  return scaled;
}

// Delegates, so both operand orders give identical products.
X operator*(double t, const X& a) { return a * t; }

}  // namespace MinLib
