#include "vector.h"

#include <cmath>

#include <gtest/gtest.h>

namespace MinLib {
namespace {

TEST(VectorTest, ElementAccessIsChecked) {
  X a{1.0, 2.0};
  a(1) = 5.0;
  a[0] = 4.0;
  EXPECT_EQ(a(0), 4.0);
  EXPECT_EQ(a[1], 5.0);
  EXPECT_DEATH(a(2) = 1.0, "out of range");
  const X& c = a;
  EXPECT_DEATH((void)c[7], "out of range");
  X empty;
  EXPECT_DEATH((void)empty(0), "out of range");
}

TEST(VectorTest, CopiesAreIndependent) {
  X a{1.0, 2.0, 3.0};
  X b = a;
  b(0) = 9.0;
  EXPECT_EQ(a(0), 1.0);
  a.push_back(4.0);
  EXPECT_EQ(a.size(), 4u);
  EXPECT_EQ(b.size(), 3u);
}

TEST(VectorTest, DotAccumulatesInIndexOrder) {
  // 1 + 1e16 rounds back to 1e16, so summing from index 0 loses the 1; any other order keeps it.
  X a{1.0, 1e16, -1e16};
  X ones{1.0, 1.0, 1.0};
  EXPECT_EQ(dot(a, ones), 0.0);
  EXPECT_EQ(dot(X{1, 2, 3}, X{4, 5, 6}), 32.0);
  // Only the elements of the first operand count; the second may be longer.
  EXPECT_EQ(dot(X{2}, X{3, 100}), 6.0);
  EXPECT_DEATH(dot(X{1, 2}, X{1}), "out of range");
}

TEST(VectorTest, Algebra) {
  const X a{1.0, -2.0, 0.5};
  const X b{0.25, 4.0, -1.0, 7.0};
  struct Case {
    const char* name;
    X got;
    X want;
  } cases[] = {
      {"a+b", a + b, X{1.25, 2.0, -0.5}},
      {"a-b", a - b, X{0.75, -6.0, 1.5}},
      {"-a", -a, X{-1.0, 2.0, -0.5}},
      {"a*t", a * 2.0, X{2.0, -4.0, 1.0}},
      {"t*a", -0.5 * a, X{-0.5, 1.0, -0.25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.got.size(), c.want.size());
    for (std::size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(c.got(i), c.want(i)) << i;
  }
  EXPECT_DEATH(X({1, 2, 3}) + X({1, 2}), "out of range");
}

TEST(VectorTest, Normalize) {
  struct Case {
    X in;
    double norm;
    X out;
  } cases[] = {
      {X{3.0, 4.0}, 5.0, X{0.6, 0.8}},
      {X{0.0, 0.0, 0.0}, 0.0, X{0.0, 0.0, 0.0}},
      {X{}, 0.0, X{}},
      // Below 1e-15 the vector is left as it is.
      {X{5e-16, 0.0}, 0.0, X{5e-16, 0.0}},
      {X{-2.0}, 2.0, X{-1.0}},
  };
  for (Case& c : cases) {
    X v = c.in;
    EXPECT_DOUBLE_EQ(normalize(v), c.norm);
    ASSERT_EQ(v.size(), c.out.size());
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_DOUBLE_EQ(v(i), c.out(i));
  }
  // A length of exactly 1e-15 is normalised.
  X tiny{1e-15};
  EXPECT_EQ(normalize(tiny), 1e-15);
  EXPECT_DOUBLE_EQ(tiny(0), 1.0);
  EXPECT_DOUBLE_EQ(norm(X{1.0, 2.0, 2.0}), 3.0);
}

}  // namespace
}  // namespace MinLib
