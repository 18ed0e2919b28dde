#include "poisk_ln.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "luch_l2.h"
#include "random_source.h"
#include "test_problems.h"

namespace MinLib {
namespace {

using testing::RecordingPenalty;
using testing::Sphere;

std::uint32_t g_seed = 1;
std::uint32_t TestSeed() { return g_seed; }

// A search over the unit box of dimension n with precision 1e-3 and start step 1, started
// from x0, with the fitter's usual settings.
struct Search {
  Search(RecordingPenalty& penalty, const X& x0, int iterations = 1)
      : search(static_cast<int>(x0.size()), x0, X(x0.size(), 0.0), X(x0.size(), 1.0),
               X(x0.size(), 1e-3), X(x0.size(), 1.0), 0.1, iterations, penalty) {
    search.Omega = 0.2;
    search.Sigma = 0.05;
    search.Teta = 0.377;
  }
  CPoiskLN search;
};

double MaxAbsDifference(const X& a, const X& b) {
  double d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(a(i) - b(i)));
  return d;
}

TEST(PoiskLNTest, ConstructionSettings) {
  RecordingPenalty penalty(Sphere(X{0.5, 0.5}));
  CPoiskLN s(2, X{0.1, 0.2}, X{0, 0}, X{1, 1}, X{1e-3, 2e-3}, X{0.5, 0.25}, 0.7, 4, penalty);
  EXPECT_EQ(penalty.eval_count, 1);
  EXPECT_EQ(s.Omega, 0.1);
  EXPECT_EQ(s.Teta, 0.2);
  EXPECT_EQ(s.Sigma, 0.01);
  EXPECT_EQ(s.margin, 1e-15);
  EXPECT_EQ(s.epsilon, 0.7);
  EXPECT_EQ(s.iterations, 4);
  EXPECT_EQ(s.precision(1), 2e-3);
  EXPECT_EQ(s.steps(1), 0.25);
  EXPECT_EQ(&s.penalty, &penalty);
  EXPECT_DOUBLE_EQ(s.minimum, 1 + 0.16 + 0.09);
  X got = s.GetX();
  got(0) = 9;  // a copy
  EXPECT_EQ(s.x(0), 0.1);
}

TEST(PoiskLNTest, MaxStepStaysInsideTheBox) {
  RecordingPenalty penalty(Sphere(X{0.5, 0.5}));
  CPoiskLN s(2, X{0.5, 0.5}, X{0, 0}, X{1, 1}, X{1e-3, 1e-3}, X{1, 1}, 0, 1, penalty);
  const double shorten = 1 - 1e-15;
  const struct {
    const char* name;
    X point, d;
    double want;
  } cases[] = {
      {"centre along the first axis", {0.5, 0.5}, {1, 0}, 0.5 * shorten},
      {"centre backwards", {0.5, 0.5}, {-1, 0}, 0.5 * shorten},
      {"nearest bound wins", {0.2, 0.2}, {0.6, 0.8}, 1.0 * shorten},
      {"direction within the margin", {0.5, 0.5}, {1e-15, -1e-15}, 0},
      {"zero direction", {0.5, 0.5}, {0, 0}, 0},
      {"tiny component is ignored", {0.5, 0.25}, {1e-16, 1}, 0.75 * shorten},
      {"on the bound pointing out", {1, 0.5}, {1, 0}, 0},
      {"on the bound pointing along it", {1, 0.5}, {0, -1}, 0.5 * shorten},
      // A coordinate already outside gives a negative candidate, which the next one replaces.
      {"outside, then inside", {1.5, 0.5}, {1, 1}, 0.5 * shorten},
      {"inside, then outside", {0.5, 1.5}, {1, 1}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(s.MaxStep(c.point, c.d), c.want);
  }
  EXPECT_EQ(s.MaxStep(X{0.5, 0.5}, X{1, 0}), 0.5 * shorten);
}

TEST(PoiskLNTest, LineFunctionalsCountAndMoveOnlyTheirLine) {
  RecordingPenalty penalty(Sphere(X{0, 0, 0}));
  X point{0.1, 0.2, 0.3};
  CPoiskLN::kDirectFunc along_k(penalty, 1, point);
  EXPECT_DOUBLE_EQ(along_k(0.5), 1 + 0.01 + 0.25 + 0.09);
  EXPECT_DOUBLE_EQ(along_k(0.0), 1 + 0.01 + 0.09);
  EXPECT_EQ(along_k.count, 2);
  EXPECT_EQ(point(1), 0.2);  // the caller's point is not touched
  EXPECT_EQ(penalty.points.back()(2), 0.3);

  CPoiskLN::DirectFunc along_d(penalty, X{1, 0, -1}, point);
  EXPECT_DOUBLE_EQ(along_d(0.1), 1 + 0.04 + 0.04 + 0.04);
  EXPECT_EQ(along_d.count, 1);
  EXPECT_DOUBLE_EQ(along_d.work(2), 0.2);
  EXPECT_EQ(penalty.eval_count, 3);
}

TEST(PoiskLNTest, CoordinateSearchBouncesBack) {
  // Coordinate 0 from 0.2 with step 0.1: towards 0.5 the line search ends near 0.5 with the
  // new step 0.5 - 0.450001; towards 0.05 it ends near 0.05 with the new step 0.05.
  const struct {
    const char* name;
    double centre, rebound, want, tolerance;
  } cases[] = {
      {"up, no bounce", 0.5, 0.0, 0.5, 4e-6},
      {"up, bounced down", 0.5, 0.1, 0.5 - 0.2 * 0.049999, 1e-5},
      {"up, bounce stops at the lower bound", 0.5, 10, 0.0, 0.0},
      {"down, no bounce", 0.05, 0.0, 0.05, 4e-6},
      {"down, bounced up", 0.05, 0.1, 0.06, 1e-5},
      {"down, bounce stops at the upper bound", 0.05, 10, 1.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPenalty penalty(Sphere(X{c.centre, 0.7}));
    CPoiskLN s(2, X{0.2, 0.3}, X{0, 0}, X{1, 1}, X{1e-6, 1e-6}, X{0.1, 0.1}, 0, 1, penalty);
    X point{0.2, 0.3};
    double value = penalty(point);
    const int before = penalty.eval_count;
    s.CoordinateSearch(0, point, value, c.rebound);
    EXPECT_NEAR(point(0), c.want, c.tolerance);
    EXPECT_EQ(point(1), 0.3);
    EXPECT_GT(s.steps(0), 1e-6);
    EXPECT_NE(s.steps(0), 0.1);
    EXPECT_EQ(s.steps(1), 0.1);
    // The bounced point is evaluated once more and taken, however it compares.
    EXPECT_EQ(penalty.points.back()(0), point(0));
    EXPECT_EQ(value, penalty.last_value);
    EXPECT_GT(penalty.eval_count, before + 1);
  }
}

TEST(PoiskLNTest, RandomSweepOrderComesFromPairsOfDraws) {
  // With n = 3 a draw below 10923 picks 0, one from 10923 picks 1, one from 21846 picks 2.
  // Exchanges (0,2), (1,1), (0,1) turn 0 1 2 into 1 2 0.
  ScriptedSource script({0, 30000, 16384, 16384, 0, 16384});
  ScopedRandomSource scope(&script);
  RecordingPenalty penalty(Sphere(X{0.2, 0.5, 0.8}));
  const X start{0.9, 0.9, 0.9};
  CPoiskLN s(3, start, X(3, 0.0), X(3, 1.0), X(3, 1e-4), X(3, 0.1), 0, 1, penalty);
  X point = start;
  double value = penalty(point);
  penalty.points.clear();
  s.RandomSweep(point, value, 0);
  EXPECT_EQ(script.taken(), 6u);
  // The order in which the coordinates leave their start values.
  std::vector<int> order;
  for (const X& p : penalty.points) {
    for (int i = 0; i < 3; ++i) {
      if (p(i) != start(i) && std::find(order.begin(), order.end(), i) == order.end()) {
        order.push_back(i);
      }
    }
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
  EXPECT_LT(MaxAbsDifference(point, X{0.2, 0.5, 0.8}), 1e-3);
}

TEST(PoiskLNTest, DirectionSearchMovesAlongTheLine) {
  RecordingPenalty penalty(Sphere(X{0.3, 0.3}));
  CPoiskLN s(2, X{0.8, 0.8}, X{0, 0}, X{1, 1}, X{1e-3, 1e-3}, X{0.1, 0.1}, 0, 1, penalty);
  X point{0.8, 0.8};
  double value = penalty(point);
  X d{2, 2};
  s.DirectionSearch(d, point, value, 1e-6);
  EXPECT_DOUBLE_EQ(d(0), std::sqrt(0.5));
  EXPECT_NEAR(point(0), 0.3, 1e-5);
  EXPECT_EQ(point(0), point(1));
  // The value is the line search's own for the point it found.
  EXPECT_EQ(value, 1 + 2 * (point(0) - 0.3) * (point(0) - 0.3));

  // Along a direction that leaves the box at once the search looks backwards only.
  X corner{1, 1};
  double corner_value = penalty(corner);
  X out{1, 1};
  s.DirectionSearch(out, corner, corner_value, 1e-6);
  EXPECT_NEAR(corner(0), 0.3, 1e-5);
  for (const X& p : penalty.points) EXPECT_LE(p(0), 1.0);
}

TEST(PoiskLNTest, ConeTrialsTurnTheAxisByTeta) {
  // Draws of 24576 give Gaussian pairs of equal values, so every random direction is the
  // diagonal, and every step draw is 0.75: a trial step of (0.75*1.9 + 0.1)*s.
  ScriptedSource script({24576});
  ScopedRandomSource scope(&script);
  const struct {
    int n;
    double teta;
  } cases[] = {{2, 0.377}, {5, 0.3}, {6, 0.1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    RecordingPenalty penalty([](const X&) { return 5.0; });  // never better
    const X centre(c.n, 0.5);
    CPoiskLN s(c.n, centre, X(c.n, 0.0), X(c.n, 1.0), X(c.n, 1e-3), X(c.n, 0.1), 0, 1, penalty);
    s.Teta = c.teta;
    penalty.points.clear();
    X point = centre;
    double value = 1.0;
    X d(c.n, 0.0);
    d(0) = 3.0;  // normalised by the search
    const double step = 0.01;
    s.ConeSearch(point, value, d, step);
    ASSERT_EQ(penalty.points.size(), static_cast<std::size_t>(c.n * c.n));
    X first = penalty.points[0] - centre;
    EXPECT_NEAR(norm(first), (0.75 * 1.9 + 0.1) * step, 1e-15);
    EXPECT_NEAR(std::acos(first(0) / norm(first)), c.teta, 1e-9);
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(point(0), 0.5);
    // The axis turns towards the random direction (the diagonal): in the plane of the old
    // axis and the diagonal, every other coordinate moves by the same positive amount.
    for (int i = 2; i < c.n; ++i) EXPECT_NEAR(first(i), first(1), 1e-15);
    EXPECT_GT(first(1), 0.0);
  }
}

// A function of the point with the given values at the given points (matched exactly) and
// `elsewhere` at every other point.
RecordingPenalty::Fn ValuesAt(std::vector<std::pair<X, double>> table, double elsewhere) {
  return [table, elsewhere](const X& p) {
    for (const auto& entry : table) {
      if (entry.first.values() == p.values()) return entry.second;
    }
    return elsewhere;
  };
}

// The direction at angle a in the plane of the first two coordinates.
X AtAngle(double a) { return X{std::cos(a), std::sin(a)}; }

// In the step and run tests below every coordinate tolerance spans the whole unit box, so a
// coordinate search has no room to probe: it keeps its start point and step, bounces upwards
// by 2*rebound*step and evaluates the bounced point once. A sweep thus moves each coordinate by
// exactly 2*Omega*step with one evaluation per coordinate, whatever order its draws give.

TEST(PoiskLNTest, StepKeepsOnlyStrictlyBetterPointsAndAimsTheConeFromThem) {
  // From x = (0.25, 0.25) with Omega 0.5 and steps 0.125 the first sweep ends at p = 0.375 in
  // both coordinates, the midpoint of x and p is 0.3125 and its sweep ends at M = 0.4375. Only
  // the values at p and M are set; every other point, the cone and random trials included,
  // is worse than any of them.
  const X x{0.25, 0.25}, p{0.375, 0.375}, mid{0.3125, 0.3125}, M{0.4375, 0.4375};
  const double teta = 0.3;
  const double s = 0.01;
  // Every cone trial draws the random direction (1, 0) (polar pair e1 = 0, e2 = 0.5, the
  // first value handed out is e2's) and U = 0.5, a step of (0.5*1.9 + 0.1)*s. The cone axis
  // lies on the diagonal: towards M (angle pi/4) or away from it (angle -3pi/4); the first
  // trial turns it by Teta towards (1, 0).
  const double pi = std::acos(-1.0);
  const double towards_m = pi / 4 - teta;
  const double away_from_m = -3 * pi / 4 + teta;
  std::vector<int> draws(2 * 2 * 2, 0);  // two sweeps of two exchanges, each (0, 0)
  for (int k = 0; k < 2 * 2 * 2; ++k) draws.insert(draws.end(), {16384, 24576, 16384});

  const struct {
    const char* name;
    double f, fp, fm;  // the value on entry, at p and at M
    X kept;
    double kept_value;
    double first_trial_angle;
  } cases[] = {
      {"midpoint strictly better", 5, 6, 4, M, 4, towards_m},
      {"midpoint equal", 5, 6, 5, x, 5, away_from_m},
      {"midpoint worse", 5, 6, 7, x, 5, away_from_m},
      {"swept point ties, midpoint worse", 5, 5, 7, x, 5, away_from_m},
      {"swept point better, midpoint equal to it", 5, 4, 4, p, 4, away_from_m},
      {"swept point better, midpoint better still", 5, 4, 3, M, 3, towards_m},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSource script(draws);
    ScopedRandomSource scope(&script);
    RecordingPenalty penalty(ValuesAt({{p, c.fp}, {M, c.fm}}, 100));
    CPoiskLN search(2, x, X{0, 0}, X{1, 1}, X{1, 1}, X{0.125, 0.125}, 0, 1, penalty);
    search.Omega = 0.5;
    search.Teta = teta;
    penalty.points.clear();
    X point = x;
    double value = c.f;
    search.Step(point, value, s);

    // Two evaluations per sweep and one at the bare midpoint come before the first trial.
    ASSERT_GE(penalty.points.size(), 6u);
    EXPECT_EQ(penalty.points[1].values(), p.values());
    EXPECT_EQ(penalty.points[2].values(), mid.values());
    EXPECT_EQ(penalty.points[4].values(), M.values());
    EXPECT_EQ(point.values(), c.kept.values());
    EXPECT_EQ(value, c.kept_value);
    const X trial = penalty.points[5] - c.kept;
    EXPECT_NEAR(norm(trial), 1.05 * s, 1e-15);
    const X want = AtAngle(c.first_trial_angle);
    EXPECT_NEAR(trial(0) / norm(trial), want(0), 1e-12);
    EXPECT_NEAR(trial(1) / norm(trial), want(1), 1e-12);
  }
}

// A penalty of one inequality always beyond its scale, over a table of values: it records
// every point it evaluates with the weight in force, so that the weight updates of a run show.
class WeightTrackingPenalty : public PenaltyFunc {
 public:
  explicit WeightTrackingPenalty(RecordingPenalty::Fn fn) : fn_(std::move(fn)) {
    ineq_values = X{0};
    ineq_scales = X{1};
    ineq_weights = X{0.25};
  }
  void Compute(const X& p) override {
    points.push_back(p);
    weights.push_back(ineq_weights(0));
    ineq_values(0) = 2;  // penalised value (1 + 4*weight)*value, and doubled at every update
    value = fn_(p);
  }
  std::vector<X> points;
  std::vector<double> weights;

 private:
  RecordingPenalty::Fn fn_;
};

TEST(PoiskLNTest, ThreeIterationsReevaluateAfterEachWeightUpdate) {
  // Four coordinates from the corner 0 with tolerances 1, steps 2 and Omega 1/32: every sweep
  // of a step from 0 ends at p = 0.125 (all coordinates), which is better than the start, and
  // the direction search then runs from p along the diagonal d = (0.5, 0.5, 0.5, 0.5). With
  // s = |tolerances|/4 = 0.5 it probes t = s first (0.375), better again, and expands by
  // |steps|/4 = 1 to t = 1.5 (0.875), which is worse. Its best move is below the tolerances,
  // so every descent hands back the corner. In the first descent (tolerances x10, s = 5) the
  // line has no room for a probe.
  const int n = 4;
  const X corner(n, 0.0), p(n, 0.125), first_probe(n, 0.375), second_probe(n, 0.875);
  ScriptedSource script({3001, 17777, 9043, 28111, 12345, 20202, 6543});
  ScopedRandomSource scope(&script);
  WeightTrackingPenalty penalty(ValuesAt({{corner, 10}, {p, 9}, {first_probe, 8}}, 1000));
  CPoiskLN search(n, corner, X(n, 0.0), X(n, 1.0), X(n, 1.0), X(n, 2.0), 0, 3, penalty);
  search.Omega = 1.0 / 32;
  search.Run();

  // Each weight update is followed at once by an evaluation of the corner under the new
  // weight, before the next descent makes any other evaluation.
  for (double weight : {0.5, 1.0}) {
    SCOPED_TRACE(weight);
    const auto first = std::find(penalty.weights.begin(), penalty.weights.end(), weight);
    ASSERT_NE(first, penalty.weights.end());
    const std::size_t k = static_cast<std::size_t>(first - penalty.weights.begin());
    ASSERT_GT(k, 0u);
    ASSERT_LT(k + 1, penalty.points.size());
    EXPECT_EQ(penalty.weights[k - 1], weight / 2);
    EXPECT_EQ(penalty.points[k].values(), corner.values());
    EXPECT_NE(penalty.points[k + 1].values(), corner.values());
  }
  EXPECT_EQ(penalty.weights.back(), 1.0);
  // The corner is evaluated by the construction, at the start of the run, after each of the
  // two updates, and once per coordinate by the final sweep: nowhere else.
  EXPECT_EQ(std::count_if(penalty.points.begin(), penalty.points.end(),
                          [&](const X& q) { return q.values() == corner.values(); }),
            2 + 2 + n);

  // One direction search with room to probe per descent after the first: its first probe is
  // followed by the expansion probe one start step further.
  int probes = 0;
  for (std::size_t k = 0; k + 1 < penalty.points.size(); ++k) {
    if (penalty.points[k].values() != first_probe.values()) continue;
    ++probes;
    EXPECT_EQ(penalty.points[k + 1].values(), second_probe.values());
  }
  EXPECT_EQ(probes, 3);

  // The final sweep (no bounce) stays at the corner; its value is under the final weight.
  EXPECT_EQ(search.x.values(), corner.values());
  EXPECT_EQ(search.minimum, 10 * (1 + 4 * 1.0));
}

TEST(PoiskLNTest, ConeSearchStopsAfterNSuccesses) {
  ScopedRandomSource scope(nullptr, &TestSeed);
  SeedFromClock();
  for (int n : {2, 3, 5}) {
    SCOPED_TRACE(n);
    int calls = 0;
    RecordingPenalty penalty([&calls](const X&) { return -1.0 * calls++; });  // always better
    CPoiskLN s(n, X(n, 0.5), X(n, 0.0), X(n, 1.0), X(n, 1e-3), X(n, 0.1), 0, 1, penalty);
    X point(n, 0.5);
    double value = 0.5;
    X d(n, 1.0);
    const int before = penalty.eval_count;
    s.ConeSearch(point, value, d, 0.01);
    EXPECT_EQ(penalty.eval_count - before, n);
    EXPECT_EQ(value, penalty.last_value);
    EXPECT_EQ(point(0), penalty.points.back()(0));
  }
}

TEST(PoiskLNTest, ConeTrialWithoutRoomReversesTheAxisWithoutEvaluating) {
  // From the corner (1, 1) with the axis pointing out of the box, the first trial has no room:
  // the axis is reversed and the next three trials go inwards.
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    g_seed = seed;
    ScopedRandomSource scope(nullptr, &TestSeed);
    SeedFromClock();
    RecordingPenalty penalty([](const X& p) { return 3 - p(0) - p(1); });
    CPoiskLN s(2, X{1, 1}, X{0, 0}, X{1, 1}, X{1e-3, 1e-3}, X{0.1, 0.1}, 0, 1, penalty);
    s.Teta = 0.2;
    penalty.points.clear();
    X point{1, 1};
    double value = 1.0;
    X d{1, 1};
    s.ConeSearch(point, value, d, 0.01);
    EXPECT_EQ(penalty.points.size(), 3u);
    for (const X& p : penalty.points) {
      EXPECT_LT(p(0), 1.0);
      EXPECT_LT(p(1), 1.0);
    }
    EXPECT_EQ(point(0), 1.0);
  }
}

TEST(PoiskLNTest, RandomTrialsOfAStepAreBoundedByTheBox) {
  // At the minimum nothing improves, the sweeps move by their bounce only, and the step ends
  // with n*n random trials of length min(MaxStep, s*(s + U)). With every draw 24576 the
  // random direction is the diagonal and U = 0.75.
  const struct {
    const char* name;
    double centre;
  } cases[] = {{"inside", 0.5}, {"at the corner", 1.0 - 1e-5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSource script({24576});
    ScopedRandomSource scope(&script);
    const X centre{c.centre, c.centre};
    RecordingPenalty penalty(Sphere(centre));
    CPoiskLN s(2, centre, X{0, 0}, X{1, 1}, X{1e-3, 1e-3}, X{0.1, 0.1}, 0, 1, penalty);
    s.Omega = 0.1;
    X point = centre;
    double value = 1.0;
    const double step = norm(s.precision) / 2;
    s.Step(point, value, step);
    EXPECT_EQ(point(0), centre(0));
    EXPECT_EQ(value, 1.0);
    ASSERT_GE(penalty.points.size(), 4u);
    const double diagonal = std::sqrt(0.5);
    const double bound = std::min(s.MaxStep(centre, X{diagonal, diagonal}), step * (step + 0.75));
    for (std::size_t k = penalty.points.size() - 4; k < penalty.points.size(); ++k) {
      const X& p = penalty.points[k];
      EXPECT_NEAR(norm(p - centre), bound, 1e-15);
      EXPECT_LE(p(0), 1.0);
      EXPECT_LE(p(1), 1.0);
    }
  }
}

TEST(PoiskLNTest, OneDimensionIsOneCoordinateSearch) {
  ScriptedSource script({12345});
  ScopedRandomSource scope(&script);
  auto fn = [](const X& p) { return 1 + (p(0) - 0.37) * (p(0) - 0.37); };
  RecordingPenalty penalty(fn);
  CPoiskLN s(1, X{0.9}, X{0.0}, X{1.0}, X{1e-5}, X{0.2}, 0, 3, penalty);
  s.Omega = 0.5;  // not used on this path: no bounce
  s.Run();
  EXPECT_EQ(script.taken(), 0u);
  // The same line search on its own, for the evaluation count and the point.
  RecordingPenalty reference(fn);
  CPoiskLN::kDirectFunc along(reference, 0, X{0.9});
  CLuchL2 line(0.9, 0.0, 1.0, fn(X{0.9}), along, 1e-5, 0.2);
  line.Run();
  EXPECT_EQ(s.x(0), line.xmin);
  EXPECT_EQ(s.minimum, fn(s.x));
  EXPECT_EQ(s.steps(0), line.step);
  // Construction, the start value again, the line search, the final evaluation.
  EXPECT_EQ(penalty.eval_count, 1 + 1 + along.count + 1);
  EXPECT_EQ(penalty.points[1](0), 0.9);
}

TEST(PoiskLNTest, TetaFollowsSigmaFromFiveDimensionsOn) {
  ScopedRandomSource scope(nullptr, &TestSeed);
  const struct {
    int n;
    double sigma;
    double want;
  } cases[] = {
      {2, 0.05, 0.377},
      {3, 0.01, 0.377},
      {4, 0.01, 0.377},
      {5, 0.01, 0.27489072015604693},
      {5, 0.05, 0.482684767257265},
      {6, 0.01, 0.38554081609339474},
      {10, 0.05, 0.8479021530255744},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    RecordingPenalty penalty(Sphere(X(c.n, 0.4)));
    penalty.record = false;
    Search run(penalty, X(c.n, 0.6));
    run.search.Sigma = c.sigma;
    run.search.Run();
    EXPECT_NEAR(run.search.Teta, c.want, 1e-12);
  }
}

struct WeightCase {
  int iterations;
  double factor;  // growth of the weights of restrictions always beyond their limits
};

TEST(PoiskLNTest, WeightsDoubleBetweenDescents) {
  ScopedRandomSource scope(nullptr, &TestSeed);
  for (const WeightCase& c : {WeightCase{0, 1}, WeightCase{1, 1}, WeightCase{2, 2},
                              WeightCase{3, 4}}) {
    SCOPED_TRACE(c.iterations);
    // Inequality 0 is always beyond its scale, inequality 1 penalised but within it, the
    // equality always beyond its tolerance.
    RecordingPenalty penalty(Sphere(X{0.3, 0.6}), [](const X&, X& ineq, X& eq) {
      ineq(0) = 1.0;
      ineq(1) = 0.25;
      eq(0) = -2.0;
    });
    penalty.record = false;
    penalty.ineq_values = X{0, 0};
    penalty.ineq_scales = X{0.5, 0.5};
    penalty.ineq_weights = X{1.5, 1.5};
    penalty.eq_values = X{0};
    penalty.eq_tolerances = X{1.0};
    penalty.eq_weights = X{0.5};
    Search run(penalty, X{0.9, 0.1}, c.iterations);
    run.search.Run();
    EXPECT_EQ(penalty.ineq_weights(0), 1.5 * c.factor);
    EXPECT_EQ(penalty.ineq_weights(1), 1.5);
    EXPECT_EQ(penalty.eq_weights(0), 0.5 * c.factor);
    // The minimum is the penalised value under the final weights.
    const double p = 1.5 * c.factor * 4 + 1.5 * 0.25 * 0.25 / 0.25;
    EXPECT_DOUBLE_EQ(run.search.minimum, (1 + p) * penalty.value + 0.5 * c.factor * 1.5 * 1.5);
  }
}

struct BoxProblem {
  const char* name;
  RecordingPenalty::Fn fn;
  X lower, upper, start;
};

TEST(PoiskLNTest, EveryEvaluationStaysInsideTheBox) {
  const BoxProblem problems[] = {
      {"minimum beyond a corner", Sphere(X{1.2, -0.4}), X{0, 0}, X{1, 1}, X{0.5, 0.5}},
      {"wide and narrow box", Sphere(X{-5, 10.2, 0.49}), X{-2, 10, 0}, X{3, 11, 0.5},
       X{2.5, 10.9, 0.1}},
      {"start on the bounds", testing::Rosenbrock(), X{0, 0}, X{1, 1}, X{1, 0}},
      {"five dimensions against the bounds", Sphere(X{2, 2, -1, -1, 0.5}), X(5, 0.0), X(5, 1.0),
       X(5, 0.5)},
  };
  for (const BoxProblem& p : problems) {
    for (std::uint32_t seed : {11u, 12u, 13u}) {
      SCOPED_TRACE(std::string(p.name) + " seed " + std::to_string(seed));
      g_seed = seed;
      ScopedRandomSource scope(nullptr, &TestSeed);
      RecordingPenalty penalty(p.fn);
      const int n = static_cast<int>(p.start.size());
      CPoiskLN s(n, p.start, p.lower, p.upper, X(n, 1e-3), X(n, 1.0), 0.1, 2, penalty);
      s.Omega = 0.2;
      s.Run();
      ASSERT_GT(penalty.points.size(), 10u);
      for (const X& q : penalty.points) {
        for (int i = 0; i < n; ++i) {
          ASSERT_GE(q(i), p.lower(i));
          ASSERT_LE(q(i), p.upper(i));
        }
      }
      EXPECT_DOUBLE_EQ(s.minimum, p.fn(s.x));
    }
  }
}

TEST(PoiskLNTest, ConvergesOnBoundedQuadratics) {
  const struct {
    const char* name;
    X centre;  // the minimiser within the unit box
    X target;  // clipped where the centre lies outside
  } problems[] = {
      {"n = 2", {0.3, 0.8}, {0.3, 0.8}},
      {"n = 5", {0.1, 0.3, 0.5, 0.7, 0.9}, {0.1, 0.3, 0.5, 0.7, 0.9}},
      {"n = 10", {0.05, 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.75, 0.85, 0.95},
       {0.05, 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.75, 0.85, 0.95}},
      {"bound active", {1.2, 0.4}, {1.0, 0.4}},
  };
  for (const auto& p : problems) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE(std::string(p.name) + " seed " + std::to_string(seed));
      g_seed = seed;
      ScopedRandomSource scope(nullptr, &TestSeed);
      RecordingPenalty penalty(Sphere(p.centre));
      penalty.record = false;
      const int n = static_cast<int>(p.centre.size());
      Search run(penalty, X(n, 0.5));
      run.search.Run();
      EXPECT_LT(MaxAbsDifference(run.search.x, p.target), 2e-3);
      EXPECT_LE(run.search.minimum, run.search.f0);
    }
  }
}

TEST(PoiskLNTest, DescendsRosenbrocksValley) {
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    g_seed = seed;
    ScopedRandomSource scope(nullptr, &TestSeed);
    RecordingPenalty penalty(testing::Rosenbrock());
    penalty.record = false;
    Search run(penalty, X{0.1, 0.1}, 3);
    run.search.Run();
    // From a start value above 1000, down into the valley bottom near x = 0.75.
    EXPECT_GT(run.search.f0, 1000);
    EXPECT_LT(run.search.minimum, 1.05);
    EXPECT_LT(MaxAbsDifference(run.search.x, X{0.75, 0.75}), 0.1);
  }
}

TEST(PoiskLNTest, SameSeedSameSearch) {
  auto trace = [](std::uint32_t seed) {
    g_seed = seed;
    ScopedRandomSource scope(nullptr, &TestSeed);
    RecordingPenalty penalty(Sphere(X{0.2, 0.7, 0.4}));
    Search run(penalty, X{0.9, 0.1, 0.5});
    run.search.Run();
    return penalty.points;
  };
  const std::vector<X> first = trace(7);
  const std::vector<X> again = trace(7);
  const std::vector<X> other = trace(8);
  ASSERT_EQ(first.size(), again.size());
  for (std::size_t k = 0; k < first.size(); ++k) EXPECT_EQ(first[k].values(), again[k].values());
  bool differs = first.size() != other.size();
  for (std::size_t k = 0; !differs && k < first.size(); ++k) {
    differs = first[k].values() != other[k].values();
  }
  EXPECT_TRUE(differs);
}

TEST(PoiskLNTest, DescendKeepsThePointAtTheStartOfTheLastPass) {
  // With tolerances wider than the box no pass can move a coordinate by its tolerance, so the
  // first pass is the last: whatever it found, Descend hands back the point it started from.
  ScopedRandomSource scope(nullptr, &TestSeed);
  SeedFromClock();
  RecordingPenalty penalty(Sphere(X{1.0, 1.0}));
  CPoiskLN s(2, X{0.5, 0.5}, X{0, 0}, X{1, 1}, X{10, 10}, X{0.1, 0.1}, 0, 1, penalty);
  X point{0.5, 0.5};
  double value = penalty(point);
  const double start_value = value;
  penalty.points.clear();
  s.Descend(point, value);
  EXPECT_EQ(point.values(), (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(value, start_value);
  double best_seen = start_value;
  for (const X& p : penalty.points) best_seen = std::min(best_seen, Sphere(X{1.0, 1.0})(p));
  EXPECT_LT(best_seen, start_value);

  // With the usual tolerances the passes go on while they move, and the pair handed back is
  // a point with its own value.
  s.precision = X{1e-3, 1e-3};
  s.Descend(point, value);
  EXPECT_LT(value, start_value);
  EXPECT_EQ(value, Sphere(X{1.0, 1.0})(point));
  EXPECT_LT(MaxAbsDifference(point, X{1.0, 1.0}), 2e-3);
}

TEST(PoiskLNTest, RunStartsWithASecondEvaluationOfTheStartPoint) {
  ScopedRandomSource scope(nullptr, &TestSeed);
  RecordingPenalty penalty(Sphere(X{0.2, 0.7}));
  Search run(penalty, X{0.9, 0.1});
  run.search.Run();
  ASSERT_GE(penalty.points.size(), 2u);
  EXPECT_EQ(penalty.points[0].values(), (std::vector<double>{0.9, 0.1}));
  EXPECT_EQ(penalty.points[1].values(), (std::vector<double>{0.9, 0.1}));
  // The search moves the coordinate step lengths; the start point and value stay.
  EXPECT_NE(run.search.steps(0), 1.0);
  EXPECT_EQ(run.search.x0(0), 0.9);
  // precision was multiplied by 10 and back by 0.1.
  EXPECT_NEAR(run.search.precision(0), 1e-3, 1e-18);
}

}  // namespace
}  // namespace MinLib
