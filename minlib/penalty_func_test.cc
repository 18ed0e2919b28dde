/*
 * Checks PenaltyFunc's arithmetic through FixedPenalty, whose Compute ignores the point and hands
 * out prepared restriction values and value, so each case fixes g, h and the unpenalised value
 * directly. The cases cover the multiplied inequality factor, the added equality term, the
 * counting of evaluations, the base Compute zeroing its lists, weight doubling only past the
 * limit, IEEE results for a zero scale, and a process death when the lists differ in length.
 */
#include "penalty_func.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace MinLib {
namespace {

// A penalty function whose Compute hands out prepared restriction values and value.
class FixedPenalty : public PenaltyFunc {
 public:
  void Compute(const X&) override {
    ++computed;
    ineq_values = next_ineq;
    eq_values = next_eq;
    value = next_value;
  }
  X next_ineq, next_eq;
  double next_value = 0.0;
  int computed = 0;
};

struct PenaltyCase {
  const char* name;
  X g, s, w;  // inequalities: values, scales, weights
  X h, t, v;  // equalities: values, tolerances, weights
  double value;
  double want;
};

TEST(PenaltyFuncTest, PenalisedValue) {
  const PenaltyCase cases[] = {
      {"no restrictions", {}, {}, {}, {}, {}, {}, 3.5, 3.5},
      {"inequality satisfied", {-1.0}, {1.0}, {10.0}, {}, {}, {}, 2.0, 2.0},
      {"inequality exactly 0 counts, adds nothing", {0.0}, {1.0}, {10.0}, {}, {}, {}, 2.0, 2.0},
      // factor 1 + 3*2*2/0.5/0.5 = 49
      {"inequality violated", {2.0}, {0.5}, {3.0}, {}, {}, {}, 2.0, 98.0},
      // factor 1 + 1*1/1/1 + 2*1/1 = 4
      {"two inequalities add up", {1.0, 1.0}, {1.0, 1.0}, {1.0, 2.0}, {}, {}, {}, 1.5, 6.0},
      {"equality within half its tolerance", {}, {}, {}, {0.5}, {1.0}, {2.0}, 1.0, 1.0},
      {"equality at 1.5 tolerances, weight 2", {}, {}, {}, {1.5}, {1.0}, {2.0}, 1.0, 3.0},
      {"equality sign does not matter", {}, {}, {}, {-3.0}, {2.0}, {2.0}, 1.0, 3.0},
      // (1 + 4) * 0 + 2 * 1 * 1
      {"value 0 leaves the equality term", {1.0}, {0.5}, {1.0}, {3.0}, {2.0}, {2.0}, 0.0, 2.0},
      // (1 + 1) * 2 + 4 * 0.25 * 0.25 (|-2/2| = 1 -> d = 0.5)
      {"both kinds", {1.0, -5.0}, {1.0, 1.0}, {1.0, 7.0}, {-2.0}, {2.0}, {4.0}, 2.0, 5.0},
  };
  for (const PenaltyCase& c : cases) {
    SCOPED_TRACE(c.name);
    FixedPenalty p;
    // ineq_values and eq_values are sized to the restriction counts before the call, as
    // PenaltyFunc expects of a derived class.
    p.ineq_values = X(c.g.size());
    p.ineq_scales = c.s;
    p.ineq_weights = c.w;
    p.eq_values = X(c.h.size());
    p.eq_tolerances = c.t;
    p.eq_weights = c.v;
    p.next_ineq = c.g;
    p.next_eq = c.h;
    p.next_value = c.value;
    // For "equality at 1.5 tolerances": r = 1.5/1 = 1.5, so d = 1 and 2*1*1 = 2 is added to the
    // value 1, giving 3.
    EXPECT_DOUBLE_EQ(p(X{0.0}), c.want);
    EXPECT_DOUBLE_EQ(p.last_value, c.want);
    EXPECT_EQ(p.value, c.value);
    EXPECT_EQ(p.eval_count, 1);
  }
}

TEST(PenaltyFuncTest, EveryCallIsCounted) {
  PenaltyFunc base;  // its Compute changes nothing but the values, all zero here
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(base(X{1.0, 2.0}), 0.0);
    EXPECT_EQ(base.eval_count, i);
  }
}

