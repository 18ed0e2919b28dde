#include "random_source.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <set>

#include <gtest/gtest.h>

namespace MinLib {
namespace {

std::uint32_t Seed42() { return 42; }
std::uint32_t Seed43() { return 43; }

TEST(RandomSourceTest, ShippedGeneratorGivesFifteenBitsAndRepeatsPerSeed) {
  Lcg15Source a(7), b(7), c(8);
  std::set<int> seen;
  bool differs = false;
  for (int i = 0; i < 5000; ++i) {
    const int va = a.Next15();
    ASSERT_GE(va, 0);
    ASSERT_LE(va, 32767);
    EXPECT_EQ(va, b.Next15());
    differs = differs || va != c.Next15();
    seen.insert(va);
  }
  EXPECT_TRUE(differs);
  // A uniform generator covers most of its range within a few thousand draws.
  EXPECT_GT(seen.size(), 4000u);
  a.Seed(7);
  b.Seed(7);
  EXPECT_EQ(a.Next15(), b.Next15());
  // Seeded with 1, the generator gives the sequence of the ISO C sample generator.
  Lcg15Source one(1);
  std::vector<int> first;
  for (int i = 0; i < 5; ++i) first.push_back(one.Next15());
  EXPECT_EQ(first, (std::vector<int>{16838, 5758, 10113, 17515, 31051}));
}

TEST(RandomSourceTest, UniformDrawIsTheIntegerOver32768) {
  ScriptedSource script({0, 1, 16384, 32767});
  ScopedRandomSource scope(&script);
  EXPECT_EQ(UniformDraw(), 0.0);
  EXPECT_EQ(UniformDraw(), 1.0 / 32768);
  EXPECT_EQ(UniformDraw(), 0.5);
  EXPECT_EQ(UniformDraw(), 32767.0 / 32768);
  EXPECT_EQ(script.taken(), 4u);
  // The script starts again after its last draw.
  EXPECT_EQ(UniformDraw(), 0.0);
}

// The shipped generator's draws cover [0, 1) to its top without reaching 1: a search never
// steps a full length or indexes one past the end with int(U * n).
TEST(RandomSourceTest, ShippedDrawsStayBelowOneAndReachTheTop) {
  Lcg15Source shipped(1);
  ScopedRandomSource scope(&shipped);
  double lowest = 1.0, highest = 0.0;
  for (int i = 0; i < 400000; ++i) {
    const double u = UniformDraw();
    lowest = std::min(lowest, u);
    highest = std::max(highest, u);
    ASSERT_LT(static_cast<int>(u * 3), 3) << u;
  }
  EXPECT_EQ(lowest, 0.0);
  EXPECT_EQ(highest, 32767.0 / 32768);
}

TEST(RandomSourceTest, SeedClockSeedsTheSource) {
  Lcg15Source expected(42);
  {
    ScopedRandomSource scope(nullptr, &Seed42);
    SeedFromClock();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CurrentRandomSource().Next15(), expected.Next15());
    SetSeedClock(&Seed43);
    SeedFromClock();
    Lcg15Source other(43);
    EXPECT_EQ(CurrentRandomSource().Next15(), other.Next15());
  }
  // Outside the scope the seed is the current time in seconds again: one of the seconds the
  // seeding took, however many seconds a busy machine let pass meanwhile.
  const std::time_t before = std::time(nullptr);
  SeedFromClock();
  const std::time_t after = std::time(nullptr);
  const int draw = CurrentRandomSource().Next15();
  bool seeded_by_a_second_of_the_call = false;
  for (std::time_t second = before; second <= after; ++second)
    seeded_by_a_second_of_the_call |= draw == Lcg15Source(static_cast<std::uint32_t>(second)).Next15();
  EXPECT_TRUE(seeded_by_a_second_of_the_call);
}

TEST(RandomSourceTest, GaussDrawsAPairAndReturnsTheSecondFirst) {
  // e1 = 2*24576/32768 - 1 = 0.5, e2 = 2*12288/32768 - 1 = -0.25, w = 0.3125.
  ScriptedSource script({24576, 12288});
  ScopedRandomSource scope(&script);
  const double g = std::sqrt(-2 * std::log(0.3125) / 0.3125);
  EXPECT_DOUBLE_EQ(GaussRandom(), -0.25 * g);
  EXPECT_EQ(script.taken(), 2u);
  EXPECT_DOUBLE_EQ(GaussRandom(), 0.5 * g);
  EXPECT_EQ(script.taken(), 2u);  // the second value came from the cache
  GaussRandom();
  EXPECT_EQ(script.taken(), 4u);
}

TEST(RandomSourceTest, GaussRejectsPairsOutsideTheUnitDiscAndTheCentre) {
  // (0, 0) gives w = 2, (16384, 16384) gives w = 0, (0, 16384) gives w = 1 (accepted, g = 0).
  ScriptedSource script({0, 0, 16384, 16384, 0, 16384});
  ScopedRandomSource scope(&script);
  EXPECT_EQ(GaussRandom(), 0.0);
  EXPECT_EQ(script.taken(), 6u);
}

TEST(RandomSourceTest, GaussCacheSurvivesReseeding) {
  ScriptedSource script({24576, 12288});
  ScopedRandomSource scope(&script);
  GaussRandom();
  SeedFromClock();
  const double g = std::sqrt(-2 * std::log(0.3125) / 0.3125);
  EXPECT_DOUBLE_EQ(GaussRandom(), 0.5 * g);
  EXPECT_EQ(script.taken(), 2u);
  ResetGaussCache();
  EXPECT_DOUBLE_EQ(GaussRandom(), -0.25 * g);
  EXPECT_EQ(script.taken(), 4u);
}

TEST(RandomSourceTest, GaussValuesLookStandardNormal) {
  ScopedRandomSource scope(nullptr, &Seed42);
  SeedFromClock();
  const int count = 20000;
  double sum = 0, squares = 0;
  for (int i = 0; i < count; ++i) {
    const double v = GaussRandom();
    sum += v;
    squares += v * v;
  }
  EXPECT_NEAR(sum / count, 0.0, 0.05);
  EXPECT_NEAR(squares / count, 1.0, 0.05);
}

TEST(RandomSourceTest, EmptyScriptStops) {
  ScriptedSource script({});
  EXPECT_DEATH(script.Next15(), "no draws");
}

}  // namespace
}  // namespace MinLib
