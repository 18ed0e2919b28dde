#include "luch_l2.h"

#include <cmath>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "test_problems.h"

namespace MinLib {
namespace {

using testing::RecordingLine;

double Parabola(double t) { return (t - 0.3) * (t - 0.3); }

TEST(LuchL2Test, BracketsByExpandingStepsThenPolishes) {
  RecordingLine line(Parabola);
  CLuchL2 search(0.0, 0.0, 1.0, 0.09, line, 1e-6, 0.1);
  search.Run();
  ASSERT_GE(line.probes.size(), 4u);
  // A probe one tolerance above the start, then steps of 0.1, 0.15 and 0.225 until f rises.
  EXPECT_DOUBLE_EQ(line.probes[0], 1e-6);
  EXPECT_DOUBLE_EQ(line.probes[1], 0.100001);
  EXPECT_DOUBLE_EQ(line.probes[2], 0.250001);
  EXPECT_DOUBLE_EQ(line.probes[3], 0.475001);
  // Brent works inside the bracket [0.100001, 0.475001], from 0.250001.
  for (std::size_t i = 4; i < line.probes.size(); ++i) {
    EXPECT_GT(line.probes[i], 0.100001);
    EXPECT_LT(line.probes[i], 0.475001);
    EXPECT_NE(line.probes[i], 0.250001);
  }
  EXPECT_NEAR(search.xmin, 0.3, 2e-6);
  EXPECT_DOUBLE_EQ(search.fmin, Parabola(search.xmin));
  EXPECT_NEAR(search.step, 0.049999, 2e-6);
  EXPECT_EQ(line.probes.size(), 9u);
}

struct LineCase {
  const char* name;
  double (*fn)(double);
  double a, b, start, tol, step;
  double want;
};

double Valley(double t) { return (t - 0.05) * (t - 0.05); }
double Rising(double t) { return t; }
double Falling(double t) { return -t; }
double Wave(double t) { return std::sin(3 * t); }

TEST(LuchL2Test, FindsTheMinimumOfLineProblems) {
  const LineCase cases[] = {
      {"downwards from the middle", Valley, 0, 1, 0.5, 1e-6, 0.1, 0.05},
      {"minimum at the lower end", Rising, -1, 2, 0.5, 1e-6, 0.1, -1},
      {"minimum at the upper end", Falling, -1, 2, 0.5, 1e-6, 0.1, 2},
      {"interval given reversed", Falling, 2, -1, 0.5, 1e-6, 0.1, 2},
      {"start at the upper end", Valley, 0, 1, 1, 1e-6, 0.01, 0.05},
      {"large step", Valley, 0, 1, 0.9, 1e-6, 5, 0.05},
      {"tiny step", Valley, 0, 1, 0.9, 1e-6, 1e-12, 0.05},
      {"nearest of two minima", Wave, 0, 3, 1.2, 1e-7, 0.2, std::acos(-1.0) / 2},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLine line(c.fn);
    CLuchL2 search(c.start, c.a, c.b, c.fn(c.start), line, c.tol, c.step);
    search.Run();
    EXPECT_NEAR(search.xmin, c.want, 4 * c.tol);
    EXPECT_DOUBLE_EQ(search.fmin, c.fn(search.xmin));
    EXPECT_GE(search.step, c.tol);
    for (double t : line.probes) {
      EXPECT_GE(t, std::fmin(c.a, c.b));
      EXPECT_LE(t, std::fmax(c.a, c.b));
    }
  }
}

TEST(LuchL2Test, AnEndThatStopsTheExpansionIsNotEvaluated) {
  // The expansion from 0.5 reaches 1 (0.6, 0.75, 0.975, then 1.3375 past the end).
  RecordingLine line(Falling);
  CLuchL2 search(0.5, 0.0, 1.0, -0.5, line, 1e-6, 0.1);
  search.Run();
  for (double t : line.probes) EXPECT_LT(t, 1.0);
  EXPECT_NEAR(search.xmin, 1.0, 4e-6);
  // The first expansion step may itself leave the interval: clamped, still not evaluated.
  RecordingLine first(Falling);
  CLuchL2 jump(0.5, 0.0, 1.0, -0.5, first, 1e-6, 10);
  jump.Run();
  for (double t : first.probes) EXPECT_LT(t, 1.0);
  EXPECT_NEAR(jump.xmin, 1.0, 4e-6);
}

TEST(LuchL2Test, TiesSearchUpwards) {
  RecordingLine line([](double) { return 1.0; });
  CLuchL2 search(0.5, 0.0, 1.0, 1.0, line, 1e-4, 0.1);
  search.Run();
  ASSERT_GE(line.probes.size(), 2u);
  EXPECT_DOUBLE_EQ(line.probes[0], 0.5001);
  EXPECT_DOUBLE_EQ(line.probes[1], 0.6001);
  for (double t : line.probes) EXPECT_GE(t, 0.5);
}

TEST(LuchL2Test, NearTheUpperEndTheProbeGoesBelow) {
  RecordingLine line(Valley);
  CLuchL2 search(1.0 - 1e-7, 0.0, 1.0, Valley(1.0 - 1e-7), line, 1e-6, 0.1);
  search.Run();
  ASSERT_FALSE(line.probes.empty());
  EXPECT_DOUBLE_EQ(line.probes[0], 1.0 - 1e-7 - 1e-6);
  EXPECT_NEAR(search.xmin, 0.05, 4e-6);
}

TEST(LuchL2Test, IntervalTooSmallMakesNoEvaluation) {
  const struct {
    double a, b, start, step;
  } cases[] = {
      {0.3, 0.3, 0.3, 1e-9},      // width 0: the step stays, even below the tolerance
      {0.3, 0.3, 0.3, 0.5},
      {0.3, 0.3000015, 0.3000005, 0.2},  // no room for a probe of one tolerance either side
  };
  for (const auto& c : cases) {
    RecordingLine line(Parabola);
    CLuchL2 search(c.start, c.a, c.b, 42.0, line, 1e-6, c.step);
    search.Run();
    EXPECT_TRUE(line.probes.empty());
    EXPECT_EQ(search.xmin, c.start);
    EXPECT_EQ(search.fmin, 42.0);
    EXPECT_EQ(search.step, c.step);
  }
}

TEST(LuchL2Test, StartOutsideTheIntervalWritesAlertAndGoesOn) {
  const struct {
    double start;
    const char* output;
    double first_probe;
  } cases[] = {
      // Above the interval the probe goes below the start; the bracket then reaches back
      // into the interval only as far as its end.
      {1.5, "Alert", 1.5 - 1e-6},
      {-0.25, "Alert", -0.25 + 1e-6},
      {1.0, "", 1.0 - 1e-6},
      {0.0, "", 1e-6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    RecordingLine line(Parabola);
    CLuchL2 search(c.start, 0.0, 1.0, Parabola(c.start), line, 1e-6, 0.1);
    ::testing::internal::CaptureStdout();
    search.Run();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output);
    ASSERT_FALSE(line.probes.empty());
    EXPECT_DOUBLE_EQ(line.probes[0], c.first_probe);
    EXPECT_LT(search.fmin, Parabola(c.start));
    EXPECT_DOUBLE_EQ(search.fmin, Parabola(search.xmin));
  }
  // Once per run.
  RecordingLine line(Parabola);
  ::testing::internal::CaptureStdout();
  for (int i = 0; i < 2; ++i) {
    CLuchL2 search(2.0, 0.0, 1.0, Parabola(2.0), line, 1e-6, 0.1);
    search.Run();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "AlertAlert");

  // The program may route the word to its own console stream.
  std::ostringstream console;
  SetAlertOutput(&console);
  ::testing::internal::CaptureStdout();
  CLuchL2 routed(-1.0, 0.0, 1.0, Parabola(-1.0), line, 1e-6, 0.1);
  routed.Run();
  SetAlertOutput(nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(console.str(), "Alert");
}

TEST(LuchL2Test, ReturnedStepIsNeverBelowTheTolerance) {
  // Started at the minimum the search ends where it began; the step is the tolerance.
  RecordingLine line(Parabola);
  CLuchL2 search(0.3, 0.0, 1.0, 0.0, line, 1e-5, 0.1);
  search.Run();
  EXPECT_EQ(search.xmin, 0.3);
  EXPECT_EQ(search.step, 1e-5);
  // And a repeated search in the same place starts from at least that.
  for (int i = 0; i < 5; ++i) {
    CLuchL2 again(search.xmin, 0.0, 1.0, search.fmin, line, 1e-5, search.step);
    again.Run();
    EXPECT_GE(again.step, 1e-5);
    search.xmin = again.xmin;
    search.fmin = again.fmin;
    search.step = again.step;
  }
}

}  // namespace
}  // namespace MinLib
