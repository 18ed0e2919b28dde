// Runs the random-cone search on bounded test problems over 20 seeds and prints, per problem,
// the share of runs that end within 0.01 of the minimiser in every coordinate, the median
// number of evaluations and the median of the largest coordinate error.
//
// Settings are the fitter's usual ones: unit box, precision 1e-3 and start step 1 per
// coordinate, Omega 0.2, Sigma 0.05, Teta 0.377, one iteration (three for the valleys).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "poisk_ln.h"
#include "random_source.h"
#include "test_problems.h"

namespace {

using MinLib::X;
using MinLib::testing::RecordingPenalty;

std::uint32_t g_seed = 1;
std::uint32_t BenchSeed() { return g_seed; }

struct Problem {
  std::string name;
  RecordingPenalty::Fn fn;
  X start;
  X target;
  int iterations;
};

// 1 + sum w_i (x_i - c_i)^2 with weights spread from 1 to 1e4.
RecordingPenalty::Fn Ellipsoid(X centre) {
  return [centre](const X& p) {
    const std::size_t n = centre.size();
    double sum = 1.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double w = std::pow(1e4, n > 1 ? double(i) / double(n - 1) : 0.0);
      sum += w * (p(i) - centre(i)) * (p(i) - centre(i));
    }
    return sum;
  };
}

X Spread(int n) {
  X c(n);
  for (int i = 0; i < n; ++i) c(i) = 0.15 + 0.7 * (i + 0.5) / n;
  return c;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

}  // namespace

int main() {
  std::vector<Problem> problems;
  for (int n : {2, 5, 10}) {
    problems.push_back({"quadratic n=" + std::to_string(n), MinLib::testing::Sphere(Spread(n)),
                        X(n, 0.5), Spread(n), 1});
  }
  for (int n : {2, 5}) {
    problems.push_back({"ellipsoid n=" + std::to_string(n), Ellipsoid(Spread(n)), X(n, 0.5),
                        Spread(n), 1});
  }
  problems.push_back({"bound-active quadratic n=2", MinLib::testing::Sphere(X{1.2, 0.4}),
                      X(2, 0.5), X{1.0, 0.4}, 1});
  for (int n : {2, 5}) {
    problems.push_back({"Rosenbrock n=" + std::to_string(n), MinLib::testing::Rosenbrock(),
                        X(n, 0.1), X(n, 0.75), 3});
  }

  const int seeds = 20;
  std::printf("%-28s %8s %10s %12s %12s\n", "problem", "success", "median", "median", "worst");
  std::printf("%-28s %8s %10s %12s %12s\n", "", "", "evals", "max error", "max error");
  for (const Problem& p : problems) {
    const int n = static_cast<int>(p.start.size());
    int successes = 0;
    std::vector<double> evals, errors;
    for (int seed = 1; seed <= seeds; ++seed) {
      g_seed = static_cast<std::uint32_t>(seed);
      MinLib::ScopedRandomSource scope(nullptr, &BenchSeed);
      RecordingPenalty penalty(p.fn);
      penalty.record = false;
      MinLib::CPoiskLN search(n, p.start, X(n, 0.0), X(n, 1.0), X(n, 1e-3), X(n, 1.0), 0.1,
                              p.iterations, penalty);
      search.Omega = 0.2;
      search.Sigma = 0.05;
      search.Teta = 0.377;
      search.Run();
      double error = 0;
      for (int i = 0; i < n; ++i) error = std::max(error, std::fabs(search.x(i) - p.target(i)));
      if (error <= 0.01) ++successes;
      evals.push_back(penalty.eval_count);
      errors.push_back(error);
    }
    std::printf("%-28s %5d/%2d %10.0f %12.2e %12.2e\n", p.name.c_str(), successes, seeds,
                Median(evals), Median(errors), *std::max_element(errors.begin(), errors.end()));
  }
  return 0;
}
