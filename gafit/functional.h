// The distance between the model's output and the reference data.
#ifndef GAFIT_FUNCTIONAL_H_
#define GAFIT_FUNCTIONAL_H_

#include <istream>
#include <string>

namespace gafit {

/// The value every failed evaluation scores: worse than any real fit.
constexpr double kFailedFunctional = 1e21;

/// The functional type that selects the ratio functional; any other text selects the default.
extern const char kRatioFunctionalType[];

/// What one comparison of the two data files found.
struct FunctionalOutcome {
  double value = 0.0;      ///< The functional as computed (may be NaN or negative).
  int pairs = 0;           ///< Reference values paired with a model value.
  int referenceCount = 0;  ///< Numbers in the reference data after its header.
  bool modelShort = false; ///< The model output ran out before the reference did.
  /// Where a number longer than kLongestToken stopped the comparison: such a file holds no data.
  enum class Overlong { kNone, kReference, kModel } overlong = Overlong::kNone;
  int overlongPlace = 0;   ///< The 1-based place of that number among its file's numbers.
};

/// Reads and drops four header lines of each stream (of any length, alternately), then pairs the
/// k-th reference number with the k-th model number and sums (p - e)^2, or, with `ratio`, the
/// symmetric ratio terms. Result: sqrt(S) / N, or S / N with `ratio`. Numbers are the white-space
/// separated words of the files, read as finite decimal reals; a file's numbers end at its first
/// word that is not one. A word longer than kLongestToken stops the comparison (`overlong`)
/// without being held whole.
FunctionalOutcome compareWithReference(std::istream& reference, std::istream& model, bool ratio);

/// The ratio term of one pair: p/e + e/p - 2, |p| when e is 0, |e| when p is 0.
double ratioTerm(double e, double p);

/// True when `value` is a usable functional: finite and not negative.
bool isUsableFunctional(double value);

}  // namespace gafit

#endif  // GAFIT_FUNCTIONAL_H_