TEST(PenaltyFuncTest, BaseComputeClearsValues) {
  PenaltyFunc base;
  base.ineq_values = X{3.0, -2.0};
  base.ineq_scales = X{1.0, 1.0};
  base.ineq_weights = X{1.0, 1.0};
  base.eq_values = X{7.0};
  base.eq_tolerances = X{1.0};
  base.eq_weights = X{1.0};
  base.value = 9.0;
  base.Compute(X{});
  EXPECT_EQ(base.ineq_values(0), 0.0);
  EXPECT_EQ(base.ineq_values(1), 0.0);
  EXPECT_EQ(base.eq_values(0), 0.0);
  EXPECT_EQ(base.value, 0.0);
}

TEST(PenaltyFuncTest, UpdateWeightsDoublesOnlyBeyondTheLimit) {
  // The smallest double above 0.5 tests that both comparisons are strict. With g = s = 0.5 the
  // weight stays 3, but one step above it doubles to 6.
  const double above = std::nextafter(0.5, 1.0);
  struct Case {
    const char* name;
    double g, s;
    double h, t;
    double w_after, v_after;
  } cases[] = {
      {"at the limit", 0.5, 0.5, 0.5, 0.5, 3.0, 5.0},
      {"just above", above, 0.5, above, 0.5, 6.0, 10.0},
      {"penalised but within the limit", 0.25, 0.5, 0.4, 0.5, 3.0, 5.0},
      {"satisfied", -1.0, 0.5, 0.0, 0.5, 3.0, 5.0},
      {"negative equality beyond", -1.0, 0.5, -0.75, 0.5, 3.0, 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixedPenalty p;
    p.ineq_values = X{0.0};
    p.ineq_scales = X{c.s};
    p.ineq_weights = X{3.0};
    p.eq_values = X{0.0};
    p.eq_tolerances = X{c.t};
    p.eq_weights = X{5.0};
    p.next_ineq = X{c.g};
    p.next_eq = X{c.h};
    p.next_value = 1.0;
    p(X{});
    p.UpdateWeights();
    EXPECT_EQ(p.ineq_weights(0), c.w_after);
    EXPECT_EQ(p.eq_weights(0), c.v_after);
    // A second update with the same values doubles again: weights only grow.
    p.UpdateWeights();
    // A weight of 3 was never past the limit and stays 3. Otherwise 6 is doubled again to 12.
    EXPECT_EQ(p.ineq_weights(0), c.w_after == 3.0 ? 3.0 : 12.0);
  }
}

// With scale 0 and g = 1, the term 1*1*1/0/0 is inf. g = 0 still counts, being >= 0, and 0/0 gives
// NaN. Multiplying by value 1 carries both through.
TEST(PenaltyFuncTest, ZeroScalePropagatesIeeeResults) {
  FixedPenalty p;
  p.ineq_values = X{0.0};
  p.ineq_scales = X{0.0};
  p.ineq_weights = X{1.0};
  p.next_ineq = X{1.0};
  p.next_value = 1.0;
  EXPECT_TRUE(std::isinf(p(X{})));
  p.next_ineq = X{0.0};  // 0/0
  EXPECT_TRUE(std::isnan(p(X{})));
}

// Two inequalities but one scale: the loop reads ineq_scales(1). The test expects the process to
// die with a message containing "out of range".
TEST(PenaltyFuncTest, UnequalRestrictionListsEndTheProcess) {
  FixedPenalty p;
  p.ineq_values = X{0.0, 0.0};
  p.ineq_scales = X{1.0};
  p.ineq_weights = X{1.0, 1.0};
  p.next_ineq = X{1.0, 1.0};
  p.next_value = 1.0;
  EXPECT_DEATH(p(X{}), "out of range");
}

}  // namespace
}  // namespace MinLib
