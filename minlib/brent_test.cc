#include "brent.h"

#include <cmath>
#include <iterator>

#include <gtest/gtest.h>

#include "test_problems.h"

namespace MinLib {
namespace {

using testing::RecordingLine;

struct LineProblem {
  const char* name;
  double (*fn)(double);
  double a, b, start, tol;
  double want;      // the minimiser
  int max_evals;    // evaluations allowed
};

double Parabola(double t) { return (t - 0.3) * (t - 0.3); }
double Cosine(double t) { return std::cos(t); }
double Kink(double t) { return std::fabs(t - 0.7); }
double FlatBottom(double t) { return t * t * t * t - 1; }
double AtUpperEnd(double t) { return (t - 1) * (t - 1); }
double AtLowerEnd(double t) { return t; }

TEST(BrentTest, FindsTheMinimumWithinTheTolerance) {
  const double pi = std::acos(-1.0);
  const LineProblem problems[] = {
      {"parabola", Parabola, 0, 1, 0.5, 1e-6, 0.3, 10},
      {"parabola, coarse", Parabola, 0, 1, 0.5, 1e-3, 0.3, 10},
      {"cosine", Cosine, 0, 2 * pi, 2, 1e-6, pi, 15},
      {"kink", Kink, 0, 1, 0.5, 1e-6, 0.7, 40},
      {"kink, interval given reversed", Kink, 1, 0, 0.5, 1e-6, 0.7, 40},
      // The flat bottom of t^4 only fixes the point to about tol^(1/4) of the value's precision.
      {"flat bottom", FlatBottom, -3, 3, 1, 1e-6, 0, 40},
      {"minimum at the upper end", AtUpperEnd, 0, 1, 0.5, 1e-6, 1, 40},
      {"minimum at the lower end", AtLowerEnd, -2, 5, 4, 1e-4, -2, 40},
  };
  for (const LineProblem& p : problems) {
    SCOPED_TRACE(p.name);
    RecordingLine line(p.fn);
    CBrent brent(p.start, p.a, p.b, p.fn(p.start), line, p.tol);
    EXPECT_LE(brent.a, brent.b);
    brent.Run();
    const double slack = (p.fn == FlatBottom) ? 0.05 : 4 * p.tol;
    EXPECT_NEAR(brent.xmin, p.want, slack);
    EXPECT_DOUBLE_EQ(brent.fmin, p.fn(brent.xmin));
    EXPECT_LE(static_cast<int>(line.probes.size()), p.max_evals);
    for (double t : line.probes) {
      EXPECT_GE(t, std::fmin(p.a, p.b));
      EXPECT_LE(t, std::fmax(p.a, p.b));
    }
  }
}

TEST(BrentTest, StartValueIsTakenFromTheCaller) {
  // The caller claims the start is already better than anything else: Brent keeps it.
  RecordingLine line(Parabola);
  CBrent brent(0.5, 0, 1, -10.0, line, 1e-6);
  brent.Run();
  EXPECT_EQ(brent.xmin, 0.5);
  EXPECT_EQ(brent.fmin, -10.0);
  for (double t : line.probes) EXPECT_NE(t, 0.5);
}

TEST(BrentTest, FirstStepIsAGoldenSectionIntoTheLargerPart) {
  RecordingLine line(Parabola);
  CBrent brent(0.2, 0, 1, Parabola(0.2), line, 1e-6);
  brent.Run();
  ASSERT_FALSE(line.probes.empty());
  // Start below the middle: the step goes up by 0.381966011250106 of the distance to the end.
  EXPECT_DOUBLE_EQ(line.probes[0], 0.2 + 0.8 * 0.381966011250106);
}

TEST(BrentTest, TiesMoveTheBestPoint) {
  RecordingLine line([](double) { return 2.0; });
  CBrent brent(0.5, 0, 1, 2.0, line, 1e-3);
  brent.Run();
  EXPECT_EQ(brent.fmin, 2.0);
  // Every probe ties, so every probe becomes the best point and the bracket closes in below.
  ASSERT_FALSE(line.probes.empty());
  EXPECT_EQ(brent.xmin, line.probes.back());
  EXPECT_LT(brent.xmin, 0.5);
}

// A quadratic well about 0.62 whose flat shoulders, at 1, begin 0.15 away on either side.
double ShoulderedWell(double t) { return std::fmin(1.0, (t - 0.62) * (t - 0.62) / 0.0225); }

TEST(BrentTest, TieWithThePreviousSecondBestReplacesIt) {
  // From 0.5 (value 0.64) on [0, 1] with tol 0.01, three golden steps: 0.309017 on the left
  // shoulder; 0.690983 in the well, the new best (w = 0.5, v = 0.309017); 0.809017 on the right
  // shoulder, worse than x and w, and tied with v's value 1. The tie takes v = 0.809017, so the
  // parabola through 0.690983, 0.5 and 0.809017 is accepted and lands at 0.633946; then x, w and
  // v all lie in the well and the next parabola is the well's own vertex 0.62, whose step ends
  // within 2 tol of the bracket's upper end (0.633946) and so moves by tol towards the middle.
  // Had the tie kept v = 0.309017, that parabola would be refused and a golden step go to
  // 0.618034 instead.
  RecordingLine line(ShoulderedWell);
  CBrent brent(0.5, 0, 1, ShoulderedWell(0.5), line, 0.01);
  brent.Run();
  const double expected[] = {0.309017, 0.690983, 0.809017, 0.633946, 0.62, 0.61};
  ASSERT_EQ(line.probes.size(), std::size(expected));
  for (size_t i = 0; i < line.probes.size(); ++i) {
    EXPECT_NEAR(line.probes[i], expected[i], 1e-6) << "probe " << i + 1;
  }
  // The vertex of a parabola through three points of a parabola is exact.
  EXPECT_NEAR(brent.xmin, 0.62, 1e-12);
  EXPECT_LE(brent.fmin, 1e-20);
}

TEST(BrentTest, ZeroWidthIntervalMakesNoEvaluation) {
  RecordingLine line(Parabola);
  CBrent brent(0.6, 0.6, 0.6, 7.0, line, 1e-6);
  brent.Run();
  EXPECT_TRUE(line.probes.empty());
  EXPECT_EQ(brent.xmin, 0.6);
  EXPECT_EQ(brent.fmin, 7.0);
}

TEST(BrentTest, StopsSilentlyAfterAHundredEvaluations) {
  // A step function: every probe below 0.7 ties with the start, and ties move the best point,
  // so over a huge interval the bracket shrinks by golden sections only and the evaluation cap
  // ends the search long before the tolerance is reached.
  auto step = [](double t) { return t > 0.7 ? 0.0 : 1.0; };
  RecordingLine line(step);
  CBrent brent(0.5, -1e15, 1e15, 1.0, line, 1e-9);
  ::testing::internal::CaptureStdout();
  brent.Run();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(line.probes.size(), 100u);
  EXPECT_EQ(brent.xmin, line.probes.back());
  EXPECT_EQ(brent.fmin, step(brent.xmin));
}

TEST(BrentTest, BrentCanBeCalledWithAnotherInterval) {
  RecordingLine line(Parabola);
  CBrent brent(0.45, 0, 1, Parabola(0.45), line, 1e-6);
  // Confined to [0.4, 0.9] the minimum is at the lower end.
  const double fmin = brent.Brent(0.9, 0.4, 1e-6);
  EXPECT_NEAR(brent.xmin, 0.4, 4e-6);
  EXPECT_DOUBLE_EQ(fmin, Parabola(brent.xmin));
  for (double t : line.probes) EXPECT_GE(t, 0.4);
}

}  // namespace
}  // namespace MinLib
