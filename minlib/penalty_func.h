// The penalty function: a functional with inequality and equality restrictions turned into one
// value to minimise.
#ifndef MINLIB_PENALTY_FUNC_H_
#define MINLIB_PENALTY_FUNC_H_

#include "functional.h"
#include "vector.h"

namespace MinLib {

// Base of a penalised functional. The derived class sizes the three lists of each restriction
// kind to its number of restrictions (scales or tolerances and weights with their configured
// values, values with anything) before the first evaluation, and its Compute sets every
// restriction value and `value` for the point it is given.
//
// An inequality i is penalised when its value g >= 0: the functional's value is multiplied by
// (1 + sum of w*g*g/s/s). An equality j is penalised when r = |h/t| > 0.5: v*(r-0.5)^2 is added.
class PenaltyFunc : public functional {
 public:
  PenaltyFunc() = default;
  ~PenaltyFunc() = default;

  // Counts the evaluation, calls Compute and returns the penalised value (also kept in
  // last_value).
  double operator()(const X& p) override;
  // Fills the restriction values and `value` at p. The base sets them all to 0.
  virtual void Compute(const X& p);
  // Doubles the weight of every restriction the last evaluation found beyond its limit
  // (g > s for an inequality, |h| > t for an equality).
  void UpdateWeights();

  X ineq_values;    // g of each inequality at the last evaluated point
  X ineq_scales;    // s of each inequality
  X ineq_weights;   // w of each inequality
  X eq_values;      // h of each equality at the last evaluated point
  X eq_tolerances;  // t of each equality
  X eq_weights;     // v of each equality
  int eval_count = 0;       // evaluations made through operator()
  double last_value = 0.0;  // penalised value of the last evaluation
  double value = 0.0;       // unpenalised value at the last evaluated point, set by Compute
};

}  // namespace MinLib

#endif  // MINLIB_PENALTY_FUNC_H_
