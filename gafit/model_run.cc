#include "model_run.h"

#include <errno.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cstdio>
#include <iostream>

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

}  // namespace

ModelRunOutcome runModelProgram(const std::string& path) {
  ModelRunOutcome outcome;
  flushConsole();
  char emptyName[] = "";
  char* const arguments[] = {emptyName, nullptr};
  pid_t child = 0;
  // posix_spawn starts the child without copying this process and returns the exec error itself
  // (the failed child has then ended with status 127 and been waited for).
  outcome.error = posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments, environ);
  if (outcome.error != 0) return outcome;
  waitForChild(child);
  outcome.started = true;
  return outcome;
}

}  // namespace gafit
