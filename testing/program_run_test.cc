// The expected console layout the end-to-end tests derive their echo lines from.
#include "program_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
    EXPECT_GE(r.cpuSeconds, 0.9) << c.what;
    EXPECT_LT(r.cpuSeconds, 6.0) << c.what;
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
  EXPECT_GE(r.cpuSeconds, 0.9);  // the child's time, counted once the program waited for it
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

// A writer that comes late opens the pipe only once a reader has opened it and waits at its read,
// however long the reader takes to come (here 1.5 s after the writer's own delay of 50 ms) and
// to get from its open to its read (here a third of a second of computing). The reader first
// finds no writer, then the whole content.
TEST(FifoWriter, ALateWriterComesAfterTheReaderWaits) {
  WorkDir dir;
  const std::string path = dir.pathOf("pipe");
  FifoWriter writer(path, "content", 50);
  usleep(1500 * 1000);
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  for (const auto busy = std::chrono::steady_clock::now(); secondsSince(busy) < 0.3;) {
  }
  char buf[64];
  const ssize_t first = read(fd, buf, sizeof buf);
  EXPECT_EQ(first, 0) << "the writer came before the reader waited";
  std::string got(buf, static_cast<size_t>(std::max<ssize_t>(first, 0)));
  // Wait at the read, as a reader of a pipe does; the writer comes now.
  pollfd p = {fd, POLLIN, 0};
  const auto start = std::chrono::steady_clock::now();
  while (got.size() < 7 && secondsSince(start) < kRunWaitSeconds) {
    ASSERT_GE(poll(&p, 1, 1000), 0);
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) got.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  EXPECT_EQ(got, "content");
}

// The pipe runners give the run the generous wait limit: a program that never opens its pipe
// (and never ends) is ended by it, reported as timed out; one that reads the pipe ends as usual.
TEST(RunReadingFromPipe, ReadsTheContentAWriterSends) {
  for (int after : {0, 300}) {
    WorkDir dir;
    const RunResult r = runReadingFromPipe(script(dir, "cat.sh", "exec cat in\n"), dir, "in", "one\ntwo\n", after);
    EXPECT_FALSE(r.timedOut) << after;
    EXPECT_EQ(r.exitStatus, 0) << after;
    EXPECT_EQ(r.out, "one\ntwo\n") << after;
  }
}

}  // namespace
}  // namespace tools::testing
