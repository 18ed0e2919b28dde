// The result files of a run: "answer.inv", "paramsFound.inv" and "value.inv".
#ifndef GAFIT_RESULT_FILES_H_
#define GAFIT_RESULT_FILES_H_

#include <ostream>
#include <string>
#include <vector>

#include "gaul_configuration.h"

namespace gafit {

/// The best candidate: its functional value and its parameter values.
struct BestCandidate {
  double value = 0.0;
  std::vector<double> parameters;
};

/// "answer.inv": the settings line, the configuration block and the answer block.
void writeAnswer(std::ostream& out, GaulConfiguration& config, const BestCandidate& best);

/// "paramsFound.inv": one "value TAB name" line per parameter.
void writeParametersFound(std::ostream& out, const std::vector<std::string>& names,
                          const BestCandidate& best);

/// "value.inv": the value on one line.
void writeValue(std::ostream& out, const BestCandidate& best);

/// Writes the three files into directory `dir` ("" for the working directory), in this order.
/// A file that cannot be written is reported on `diagnostics` and the others are still written;
/// false when any of them failed.
bool writeResultFiles(const std::string& dir, GaulConfiguration& config, const BestCandidate& best,
                      std::ostream& diagnostics);

}  // namespace gafit

#endif  // GAFIT_RESULT_FILES_H_
