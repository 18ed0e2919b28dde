#include "broken_pipe.h"

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace tools {
namespace {

// A pipe whose read end is already closed: every write to it meets a reader that has gone.
struct ReaderlessPipe {
  ReaderlessPipe() {
    int ends[2];
    if (pipe(ends) == 0) {
      close(ends[0]);
      writeEnd = ends[1];
    }
  }
  ~ReaderlessPipe() {
    if (writeEnd >= 0) close(writeEnd);
  }
  int writeEnd = -1;
};

// How a child that writes to a readerless pipe ends: its exit status, or 128 + its signal.
// With `execShell` the child first starts a shell that writes, as a fitter starts its model.
int childWritingToReaderlessPipe(bool execShell) {
  ReaderlessPipe broken;
  if (broken.writeEnd < 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    catchBrokenPipes();
    if (execShell) {
      dup2(broken.writeEnd, 1);
      execl("/bin/sh", "sh", "-c", "echo written", static_cast<char*>(nullptr));
      _exit(90);
    }
    const ssize_t n = write(broken.writeEnd, "x", 1);
    _exit(n < 0 && errno == EPIPE ? 0 : 91);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(BrokenPipe, AWriteToAReaderlessPipeFailsWithEpipeAndTheProcessGoesOn) {
  EXPECT_EQ(childWritingToReaderlessPipe(false), 0);
}

// The model-run program started after the call has the default again: the writer it is, not the
// fitter, decides what a broken pipe does to it, and a shell dies of it as usual.
TEST(BrokenPipe, AProgramStartedLaterHasTheDefaultBack) {
  EXPECT_EQ(childWritingToReaderlessPipe(true), 128 + SIGPIPE);
}

}  // namespace
}  // namespace tools
