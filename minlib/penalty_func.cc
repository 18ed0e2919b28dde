#include "penalty_func.h"

#include <cmath>

namespace MinLib {

double PenaltyFunc::operator()(const X& p) {
  ++eval_count;
  Compute(p);
  // Inequalities multiply the value: each one at or beyond 0 adds w*g^2/s^2 to the factor.
  double factor_terms = 0.0;
  for (std::size_t i = 0; i < ineq_values.size(); ++i) {
    const double g = ineq_values(i);
    if (g >= 0) {
      const double s = ineq_scales(i);
      factor_terms += ((g * ineq_weights(i)) * g) / s / s;
    }
  }
  // Equalities add a quadratic term once they leave half their tolerance.
  double added = 0.0;
  for (std::size_t j = 0; j < eq_values.size(); ++j) {
    const double r = std::fabs(eq_values(j) / eq_tolerances(j));
    if (r > 0.5) {
      const double d = r - 0.5;
      added += (eq_weights(j) * d) * d;
    }
  }
  last_value = (factor_terms + 1) * value + added;
  return last_value;
}

void PenaltyFunc::Compute(const X&) {
  for (std::size_t i = 0; i < ineq_values.size(); ++i) ineq_values(i) = 0;
  for (std::size_t j = 0; j < eq_values.size(); ++j) eq_values(j) = 0;
  value = 0;
}

void PenaltyFunc::UpdateWeights() {
  for (std::size_t i = 0; i < ineq_values.size(); ++i) {
    if (ineq_scales(i) < ineq_values(i)) ineq_weights(i) = ineq_weights(i) + ineq_weights(i);
  }
  for (std::size_t j = 0; j < eq_values.size(); ++j) {
    if (std::fabs(eq_values(j)) > eq_tolerances(j)) eq_weights(j) = eq_weights(j) + eq_weights(j);
  }
}

}  // namespace MinLib
