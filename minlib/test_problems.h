// Functionals for the tests and benchmarks of the minimisation library: a penalty function
// over any function of a point that records every point it is asked about, a function of one
// real that records its probes, and a plain bowl for measuring the search itself.
#ifndef MINLIB_TEST_PROBLEMS_H_
#define MINLIB_TEST_PROBLEMS_H_

#include <functional>
#include <utility>
#include <vector>

#include "functional.h"
#include "penalty_func.h"
#include "vector.h"

namespace MinLib {
namespace testing {

// A penalty function whose Compute evaluates `fn` (and `restrictions`, when given, to fill the
// restriction values). Records the points when `record` is set.
class RecordingPenalty : public PenaltyFunc {
 public:
  using Fn = std::function<double(const X&)>;
  using Restrictions = std::function<void(const X&, X& ineq, X& eq)>;

  explicit RecordingPenalty(Fn fn, Restrictions restrictions = nullptr)
      : fn_(std::move(fn)), restrictions_(std::move(restrictions)) {}

  void Compute(const X& p) override {
    if (record) points.push_back(p);
    if (restrictions_) restrictions_(p, ineq_values, eq_values);
    value = fn_(p);
  }

  bool record = true;
  std::vector<X> points;

 private:
  Fn fn_;
  Restrictions restrictions_;
};

// A function of one real that records its probes.
class RecordingLine : public functional1D {
 public:
  explicit RecordingLine(std::function<double(double)> fn) : fn_(std::move(fn)) {}
  double operator()(double t) override {
    probes.push_back(t);
    return fn_(t);
  }
  std::vector<double> probes;

 private:
  std::function<double(double)> fn_;
};

// 1 + sum (x_i - 0.3)^2 computed in place, without recording and without a call through a
// std::function: for measuring what the search itself costs and allocates.
class Bowl : public PenaltyFunc {
 public:
  void Compute(const X& p) override {
    double sum = 1.0;
    for (std::size_t i = 0; i < p.size(); ++i) sum += (p(i) - 0.3) * (p(i) - 0.3);
    value = sum;
  }
};

// 1 + sum (x_i - c_i)^2 (the fitter's functional is at least 1, so these tests keep it so).
inline RecordingPenalty::Fn Sphere(X centre) {
  return [centre](const X& p) {
    double sum = 1.0;
    for (std::size_t i = 0; i < centre.size(); ++i) sum += (p(i) - centre(i)) * (p(i) - centre(i));
    return sum;
  };
}

// 1 + sum over i of Rosenbrock's valley in coordinates mapped from the unit box to [-2, 2]:
// 100 (u_{i+1} - u_i^2)^2 + (1 - u_i)^2 with u = 4x - 2; minimum at x = 0.75.
inline RecordingPenalty::Fn Rosenbrock() {
  return [](const X& p) {
    double sum = 1.0;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
      const double u = 4 * p(i) - 2;
      const double v = 4 * p(i + 1) - 2;
      sum += 100 * (v - u * u) * (v - u * u) + (1 - u) * (1 - u);
    }
    return sum;
  };
}

}  // namespace testing
}  // namespace MinLib

#endif  // MINLIB_TEST_PROBLEMS_H_
