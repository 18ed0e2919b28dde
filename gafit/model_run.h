// Starts the model-run program once and waits for it to end.
#ifndef GAFIT_MODEL_RUN_H_
#define GAFIT_MODEL_RUN_H_

#include <string>

namespace gafit {

/// How one start of the model-run program went.
struct ModelRunOutcome {
  bool started = false;  ///< The program replaced the child process and has ended.
  int error = 0;         ///< errno of the failed fork or exec when not started.
};

/// Flushes the console streams, forks, and replaces the child by the program at `path` with an
/// empty argument 0 and no other argument (no shell, no search along PATH), in this working
/// directory and environment; waits for that child. Its exit status is not looked at. An exec
/// failure is reported back through a close-on-exec pipe, and the child ends with status 127
/// without running any exit handler.
ModelRunOutcome runModelProgram(const std::string& path);

}  // namespace gafit

#endif  // GAFIT_MODEL_RUN_H_
