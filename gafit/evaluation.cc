#include "evaluation.h"

#include <string.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iostream>

#include "candidate_file.h"
#include "functional.h"
#include "gaul_configuration.h"
#include "model_run.h"

namespace gafit {

EvaluationCount& evaluationCount() {
  static EvaluationCount count;
  return count;
}

double functionalOfFiles(const std::string& referenceFile, const std::string& modelOutputFile,
                         const std::string& functionalType, std::ostream& diagnostics) {
  std::ifstream reference(referenceFile);
  if (!reference) {
    diagnostics << "gafit: cannot read reference data file '" << referenceFile << "'" << std::endl;
    return kFailedFunctional;
  }
  std::ifstream model(modelOutputFile);
  FunctionalOutcome outcome =
      compareWithReference(reference, model, functionalType == kRatioFunctionalType);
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
  // A model run that writes nothing must not be scored on the previous candidate's output.
  // unlink, not remove: a directory of that name is left alone.
  unlink(modelOutputFile.c_str());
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
  if (!gafit::writeCandidateFile(config.candidateFile, genes, config.chromosomeLength,
                                 config.parameterNames)) {
    std::cerr << "gafit: cannot write candidate file '" << config.candidateFile << "'"
              << std::endl;
    candidate->fitness = -gafit::kFailedFunctional;
    return true;
  }
  double f = run_model_functional(config.referenceFile, config.modelOutputFile,
                                  config.functionalType, config.modelRunPath);
  candidate->fitness = -f;
  if (f != gafit::kFailedFunctional) ++count.succeeded;
  return true;
}
