#include "model_run.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace gafit {
namespace {

// Without this a child would carry copies of unwritten console text, and an exec failure's
// exit would write them a second time.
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

// Reads the exec error the child sends; 0 when the pipe closes empty (the exec succeeded).
int readExecError(int fd) {
  int error = 0;
  ssize_t got;
  do {
    got = read(fd, &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  return got == ssize_t(sizeof error) ? error : 0;
}

}  // namespace

ModelRunOutcome runModelProgram(const std::string& path) {
  ModelRunOutcome outcome;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    outcome.error = errno;
    return outcome;
  }
  flushConsole();
  pid_t child = fork();
  if (child < 0) {
    outcome.error = errno;
    close(report[0]);
    close(report[1]);
    return outcome;
  }
  if (child == 0) {
    close(report[0]);
    execl(path.c_str(), "", static_cast<char*>(nullptr));
    int error = errno;
    ssize_t ignored = write(report[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  int error = readExecError(report[0]);
  close(report[0]);
  waitForChild(child);
  outcome.started = error == 0;
  outcome.error = error;
  return outcome;
}

}  // namespace gafit
