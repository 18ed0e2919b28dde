// The expected console layout the end-to-end tests derive their echo lines from.
#include "program_run.h"

#include "process_waits.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

namespace tools::testing {
namespace {

std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> lines;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(ConsoleTextWrite, LaysOutNameEchoes) {
  struct Case {
    std::vector<size_t> itemLengths;
    std::vector<size_t> lineLengths;  // each line counts its leading blank
  };
  const Case cases[] = {
      {{479}, {80, 80, 80, 80, 80, 80, 6}},
      {{479, 32}, {80, 80, 80, 80, 80, 80, 38}},
      {{479, 479}, {80, 80, 80, 80, 80, 80, 6, 80, 80, 80, 80, 80, 80, 6}},
      {{3}, {4}},
      {{40, 39}, {80}},
      {{40, 40}, {41, 41}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> items;
    char fill = 'a';
    for (size_t n : c.itemLengths) items.push_back(std::string(n, fill++));
    std::vector<std::string> lines = splitLines(consoleTextWrite(items));
    ASSERT_EQ(lines.size(), c.lineLengths.size());
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size(), c.lineLengths[i]) << "line " << i;
      ASSERT_FALSE(lines[i].empty());
      EXPECT_EQ(lines[i][0], ' ');
      joined += lines[i].substr(1);
    }
    std::string all;
    for (const std::string& it : items) all += it;
    EXPECT_EQ(joined, all);
  }
}

TEST(ConsoleTextWrite, NameEchoesHoldTheNameAtItsFullLength) {
  std::vector<std::string> lines = splitLines(nameEcho("ab"));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], " ab" + std::string(77, ' '));
  EXPECT_EQ(lines[6], std::string(6, ' '));
  lines = splitLines(nameEcho("ab", "<da>"));
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[7], " <da>" + std::string(75, ' '));
}

TEST(FirstLine, KeepsItsLineFeedAndIsEmptyWithoutOne) {
  EXPECT_EQ(firstLine("one\ntwo\n"), "one\n");
  EXPECT_EQ(firstLine("\nrest"), "\n");
  EXPECT_EQ(firstLine("no line feed"), "");
  EXPECT_EQ(firstLine(""), "");
}

TEST(WorkDir, RunsAProgramThereAndKeepsItsConsoleApart) {
  WorkDir dir;
  RunResult r = runProgram("/bin/pwd", dir);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, dir.path() + "\n");
  EXPECT_TRUE(dir.entries().empty());
}

// Writes a shell script `name` into `dir` and answers its path.
std::string script(const WorkDir& dir, const std::string& name, const std::string& body) {
  dir.write(name, "#!/bin/sh\n" + body);
  chmod(dir.pathOf(name).c_str(), 0755);
  return dir.pathOf(name);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The bounds of the CPU time a run that looped until its limit of 1 s reports. The lower one is
// loose, since the kernel and the report count that time differently: the kernel checks the
// limit against CPU time sampled at each clock tick (a whole tick charged to the process it finds
// running), while the usage a wait reports is the scheduler's exact running time. On a busy
// machine a process is charged whole ticks it shared with others, so it ends with less exact time
// than its limit (0.86 s of 1 s at a load of 30 to 40 on 8 cores). Half the limit still tells a
// loop that ran to its limit from one ended at once (a limit of 0 s) and from a report that
// missed the loop's time; the upper bound tells it from a limit ten times as long.
constexpr double kLeastCpuSecondsOfALoop = 0.5;
constexpr double kMostCpuSecondsOfALoop = 6.0;  // the hard limit, 3 s, with room to spare

// A run is bounded by its CPU time: a loop ends with SIGXCPU after a second of CPU time with no
// wall-clock limit at all, reported as timed out by the CPU limit; a program that ignores SIGXCPU
// is killed at the hard limit a little later and reported the same way.
TEST(RunLimits, ALoopEndsAtItsCpuTime) {
  struct Case {
    const char* what;
    const char* body;
    int signal;
  } cases[] = {
      {"a loop", "while :; do :; done\n", SIGXCPU},
      {"a loop that ignores SIGXCPU", "trap '' XCPU\nwhile :; do :; done\n", SIGKILL},
  };
  for (const Case& c : cases) {
    WorkDir dir;
    RunLimits limits;
    limits.cpuSeconds = 1;
    limits.timeoutSeconds = kRunWaitSeconds;  // ends the test should the CPU-time limit not
    const RunResult r = runProgram(script(dir, "loop.sh", c.body), dir, limits);
    EXPECT_TRUE(r.timedOut) << c.what;
    EXPECT_TRUE(r.outOfCpuTime) << c.what;
    EXPECT_EQ(r.signal, c.signal) << c.what;
    EXPECT_EQ(r.exitStatus, -1) << c.what;
    EXPECT_GE(r.cpuSeconds, kLeastCpuSecondsOfALoop) << c.what;
    EXPECT_LT(r.cpuSeconds, kMostCpuSecondsOfALoop) << c.what;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"loop.sh"}) << c.what << ": no core file";
  }
}

