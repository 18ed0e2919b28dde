/*
 * Tests the minimiser base through JumpTo, a subclass whose Run moves straight to a target point.
 * Construction must evaluate the functional exactly once, at the start point. Run must change only
 * x and minimum, leaving x0 and f0. Deleting through a base pointer must reach the subclass
 * destructor.
 */
#include "minimization_alg.h"

#include <gtest/gtest.h>

#include "test_problems.h"

namespace MinLib {
namespace {

// A minimiser that moves to a fixed point; it reports its own destruction.
class JumpTo : public unconstrained_minimization_alg {
 public:
  JumpTo(const X& x0, const X& lower, const X& upper, functional& f, X target, bool* destroyed)
      : unconstrained_minimization_alg(static_cast<int>(x0.size()), x0, lower, upper, f),
        target_(std::move(target)),
        destroyed_(destroyed) {}
  // Writes through destroyed_, so the bool it points to must outlive the object; both tests keep
  // it on the stack above the object.
  ~JumpTo() override { *destroyed_ = true; }
  void Run() override {
    x = target_;
    minimum = f(x);
  }

 private:
  X target_;
  bool* destroyed_;
};

TEST(MinimizationAlgTest, ConstructionEvaluatesTheStartPointOnce) {
  testing::RecordingPenalty penalty(testing::Sphere(X{0.5, 0.5}));
  bool destroyed = false;
  JumpTo alg(X{0.0, 1.0}, X{0.0, 0.0}, X{1.0, 1.0}, penalty, X{0.5, 0.5}, &destroyed);
  EXPECT_EQ(penalty.eval_count, 1);
  ASSERT_EQ(penalty.points.size(), 1u);
  // A recorded coordinate of 1.0 shows the single evaluation was made at x0 and not at the target.
  EXPECT_EQ(penalty.points[0](1), 1.0);
  EXPECT_EQ(alg.n, 2);
  EXPECT_EQ(alg.f0, 1.5);
  EXPECT_EQ(alg.minimum, 1.5);
  EXPECT_EQ(alg.x(0), 0.0);
  EXPECT_EQ(alg.x(1), 1.0);
  EXPECT_EQ(alg.upper(1), 1.0);

  alg.Run();
  // The start point and its value stay; x and minimum carry the result.
  EXPECT_EQ(alg.x0(1), 1.0);
  EXPECT_EQ(alg.f0, 1.5);
  EXPECT_EQ(alg.x(1), 0.5);
  EXPECT_EQ(alg.minimum, 1.0);
}

// Passes because the base declares a virtual destructor, so deleting through
// unconstrained_minimization_alg* runs ~JumpTo, which sets the flag.
TEST(MinimizationAlgTest, DestroyedThroughTheBase) {
  testing::RecordingPenalty penalty(testing::Sphere(X{0.0}));
  bool destroyed = false;
  unconstrained_minimization_alg* alg =
      new JumpTo(X{1.0}, X{0.0}, X{1.0}, penalty, X{0.0}, &destroyed);
  delete alg;
  EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace MinLib
