// The pipe helpers: a late writer or reader comes only to a program that waits for it, the
// endless writer writes until its reader goes, and the leaving reader leaves each writer at its
// write.
#include "pipe_helpers.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "program_run.h"

namespace tools::testing {
namespace {

// Waits until the watch of the late helper `helper` has looked at the other processes at least
// once from start to end since now: two more finished looks take in one whole. Answers early
// when the watch has ended: the helper came.
template <typename Helper>
void waitForAWholeLook(const Helper& helper) {
  const long before = helper.looks();
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kRunWaitSeconds);
  for (long now = before; now >= 0 && now < before + 2; now = helper.looks()) {
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the watch of the late helper never looked";
    pauseBetweenLooks();
  }
}

// A child process that runs `steps` and ends with their status; killed, if still there, when the
// object goes.
class Child {
 public:
  explicit Child(const std::function<int()>& steps) {
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) _exit(steps());
  }
  ~Child() {
    if (pid_ > 0) kill(pid_, SIGKILL);
    status();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  /// Waits until the child sleeps in an open (of a pipe, for the other end).
  bool waitsInAnOpen() const {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kRunWaitSeconds);
    while (std::chrono::steady_clock::now() < giveUp) {
      const std::optional<BlockedCall> call = blockedCallOf(pid_, pid_);
      if (call.has_value() && call->number == SYS_openat) return true;
      pauseBetweenLooks();
    }
    return false;
  }
  /// The child's exit status, once it has ended; -1 after a signal. A child still there after
  /// minutes waits for something that never comes: it is killed.
  int status() {
    if (pid_ > 0) {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kRunWaitSeconds);
      pid_t ended = 0;
      while ((ended = waitpid(pid_, &status_, WNOHANG)) == 0 && std::chrono::steady_clock::now() < giveUp)
        pauseBetweenLooks();
      if (ended == 0) {
        kill(pid_, SIGKILL);
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
      }
      pid_ = -1;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
};

// Opens the pipe `path` for `flags` and reads it to its end.
std::string readWhole(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags);
  std::string got;
  char buf[64];
  for (ssize_t n; fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  if (fd >= 0) close(fd);
  return got;
}

// A writer that comes late comes to a reader that waits for it, never to one that only holds the
// pipe: here the reader holds the pipe without waiting on it while it waits in the open of another
// pipe, for as long as the writer takes to look at it once whole; its read then finds no writer.
// Then it waits in its open of the pipe, and the writer comes with the whole content.
TEST(FifoWriter, ALateWriterComesAfterTheReaderWaits) {
  if (!whyWaitsCannotBeWatched().empty()) GTEST_SKIP() << whyWaitsCannotBeWatched();
  WorkDir dir;
  const std::string path = dir.pathOf("pipe"), gate = dir.pathOf("gate");
  ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
  FifoWriter writer(path, "content", Arrival::kLate);
  Child reader([&] {
    const int held = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    close(open(gate.c_str(), O_RDONLY));
    char c;
    if (read(held, &c, 1) != 0) return 1;  // the writer came to a reader that did not wait
    close(held);
    return readWhole(path, O_RDONLY) == "content" ? 0 : 2;
  });
  ASSERT_TRUE(reader.waitsInAnOpen());
  waitForAWholeLook(writer);
  close(open(gate.c_str(), O_WRONLY));
  EXPECT_EQ(reader.status(), 0) << "1: the writer came before the reader waited; 2: other content";
  EXPECT_TRUE(writer.wroteAll(kRunWaitSeconds));
}

// A reader that comes late comes to a writer that waits for it: not to one that holds the pipe
// for reading and writing and writes without waiting (what it wrote goes with it), and once the
// writing program has ended it reads what the pipe holds, nothing. It is still there for a writer
// that comes after it has looked once whole, and waits in its open: it reads all it writes.
TEST(FifoReader, ALateReaderComesAfterTheWriterWaits) {
  if (!whyWaitsCannotBeWatched().empty()) GTEST_SKIP() << whyWaitsCannotBeWatched();
  WorkDir dir;
  const std::string gate = dir.pathOf("gate");
  ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
  {
    const std::string path = dir.pathOf("unwaited");
    FifoReader reader(path, Arrival::kLate);
    Child writer([&] {
      const int held = open(path.c_str(), O_RDWR);
      if (write(held, "lost", 4) != 4) return 1;
      close(open(gate.c_str(), O_RDONLY));
      return 0;
    });
    ASSERT_TRUE(writer.waitsInAnOpen());
    waitForAWholeLook(reader);
    close(open(gate.c_str(), O_WRONLY));
    EXPECT_EQ(writer.status(), 0);
    EXPECT_EQ(reader.received(), "") << "the reader came to a writer that did not wait";
  }
  {
    const std::string path = dir.pathOf("waited");
    FifoReader reader(path, Arrival::kLate);
    Child writer([&] {
      close(open(gate.c_str(), O_RDONLY));
      const int fd = open(path.c_str(), O_WRONLY);
      return fd >= 0 && write(fd, "content", 7) == 7 ? 0 : 1;
    });
    ASSERT_TRUE(writer.waitsInAnOpen());
    waitForAWholeLook(reader);
    close(open(gate.c_str(), O_WRONLY));
    EXPECT_EQ(writer.status(), 0) << "no reader came to the writer";
    EXPECT_EQ(reader.received(), "content");
  }
}


// Reads exactly `count` bytes from `fd` (fewer only at the pipe's end).
std::string readBytes(int fd, size_t count) {
  std::string got;
  char buffer[4096];
  while (got.size() < count) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - got.size()));
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// The writer gives its prefix, then its filler again and again, far past what a pipe holds; once
// the reader closes the pipe the writer ends by the broken pipe.
TEST(EndlessFifoWriter, WritesItsPrefixThenItsFillerUntilTheReaderCloses) {
  WorkDir dir;
  EndlessFifoWriter writer(dir.pathOf("in"), "first\nsecond\n", "y\n");
  const int fd = open(dir.pathOf("in").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const size_t fillers = 100000;  // 200 KB: more than a pipe's buffer
  const std::string got = readBytes(fd, 13 + 2 * fillers);
  close(fd);
  std::string expected = "first\nsecond\n";
  for (size_t i = 0; i < fillers; ++i) expected += "y\n";
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(writer.endedByBrokenPipe());
}

// A writer no reader ever met waits in its open: it is not taken for one the reader cut off.
TEST(EndlessFifoWriter, AWriterNoReaderMetHasNotEnded) {
  WorkDir dir;
  EndlessFifoWriter writer(dir.pathOf("in"), "first\n");
  EXPECT_FALSE(writer.endedByBrokenPipe());
}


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
  if (!whyWaitsCannotBeWatched().empty()) GTEST_SKIP() << whyWaitsCannotBeWatched();
  WorkDir dir;
  LeavingPipeReader reader(dir.pathOf("out"));
  EXPECT_GT(reader.capacity(), 0);
  EXPECT_EQ(writerMeetingBrokenPipes(dir.pathOf("out"), 1, 1), 1);
  EXPECT_EQ(reader.writesLeft(), 1);
}

TEST(LeavingPipeReader, EachOfSeveralWritersLargerThanThePipeMeetsABrokenPipe) {
  if (!whyWaitsCannotBeWatched().empty()) GTEST_SKIP() << whyWaitsCannotBeWatched();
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
