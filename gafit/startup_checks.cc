#include "startup_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

#include "evaluation.h"
#include "operator_words.h"
#include "program_lookup.h"

namespace gafit {

bool isExecutableFile(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return access(path.c_str(), X_OK) == 0;
}

std::string startupRefusal(const GaulConfiguration& config) {
  if (!config.refusal().empty()) return config.refusal();
  if (config.modelRunPath.empty()) return "option simprg is required";
  if (!isExecutableFile(tools::locateProgram(config.modelRunPath))) {
    return "model-run program '" + config.modelRunPath + "' is not executable";
  }
  const std::pair<const char*, const std::string*> files[] = {
      {"vrc_evol", &config.candidateFile},
      {"etalon_file", &config.referenceFile},
      {"pt_file", &config.modelOutputFile},
  };
  for (const auto& file : files) {
    if (file.second->empty()) return std::string("option ") + file.first + " is required";
  }
  // Read whole at every evaluation: a device or a pipe there could give an endless header line.
  if (tools::isNonRegularFile(config.referenceFile)) {
    return "reference data file '" + config.referenceFile + "' is not a regular file";
  }
  if (config.populationSize < 2) return "population size must be at least 2";
  if (!std::isfinite(config.crossoverRatio)) return "option pcross: value out of range";
  if (!std::isfinite(config.mutationRatio)) return "option pmut: value out of range";
  if (config.scheme != GA_SCHEME_DARWIN) {
    return "scheme " + schemeWord(config.scheme) +
           " needs an adaptation function; only DARWIN can run";
  }
  return "";
}

}  // namespace gafit
