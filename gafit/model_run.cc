#include "model_run.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cstdio>
#include <iostream>

#include "program_lookup.h"

extern char** environ;

namespace gafit {
namespace {

// Console text written before the model starts must reach its destination before anything the
// model writes to the same terminal or file.
void flushConsole() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
}

void waitForChild(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// The start settings of every model run: the file-size signal, which gafit ignores so that its
// own writes past the limit fail with a reported error, is back at its default in the model (an
// ignored signal would otherwise stay ignored across the exec).
class SpawnSettings {
 public:
  SpawnSettings() {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSettings() { posix_spawnattr_destroy(&attributes_); }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

}  // namespace

ModelRunOutcome runModelProgram(const std::string& path) {
  ModelRunOutcome outcome;
  flushConsole();
  char emptyName[] = "";
  char* const arguments[] = {emptyName, nullptr};
  pid_t child = 0;
  // posix_spawn starts the child without copying this process and returns the exec error itself
  // (the failed child has then ended with status 127 and been waited for).
  static const SpawnSettings settings;
  const std::string program = tools::locateProgram(path);
  if (program.empty()) {
    outcome.error = ENOENT;
    return outcome;
  }
  outcome.error =
      posix_spawn(&child, program.c_str(), nullptr, settings.attributes(), arguments, environ);
  if (outcome.error != 0) return outcome;
  waitForChild(child);
  outcome.started = true;
  return outcome;
}

}  // namespace gafit
