// Compares the evaluations CBrent needs with those of GSL's Brent minimiser on the table of
// one-dimensional problems, both to the same absolute tolerance: CBrent stops when its best
// point is within 2*tol of the middle of a bracket of at most 4*tol; GSL is iterated until its
// bracket is narrower than 4*tol. Counts include every call of the function; GSL evaluates the
// two ends and the start when it is set up, CBrent is given the start value (counted here as
// one evaluation).

#include <cmath>
#include <cstdio>
#include <functional>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_min.h>

#include "brent.h"
#include "functional.h"

namespace {

struct Problem {
  const char* name;
  std::function<double(double)> fn;
  double a, b, start, minimiser;
};

class CountedLine : public MinLib::functional1D {
 public:
  explicit CountedLine(const std::function<double(double)>& fn) : fn_(fn) {}
  double operator()(double t) override {
    ++count;
    return fn_(t);
  }
  int count = 0;

 private:
  const std::function<double(double)>& fn_;
};

struct GslContext {
  const std::function<double(double)>* fn;
  int count;
};

double GslCall(double t, void* params) {
  auto* ctx = static_cast<GslContext*>(params);
  ++ctx->count;
  return (*ctx->fn)(t);
}

// Returns the evaluations GSL needed and its point, or -1 when it refuses the problem.
int RunGsl(const Problem& p, double tol, double* xmin) {
  GslContext ctx{&p.fn, 0};
  gsl_function F;
  F.function = &GslCall;
  F.params = &ctx;
  gsl_min_fminimizer* s = gsl_min_fminimizer_alloc(gsl_min_fminimizer_brent);
  if (gsl_min_fminimizer_set(s, &F, p.start, p.a, p.b) != GSL_SUCCESS) {
    gsl_min_fminimizer_free(s);
    return -1;
  }
  for (int iter = 0; iter < 1000; ++iter) {
    gsl_min_fminimizer_iterate(s);
    if (gsl_min_test_interval(gsl_min_fminimizer_x_lower(s), gsl_min_fminimizer_x_upper(s),
                              4 * tol, 0.0) == GSL_SUCCESS) {
      break;
    }
  }
  *xmin = gsl_min_fminimizer_x_minimum(s);
  gsl_min_fminimizer_free(s);
  return ctx.count;
}

}  // namespace

int main() {
  gsl_set_error_handler_off();
  const double pi = std::acos(-1.0);
  const Problem problems[] = {
      {"(t-0.3)^2 on [0,1] from 0.5", [](double t) { return (t - 0.3) * (t - 0.3); }, 0, 1, 0.5,
       0.3},
      {"cos t on [0,2pi] from 2", [](double t) { return std::cos(t); }, 0, 2 * pi, 2, pi},
      {"|t-0.7| on [0,1] from 0.5", [](double t) { return std::fabs(t - 0.7); }, 0, 1, 0.5, 0.7},
      {"t^4-1 on [-3,3] from 1", [](double t) { return t * t * t * t - 1; }, -3, 3, 1, 0},
      {"(t-1)^2 on [0,1] from 0.5", [](double t) { return (t - 1) * (t - 1); }, 0, 1, 0.5, 1},
      {"exp(t)-3t on [0,3] from 1", [](double t) { return std::exp(t) - 3 * t; }, 0, 3, 1,
       std::log(3.0)},
  };
  std::printf("%-30s %8s %10s %10s %10s %10s\n", "problem", "tol", "CBrent", "error", "GSL",
              "error");
  for (const Problem& p : problems) {
    for (double tol : {1e-3, 1e-6}) {
      CountedLine line(p.fn);
      MinLib::CBrent brent(p.start, p.a, p.b, p.fn(p.start), line, tol);
      brent.Run();
      double gsl_x = 0;
      const int gsl_evals = RunGsl(p, tol, &gsl_x);
      if (gsl_evals < 0) {
        std::printf("%-30s %8.0e %10d %10.1e %10s %10s\n", p.name, tol, line.count + 1,
                    std::fabs(brent.xmin - p.minimiser), "refused", "-");
      } else {
        std::printf("%-30s %8.0e %10d %10.1e %10d %10.1e\n", p.name, tol, line.count + 1,
                    std::fabs(brent.xmin - p.minimiser), gsl_evals,
                    std::fabs(gsl_x - p.minimiser));
      }
    }
  }
  return 0;
}
