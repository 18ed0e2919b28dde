// Each case puts a child process into one state, waits until /proc shows it blocked there (a
// state that lasts until the test ends it), and asks what it waits on.
#include "process_waits.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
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

// A child process that runs `steps` (which block) until the object goes; then it and all it
// started are killed.
class Child {
 public:
  // Both the child and the parent put the child in a process group of its own, so the group exists
  // before either side goes on, whichever runs first; the destructor's kill of the group then
  // reaches every process the steps fork.
  explicit Child(const std::function<void()>& steps) {
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      setpgid(0, 0);
      steps();
      _exit(0);
    }
    setpgid(pid_, pid_);
  }
  ~Child() {
    // The negative pid signals the whole group, including a grandchild still blocked in its read;
    // only the direct child can be reaped here, and waitpid is retried when a signal interrupts
    // it.
    kill(-pid_, SIGKILL);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t pid() const { return pid_; }

  /// Waits until the child sleeps in a call that `where` accepts; false only when it never does.
  bool blocksIn(const std::function<bool(const BlockedCall&)>& where) const {
    // Only the main thread (tid equal to pid) is looked at, every few milliseconds, for up to
    // kRunWaitSeconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kRunWaitSeconds);
    while (std::chrono::steady_clock::now() < giveUp) {
      const std::optional<BlockedCall> call = blockedCallOf(pid_, pid_);
      if (call.has_value() && where(*call)) return true;
      pauseBetweenLooks();
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
};

bool inOpen(const BlockedCall& call) { return call.number == SYS_openat; }
bool inRead(const BlockedCall& call) { return call.number == SYS_read; }
bool inWrite(const BlockedCall& call) { return call.number == SYS_write; }
bool inPoll(const BlockedCall& call) {
#ifdef SYS_poll
  if (call.number == SYS_poll) return true;
#endif
  return call.number == SYS_ppoll;
}
bool inWait(const BlockedCall& call) { return call.number == SYS_wait4 || call.number == SYS_waitid; }

// Fills the pipe held on `fd` until a write would wait, and answers `fd`.
int fill(int fd) {
  // Non-blocking for the loop, so the write that finds no room fails instead of sleeping and the
  // loop ends; blocking again afterwards, so the caller's next write or poll on `fd` sleeps.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  const std::string block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Waits in a poll until `fd` can be read (or written).
void pollFor(int fd, short events) {
  // A timeout of -1 lets the poll sleep until the test kills the child.
  pollfd p = {fd, events, 0};
  poll(&p, 1, -1);
}

TEST(WaitsOnPipe, TellsAProcessBlockedOnThePipeFromOneThatOnlyHoldsIt) {
  if (!whyWaitsCannotBeWatched().empty()) GTEST_SKIP() << whyWaitsCannotBeWatched();
  WorkDir dir;
  const std::string pipe = dir.pathOf("pipe"), other = dir.pathOf("other");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(other.c_str(), 0600), 0);
  // Every forked child inherits both ends, so the write end stays open and a read of the read end
  // sleeps instead of seeing end-of-file.
  int elsewhere[2];  // an anonymous pipe nobody writes
  ASSERT_EQ(::pipe(elsewhere), 0);
  const int elsewhereFd = elsewhere[0];
  const std::string where = dir.path();
  struct Case {
    const char* what;
    std::function<void()> steps;
    std::function<bool(const BlockedCall&)> blocked;
    bool reading, writing;  // what waitsOnPipe answers for each side
  };
  // Each case gives the steps, the call the child must be seen sleeping in before anything is
  // asked, and the expected answers for reading and for writing.
  const Case cases[] = {
      {"in its open for reading", [&] { open(pipe.c_str(), O_RDONLY); }, inOpen, true, false},
      {"in its open for reading by a name relative to its own working directory",
       [&] {
         if (chdir(where.c_str()) == 0) open("pipe", O_RDONLY);
       },
       inOpen, true, false},
      {"in its open for writing", [&] { open(pipe.c_str(), O_WRONLY); }, inOpen, false, true},
      {"in a read of the pipe it holds for reading and writing",
       [&] {
         char c;
         // On Linux an open of a named pipe for reading and writing returns at once, since the
         // opener is its own writer, so the child sleeps in the read of the empty pipe.
         const ssize_t n = read(open(pipe.c_str(), O_RDWR), &c, 1);
         (void)n;
       },
       inRead, true, false},
      {"in a write of the full pipe",
       [&] {
         const ssize_t n = write(fill(open(pipe.c_str(), O_RDWR)), "x", 1);
         (void)n;
       },
       inWrite, false, true},
      {"in a poll until the pipe it opened without waiting has a writer",
       [&] { pollFor(open(pipe.c_str(), O_RDONLY | O_NONBLOCK), POLLIN); }, inPoll, true, false},
      {"in a poll until the full pipe can be written", [&] { pollFor(fill(open(pipe.c_str(), O_RDWR)), POLLOUT); },
       inPoll, false, true},
      {"holding the pipe, in a poll of another pipe",
       [&] {
         // A non-blocking open for reading returns at once: the child then holds the pipe while it
         // sleeps elsewhere.
         open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
         pollFor(elsewhereFd, POLLIN);
       },
       inPoll, false, false},
      {"in the open of another pipe", [&] { open(other.c_str(), O_RDONLY); }, inOpen, false, false},
      {"holding the pipe, in the open of another pipe",
       [&] {
         open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
         open(other.c_str(), O_RDONLY);
       },
       inOpen, false, false},
      {"holding the pipe, in a read of another pipe",
       [&] {
         open(pipe.c_str(), O_RDWR);
         char c;
         const ssize_t n = read(elsewhereFd, &c, 1);
         (void)n;
       },
       [&](const BlockedCall& call) { return inRead(call) && call.args[0] == static_cast<unsigned long>(elsewhereFd); },
       false, false},
  };
  // With no child started yet, neither side may be reported as waiting.
  EXPECT_FALSE(waitsOnPipe(pipe, PipeSide::kReading)) << "no process at the pipe";
  EXPECT_FALSE(waitsOnPipe(pipe, PipeSide::kWriting)) << "no process at the pipe";
  for (const Case& c : cases) {
    // The child is killed at the end of each pass, so only one process at a time is at the pipe.
    Child child(c.steps);
    ASSERT_TRUE(child.blocksIn(c.blocked)) << c.what;
    EXPECT_EQ(waitsOnPipe(pipe, PipeSide::kReading), c.reading) << c.what;
    EXPECT_EQ(waitsOnPipe(pipe, PipeSide::kWriting), c.writing) << c.what;
  }
  close(elsewhere[0]);
  close(elsewhere[1]);
}

TEST(WaitsForAChild, TellsAWaitForAChildFromOtherWaits) {
  if (!whyWaitsCannotBeWatched().empty()) GTEST_SKIP() << whyWaitsCannotBeWatched();
  int nobodyWrites[2];
  ASSERT_EQ(::pipe(nobodyWrites), 0);
  const int readEnd = nobodyWrites[0];
  const auto blockInRead = [readEnd] {
    char c;
    const ssize_t n = read(readEnd, &c, 1);
    (void)n;
  };
  {
    Child parent([&] {
      // The grandchild sleeps in its read for good while the parent sleeps in wait; the group kill
      // ends both.
      if (fork() == 0) blockInRead();
      wait(nullptr);
    });
    ASSERT_TRUE(parent.blocksIn(inWait));
    EXPECT_TRUE(waitsForAChild(parent.pid()));
  }
  {
    Child reader(blockInRead);
    ASSERT_TRUE(reader.blocksIn(inRead));
    // A child sleeping in a read is blocked, but not in a wait for a child.
    EXPECT_FALSE(waitsForAChild(reader.pid()));
  }
  close(nobodyWrites[0]);
  close(nobodyWrites[1]);
}

}  // namespace
}  // namespace tools::testing
