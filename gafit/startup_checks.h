// The settings that forbid a run, checked before the population is created.
#ifndef GAFIT_STARTUP_CHECKS_H_
#define GAFIT_STARTUP_CHECKS_H_

#include <string>

#include "gaul_configuration.h"

namespace gafit {

/// The first reason why `config` cannot run ("" when it can): a refusal from the options or the
/// parameter file, a missing file name or one holding a NUL byte, a model-run program not found or
/// not executable, a reference data file not found, not a regular file or that cannot be opened
/// for reading, a population below 2, a non-finite ratio, or a scheme that needs an adaptation
/// function.
std::string startupRefusal(const GaulConfiguration& config);

/// The reason given for a file name that holds a NUL byte: such a name is refused, never cut
/// at that byte into another file's name.
extern const char kNulName[];

/// True when `path` names a regular file this process may execute.
bool isExecutableFile(const std::string& path);

}  // namespace gafit

#endif  // GAFIT_STARTUP_CHECKS_H_