// Each process a run starts inherits the CPU-time bound: a model-run child that loops ends on its
// own, and the program that waited for it goes on. (Were the bound not inherited, the wall-clock
// limit would end the run instead.)
TEST(RunLimits, ALoopInAChildEndsAtItsCpuTime) {
  WorkDir dir;
  RunLimits limits;
  limits.cpuSeconds = 1;
  limits.timeoutSeconds = kRunWaitSeconds;
  const RunResult r = runProgram(script(dir, "parent.sh", "sh -c 'while :; do :; done'\necho \"child $?\"\n"), dir, limits);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, "child " + std::to_string(128 + SIGXCPU) + "\n");
  // The child's time, counted once the program waited for it, and ended by the limit given.
  EXPECT_GE(r.cpuSeconds, kLeastCpuSecondsOfALoop);
  EXPECT_LT(r.cpuSeconds, kMostCpuSecondsOfALoop);
}

// Waiting costs no CPU time: a program that sleeps three times its CPU time ends as usual, as a
// run stretched by a busy machine does; nothing but the wall-clock limit ends a wait, and not
// before that limit has passed.
TEST(RunLimits, AWaitEndsOnlyAtTheWallClockLimit) {
  WorkDir dir;
  RunLimits limits;
  limits.cpuSeconds = 1;
  RunResult r = runProgram(script(dir, "nap.sh", "sleep 3\necho woke\n"), dir, limits);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, "woke\n");
  EXPECT_LT(r.cpuSeconds, 1.0);

  limits.timeoutSeconds = 2;
  const auto start = std::chrono::steady_clock::now();
  r = runProgram(script(dir, "wait.sh", "sleep 600\n"), dir, limits);
  EXPECT_GE(secondsSince(start), 2.0);
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.outOfCpuTime);
  EXPECT_EQ(r.signal, SIGKILL);
}

// The wall-clock limit ends everything the run started: a child that keeps the console pipes
// open would otherwise keep the run waiting for its ten minutes.
TEST(RunLimits, TheWallClockLimitEndsWhatTheRunStarted) {
  WorkDir dir;
  RunLimits limits;
  limits.timeoutSeconds = 1;
  const auto start = std::chrono::steady_clock::now();
  const RunResult r = runProgram(script(dir, "fork.sh", "sleep 600 &\nwait\n"), dir, limits);
  EXPECT_LT(secondsSince(start), 60.0);
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.outOfCpuTime);
}

// The number of times process `pid` has gone to sleep of its own accord; -1 once it has ended.
long sleepsOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string key, value; status >> key;) {
    long count = 0;
    if (key == "State:" && status >> value && value == "Z") return -1;  // ended, not yet reaped
    if (key == "voluntary_ctxt_switches:" && status >> count) return count;
  }
  return -1;
}

// Waits until the pipe helper `pid` has looked at the other processes at least once from start
// to end since now: it sleeps between two looks, so two more sleeps take in one whole look.
// Answers early when the helper has gone: it came.
void waitForAWholeLook(pid_t pid) {
  const long before = sleepsOf(pid);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kRunWaitSeconds);
  for (long now = before; now >= 0 && now < before + 2 && std::chrono::steady_clock::now() < giveUp;
       now = sleepsOf(pid)) {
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
  waitForAWholeLook(writer.pid());
  close(open(gate.c_str(), O_WRONLY));
  EXPECT_EQ(reader.status(), 0) << "1: the writer came before the reader waited; 2: other content";
  EXPECT_TRUE(writer.wroteAll(kRunWaitSeconds));
}

// A reader that comes late comes to a writer that waits for it: not to one that holds the pipe
// for reading and writing and writes without waiting (what it wrote goes with it), and once the
// writing program has ended it reads what the pipe holds, nothing. It is still there for a writer
// that comes after it has looked once whole, and waits in its open: it reads all it writes.
TEST(FifoReader, ALateReaderComesAfterTheWriterWaits) {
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
    waitForAWholeLook(reader.pid());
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
    waitForAWholeLook(reader.pid());
    close(open(gate.c_str(), O_WRONLY));
    EXPECT_EQ(writer.status(), 0) << "no reader came to the writer";
    EXPECT_EQ(reader.received(), "content");
  }
}

// The pipe runners give the run the generous wait limit: a program that never opens its pipe
// (and never ends) is ended by it, reported as timed out; one that reads the pipe ends as usual,
// whether its writer waits for it or comes to it late.
TEST(RunReadingFromPipe, ReadsTheContentAWriterSends) {
  for (Arrival arrival : {Arrival::kAtOnce, Arrival::kLate}) {
    const int late = arrival == Arrival::kLate;
    WorkDir dir;
    const RunResult r = runReadingFromPipe(script(dir, "cat.sh", "exec cat in\n"), dir, "in", "one\ntwo\n", arrival);
    EXPECT_FALSE(r.timedOut) << late;
    EXPECT_EQ(r.exitStatus, 0) << late;
    EXPECT_EQ(r.out, "one\ntwo\n") << late;
  }
}

}  // namespace
}  // namespace tools::testing
