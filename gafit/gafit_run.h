// One whole run of the genetic fitter, from the options to the result files.
#ifndef GAFIT_GAFIT_RUN_H_
#define GAFIT_GAFIT_RUN_H_

namespace gafit {

/// Configures the global configuration from the options, refuses a run it cannot make (status
/// 1), evolves the population with the model-run program as the judge of every candidate, and
/// writes the result files. Returns the exit status.
int runGafit(int argc, char** argv);

}  // namespace gafit

#endif  // GAFIT_GAFIT_RUN_H_
