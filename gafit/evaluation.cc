#include "evaluation.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iostream>

#include "candidate_file.h"
#include "functional.h"
#include "gaul_configuration.h"
#include "model_run.h"
#include "program_lookup.h"
#include "token_reader.h"

namespace gafit {

void clearModelOutput(const std::string& modelOutputFile) {
  // Cutting the file to zero length costs less than removing it, and the model then rewrites a
  // file that exists instead of creating one. Where it cannot be cut (no write permission, not a
  // regular file) it is removed; a directory of that name is left alone.
  const char* path = modelOutputFile.c_str();
  if (truncate(path, 0) == 0 || errno == ENOENT || errno == EISDIR) return;
  unlink(path);
}

EvaluationCount& evaluationCount() {
  static EvaluationCount count;
  return count;
}

double functionalOfFiles(const std::string& referenceFile, const std::string& modelOutputFile,
                         const std::string& functionalType, std::ostream& diagnostics) {
  // Only regular files are read: a link to a device or a pipe could give an endless line or
  // make the open wait for a writer.
  if (tools::isNonRegularFile(referenceFile)) {
    diagnostics << "gafit: reference data file '" << referenceFile << "' is not a regular file"
                << std::endl;
    return kFailedFunctional;
  }
  if (tools::isNonRegularFile(modelOutputFile)) {
    diagnostics << "gafit: model output '" << modelOutputFile << "' is not a regular file"
                << std::endl;
    return kFailedFunctional;
  }
  std::ifstream reference(referenceFile);
  if (!reference) {
    diagnostics << "gafit: cannot read reference data file '" << referenceFile << "'" << std::endl;
    return kFailedFunctional;
  }
  std::ifstream model(modelOutputFile);
  FunctionalOutcome outcome =
      compareWithReference(reference, model, functionalType == kRatioFunctionalType);
  if (outcome.overlong != FunctionalOutcome::Overlong::kNone) {
    if (outcome.overlong == FunctionalOutcome::Overlong::kReference) {
      diagnostics << "gafit: reference data file '" << referenceFile << "'";
    } else {
      diagnostics << "gafit: model output '" << modelOutputFile << "'";
    }
    diagnostics << ": value " << outcome.overlongPlace << " is longer than " << kLongestToken
                << " characters" << std::endl;
    return kFailedFunctional;
  }
  if (outcome.modelShort) {
    diagnostics << "gafit: model output '" << modelOutputFile << "' has " << outcome.pairs
                << " of " << outcome.referenceCount << " values" << std::endl;
    return kFailedFunctional;
  }
  if (!isUsableFunctional(outcome.value)) {
    diagnostics << "gafit: functional is ";
    // NaN prints with or without a sign depending on how it arose; one spelling for all.
    if (std::isnan(outcome.value)) diagnostics << "nan";
    else diagnostics << outcome.value;
    diagnostics << " over " << outcome.pairs
                << " values; scored " << kFailedFunctional << std::endl;
    return kFailedFunctional;
  }
  return outcome.value;
}

double runModelFunctional(const std::string& referenceFile, const std::string& modelOutputFile,
                          const std::string& functionalType, const std::string& modelRunPath,
                          std::ostream& diagnostics) {
  clearModelOutput(modelOutputFile);
  ModelRunOutcome run = runModelProgram(modelRunPath);
  if (!run.started) {
    diagnostics << "gafit: cannot start '" << modelRunPath << "': " << strerror(run.error)
                << std::endl;
    return kFailedFunctional;
  }
  return functionalOfFiles(referenceFile, modelOutputFile, functionalType, diagnostics);
}

}  // namespace gafit

double run_model_functional(const std::string& referenceFile, const std::string& modelOutputFile,
                            const std::string& functionalType, const std::string& modelRunPath) {
  return gafit::runModelFunctional(referenceFile, modelOutputFile, functionalType, modelRunPath,
                                   std::cerr);
}

bool evaluate_candidate(population* /*pop*/, entity* candidate) {
  const GaulConfiguration& config = gaulConfiguration;
  gafit::EvaluationCount& count = gafit::evaluationCount();
  ++count.total;
  const double* genes = static_cast<const double*>(candidate->chromosome[0]);
  const int writeError = gafit::writeCandidateFile(config.candidateFile, genes,
                                                   config.chromosomeLength, config.parameterNames);
  if (writeError != 0) {
    std::cerr << "gafit: cannot write candidate file '" << config.candidateFile
              << "': " << strerror(writeError) << std::endl;
    candidate->fitness = -gafit::kFailedFunctional;
    return true;
  }
  double f = run_model_functional(config.referenceFile, config.modelOutputFile,
                                  config.functionalType, config.modelRunPath);
  candidate->fitness = -f;
  if (f != gafit::kFailedFunctional) ++count.succeeded;
  return true;
}
