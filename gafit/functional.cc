#include "functional.h"

#include <cmath>
#include <limits>

#include "option_numbers.h"
#include "token_reader.h"

namespace gafit {

const char kRatioFunctionalType[] = "SYMRTFunctional";

namespace {

constexpr int kHeaderLines = 4;

// Skipped without being held, so that a header line of any length costs no memory.
void skipLine(std::istream& in) { in.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

enum class NextNumber { kNumber, kEnd, kOverlong };

// The next number of `in`; kEnd at the end of the input or at a word that is not a number.
NextNumber readNumber(std::istream& in, std::string& word, double* value) {
  if (!readToken(in, word)) return NextNumber::kEnd;
  if (word.size() > kLongestToken) return NextNumber::kOverlong;
  return wholeFiniteReal(word, value) ? NextNumber::kNumber : NextNumber::kEnd;
}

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
  using Overlong = FunctionalOutcome::Overlong;
  FunctionalOutcome outcome;
  double sum = 0.0;
  double e = 0.0;
  std::string word;
  for (;;) {
    const NextNumber next = readNumber(reference, word, &e);
    if (next == NextNumber::kOverlong) {
      outcome.overlong = Overlong::kReference;
      outcome.overlongPlace = outcome.referenceCount + 1;
      break;
    }
    if (next == NextNumber::kEnd) break;
    ++outcome.referenceCount;
    if (outcome.modelShort) continue;  // Only counting the reference from here on.
    double p = 0.0;
    const NextNumber paired = readNumber(model, word, &p);
    if (paired == NextNumber::kOverlong) {
      outcome.overlong = Overlong::kModel;
      outcome.overlongPlace = outcome.pairs + 1;
      break;
    }
    if (paired == NextNumber::kEnd) {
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
