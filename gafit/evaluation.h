// Evaluation of one candidate: candidate file, one model run, and the functional.
#ifndef GAFIT_EVALUATION_H_
#define GAFIT_EVALUATION_H_

#include <ostream>
#include <string>

#include "ga_engine.h"

namespace gafit {

/// Empties the old model output, or removes it where it cannot be emptied, so that a model run
/// that writes nothing leaves no values to read. A directory of that name is left alone.
void clearModelOutput(const std::string& modelOutputFile);

/// Clears the old model output, runs the model-run program at `modelRunPath` and compares its
/// output with the reference data. Every failure (program not started, reference unreadable,
/// model output short, a result that is not finite or is negative) scores 1e21 and writes one
/// line to `diagnostics`.
double runModelFunctional(const std::string& referenceFile, const std::string& modelOutputFile,
                          const std::string& functionalType, const std::string& modelRunPath,
                          std::ostream& diagnostics);

/// The evaluations of this run so far, and how many of them scored a usable functional.
struct EvaluationCount {
  long long total = 0;
  long long succeeded = 0;
};

/// The count that evaluate_candidate keeps; a run resets it before its first evaluation.
EvaluationCount& evaluationCount();

/// Compares the two files as they stand (no model run); failures as for runModelFunctional. Only
/// regular files are read: anything else of either name scores 1e21, as does a number longer
/// than kLongestToken.
double functionalOfFiles(const std::string& referenceFile, const std::string& modelOutputFile,
                         const std::string& functionalType, std::ostream& diagnostics);

}  // namespace gafit

/// runModelFunctional with the diagnostics on standard error.
double run_model_functional(const std::string& referenceFile, const std::string& modelOutputFile,
                            const std::string& functionalType, const std::string& modelRunPath);

/// The evaluation callback: writes the candidate file from the entity's first chromosome, runs
/// the model and sets the fitness to minus the functional. A candidate file that cannot be
/// written scores 1e21 without a model run. Counts the evaluation. Always answers true.
bool evaluate_candidate(population* pop, entity* candidate);

#endif  // GAFIT_EVALUATION_H_
