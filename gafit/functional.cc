#include "functional.h"

#include <cmath>
#include <limits>

namespace gafit {

const char kRatioFunctionalType[] = "SYMRTFunctional";

namespace {

constexpr int kHeaderLines = 4;

// Skipped without being held, so that a header line of any length costs no memory.
void skipLine(std::istream& in) { in.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

}  // namespace

double ratioTerm(double e, double p) {
  if (p == 0.0) return std::fabs(e);
  if (e == 0.0) return std::fabs(p);
  return p / e + e / p - 2.0;
}

bool isUsableFunctional(double value) { return std::isfinite(value) && value >= 0.0; }

FunctionalOutcome compareWithReference(std::istream& reference, std::istream& model, bool ratio) {
  for (int i = 0; i < kHeaderLines; ++i) {
    skipLine(reference);
    skipLine(model);
  }
  FunctionalOutcome outcome;
  double sum = 0.0;
  double e = 0.0;
  while (reference >> e) {
    ++outcome.referenceCount;
    if (outcome.modelShort) continue;  // Only counting the reference from here on.
    double p = 0.0;
    if (!(model >> p)) {
      outcome.modelShort = true;
      continue;
    }
    ++outcome.pairs;
    sum += ratio ? ratioTerm(e, p) : (p - e) * (p - e);
  }
  const double n = outcome.pairs;
  outcome.value = ratio ? sum / n : std::sqrt(sum) / n;
  return outcome;
}

}  // namespace gafit
