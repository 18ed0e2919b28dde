#include "leaving_pipe_reader.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "program_run.h"

namespace tools::testing {
namespace {

// Forks a writer that opens the pipe `times` times and writes `bytes` bytes each time; its exit
// status is the number of those writes that failed with EPIPE (SIGPIPE ignored, so it lives on).
int writerMeetingBrokenPipes(const std::string& path, int times, size_t bytes) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGPIPE, SIG_IGN);
    const std::string text(bytes, 'w');
    int broken = 0;
    for (int i = 0; i < times; ++i) {
      const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) _exit(100);
      size_t done = 0;
      while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          broken += errno == EPIPE;
          break;
        }
        done += size_t(n);
      }
      close(fd);
    }
    _exit(broken);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(LeavingPipeReader, ASmallWriteMeetsABrokenPipe) {
  WorkDir dir;
  LeavingPipeReader reader(dir.pathOf("out"));
  EXPECT_GT(reader.capacity(), 0);
  EXPECT_EQ(writerMeetingBrokenPipes(dir.pathOf("out"), 1, 1), 1);
  EXPECT_EQ(reader.writesLeft(), 1);
}

TEST(LeavingPipeReader, EachOfSeveralWritersLargerThanThePipeMeetsABrokenPipe) {
  WorkDir dir;
  LeavingPipeReader reader(dir.pathOf("out"), 3);
  const size_t bytes = size_t(reader.capacity()) + 1;
  EXPECT_EQ(writerMeetingBrokenPipes(dir.pathOf("out"), 3, bytes), 3);
  EXPECT_EQ(reader.writesLeft(), 3);
}

TEST(LeavingPipeReader, NoWriterNoneLeft) {
  WorkDir dir;
  LeavingPipeReader reader(dir.pathOf("out"));
  EXPECT_EQ(reader.writesLeft(), 0);
}

}  // namespace
}  // namespace tools::testing
