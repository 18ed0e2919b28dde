// The settings that forbid a run, checked before the population is created.
#ifndef GAFIT_STARTUP_CHECKS_H_
#define GAFIT_STARTUP_CHECKS_H_

#include <string>

#include "gaul_configuration.h"

namespace gafit {

/// The first reason why `config` cannot run ("" when it can): a refusal from the options or the
/// parameter file, a missing file name or model-run program, a reference data file that exists
/// but is not a regular file, a population below 2, a non-finite ratio, or a scheme that needs
/// an adaptation function.
std::string startupRefusal(const GaulConfiguration& config);

/// True when `path` names a regular file this process may execute.
bool isExecutableFile(const std::string& path);

}  // namespace gafit

#endif  // GAFIT_STARTUP_CHECKS_H_
