#include "poisk_ln.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "luch_l2.h"
#include "random_source.h"

namespace MinLib {

namespace {

// Euclidean distance |a - b|, accumulated as dot(a - b, a - b) is.
double Distance(const X& a, const X& b) {
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += (a(i) - b(i)) * (a(i) - b(i));
  return std::pow(sum, 0.5);
}

}  // namespace

CPoiskLN::DirectFunc::DirectFunc(functional& F, const X& d, const X& base)
    : F(F), d(d), base(base), work(base) {}

double CPoiskLN::DirectFunc::operator()(double t) {
  for (std::size_t i = 0; i < base.size(); ++i) work(i) = base(i) + t * d(i);
  ++count;
  return F(work);
}

CPoiskLN::kDirectFunc::kDirectFunc(functional& F, int k, const X& point)
    : F(F), k(k), point(point) {}

double CPoiskLN::kDirectFunc::operator()(double t) {
  point(k) = t;
  ++count;
  return F(point);
}

CPoiskLN::CPoiskLN(int n, const X& x0, const X& lower, const X& upper, const X& precision,
                   const X& steps, double epsilon, int iterations, PenaltyFunc& penalty)
    : unconstrained_minimization_alg(n, x0, lower, upper, penalty),
      precision(precision),
      steps(steps),
      epsilon(epsilon),
      iterations(iterations),
      penalty(penalty),
      random_(n),
      ortho_(n),
      trial_(n),
      swept_(n),
      middle_(n),
      dir_(n),
      pass_(n),
      order_(n),
      along_coordinate_(penalty, 0, x0),
      along_direction_(penalty, X(n), x0) {}

void CPoiskLN::Run() {
  SeedFromClock();
  X y = x0;
  double fy = penalty(x0);
  if (n == 1) {
    CoordinateSearch(0, y, fy, 0);
  } else {
    if (n >= 5) Teta = std::asin(std::pow(2 * Sigma, 1.0 / (n - 2)));
    // A coarse descent with ten times the tolerances, then a fine one. The tolerances are
    // multiplied back rather than restored, as the search has always done.
    precision = precision * 10.0;
    Descend(y, fy);
    precision = precision * 0.1;
    Descend(y, fy);
    for (int k = 1; k < iterations; ++k) {
      penalty.UpdateWeights();
      fy = penalty(y);  // the same point under the new weights
      Descend(y, fy);
    }
    RandomSweep(y, fy, 0);
  }
  x = y;
  minimum = fy;
}

void CPoiskLN::Descend(X& point, double& value) {
  const double s = norm(precision) / n;
  X current = point;
  double current_value = value;
  int moved;
  do {
    point = current;
    value = current_value;
    Step(current, current_value, s);
    for (int i = 0; i < n; ++i) pass_(i) = current(i) - point(i);
    normalize(pass_);
    DirectionSearch(pass_, current, current_value, s);
    moved = 0;
    for (int i = 0; i < n; ++i) {
      if (std::fabs(current(i) - point(i)) >= precision(i)) ++moved;
    }
  } while (moved != 0);
  // point and value stay at the start of the last pass, whose changes were all below the
  // tolerances.
}

void CPoiskLN::Step(X& point, double& value, double s) {
  swept_ = point;
  double swept_value = value;
  RandomSweep(swept_, swept_value, Omega);

  for (int i = 0; i < n; ++i) middle_(i) = 0.5 * point(i) + 0.5 * swept_(i);
  double middle_value = penalty(middle_);
  RandomSweep(middle_, middle_value, Omega);

  if (swept_value < value) {
    point = swept_;
    value = swept_value;
  }
  if (middle_value < value) {
    for (int i = 0; i < n; ++i) dir_(i) = middle_(i) - point(i);
    point = middle_;
    value = middle_value;
  } else {
    for (int i = 0; i < n; ++i) dir_(i) = point(i) - middle_(i);
  }
  normalize(dir_);
  ConeSearch(point, value, dir_, s);

  // Little progress: try random steps of about s*s in random directions.
  if (Distance(point, swept_) < s) {
    for (int trial = 0; trial < n * n; ++trial) {
      FillRandomDirection(random_);
      const double length = std::min(MaxStep(point, random_), s * (s + UniformDraw()));
      for (int i = 0; i < n; ++i) trial_(i) = point(i) + length * random_(i);
      const double trial_value = penalty(trial_);
      if (trial_value < value) {
        point = trial_;
        value = trial_value;
      }
    }
  }
}

void CPoiskLN::RandomSweep(X& point, double& value, double rebound) {
  for (int i = 0; i < n; ++i) order_[i] = i;
  for (int k = 0; k < n; ++k) {
    const int i = static_cast<int>(UniformDraw() * n);
    const int j = static_cast<int>(UniformDraw() * n);
    std::swap(order_[i], order_[j]);
  }
  for (int k = 0; k < n; ++k) CoordinateSearch(order_[k], point, value, rebound);
}

void CPoiskLN::CoordinateSearch(int i, X& point, double& value, double rebound) {
  kDirectFunc& along = along_coordinate_;
  along.k = i;
  along.point = point;  // same size: copied in place
  along.count = 0;
  CLuchL2 search(point(i), lower(i), upper(i), value, along, precision(i), steps(i));
  search.Run();
  double m = search.xmin;
  steps(i) = search.step;
  // Bounce back against the direction the search moved, by twice rebound times the new step.
  if (point(i) < m) {
    const double t = m - 2 * rebound * steps(i);
    m = (t <= lower(i)) ? lower(i) : t;
  } else {
    const double t = m + 2 * rebound * steps(i);
    m = (t < upper(i)) ? t : upper(i);
  }
  point(i) = m;
  value = penalty(point);
}

void CPoiskLN::DirectionSearch(X& d, X& point, double& value, double s) {
  normalize(d);
  const double forward = MaxStep(point, d);
  const double backward = MaxStepAlong(point, d, -1.0);
  DirectFunc& along = along_direction_;
  along.d = d;
  along.base = point;
  along.count = 0;
  CLuchL2 search(0.0, -backward, forward, value, along, s, norm(steps) / n);
  search.Run();
  const double t = search.xmin;
  for (int i = 0; i < n; ++i) point(i) = point(i) + t * d(i);
  value = search.fmin;
}

void CPoiskLN::ConeSearch(X& point, double& value, X& d, double s) {
  normalize(d);
  const double cos_full = std::cos(Teta);
  const double sin_full = std::sin(Teta);
  const double cos_half = std::cos(Teta / 2);
  const double sin_half = std::sin(Teta / 2);
  int successes = 0;
  for (int trial = 0; trial < n * n && successes < n; ++trial) {
    FillRandomDirection(random_);
    // o: the unit vector in the plane of d and the random direction, orthogonal to d.
    const double c = dot(random_, d);
    const double q = std::pow(1 - c * c, 0.5);
    for (int i = 0; i < n; ++i) ortho_(i) = (1 / q) * random_(i) - (c / q) * d(i);
    // Turn the axis by Teta towards the random direction and try a step along it.
    for (int i = 0; i < n; ++i) d(i) = cos_full * d(i) + sin_full * ortho_(i);
    const double length = std::min((UniformDraw() * 1.9 + 0.1) * s, MaxStep(point, d));
    if (length < 1e-15) {
      for (int i = 0; i < n; ++i) d(i) = -d(i);
      continue;
    }
    for (int i = 0; i < n; ++i) trial_(i) = point(i) + length * d(i);
    const double trial_value = penalty(trial_);
    if (trial_value < value) {
      point = trial_;
      value = trial_value;
      ++successes;
    } else {
      // A failure turns the axis half way back.
      for (int i = 0; i < n; ++i) d(i) = cos_half * d(i) - sin_half * ortho_(i);
    }
  }
}

double CPoiskLN::MaxStep(const X& point, const X& d) const {
  return MaxStepAlong(point, d, 1.0);
}

double CPoiskLN::MaxStepAlong(const X& point, const X& d, double sign) const {
  bool found = false;
  double candidate = 0.0;
  for (int i = 0; i < n; ++i) {
    const double di = sign * d(i);  // exact: only the sign changes
    double c;
    if (di > margin) {
      c = (upper(i) - point(i)) / di;
    } else if (di < -margin) {
      c = (lower(i) - point(i)) / di;
    } else {
      continue;  // a direction component this small limits nothing
    }
    if (!found || candidate < 0 || candidate > c) {
      candidate = c;
      found = true;
    }
  }
  return (found && candidate >= 0) ? candidate * (1 - margin) : 0.0;
}

X CPoiskLN::RandomDirection() const {
  X r(n);
  FillRandomDirection(r);
  return r;
}

void CPoiskLN::FillRandomDirection(X& r) const {
  for (int i = 0; i < n; ++i) r(i) = MinLib::GaussRandom();
  normalize(r);
}

double CPoiskLN::GaussRandom() { return MinLib::GaussRandom(); }

}  // namespace MinLib
