// Starts the model-run program once and waits for it to end.
#ifndef GAFIT_MODEL_RUN_H_
#define GAFIT_MODEL_RUN_H_

#include <string>

namespace gafit {

/// How one start of the model-run program went.
struct ModelRunOutcome {
  bool started = false;  ///< The program replaced the child process and has ended.
  int error = 0;         ///< errno of the failed start or exec when not started.
};

/// Flushes the console streams and starts the program `path` with posix_spawn, with an empty
/// argument 0 and no other argument (no shell), in this working directory and environment; waits
/// for it. A name without a slash is found as tools::locateProgram finds it: in the working
/// directory first, then along PATH. Its exit status is not looked at. An exec failure comes back as
/// the error; the failed child has ended with status 127 without running any exit handler. The
/// program starts with the file-size signal at its default, whatever this process does with it.
ModelRunOutcome runModelProgram(const std::string& path);

}  // namespace gafit

#endif  // GAFIT_MODEL_RUN_H_
