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
#include <cstring>
#include <cstdio>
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

// Which ends are the CPU-time limit's: SIGXCPU always; SIGKILL once the run used at least half its
// limit, as a loop that ignored SIGXCPU does on a machine so busy that its measured time falls short
// of the limit the kernel counted; no end at all where no limit was set.
TEST(RunLimits, TheEndsOfTheCpuTimeLimitAreToldFromOthers) {
  struct Case {
    int signal;
    double used;
    int limit;
    bool byLimit;
  } cases[] = {
      {SIGXCPU, 1.0, 1, true},   {SIGXCPU, 0.2, 1, true},   {SIGKILL, 53.0, 60, true},
      {SIGKILL, 30.0, 60, true}, {SIGKILL, 29.0, 60, false}, {SIGKILL, 0.0, 60, false},
      {SIGTERM, 90.0, 60, false}, {0, 90.0, 60, false},     {SIGXCPU, 5.0, -1, false},
      {SIGKILL, 90.0, -1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(endedByCpuLimit(c.signal, c.used, c.limit), c.byLimit)
        << strsignal(c.signal) << " after " << c.used << " s of a limit of " << c.limit << " s";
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

// A run is a session of its own, led by the program: where the kernel shares the processor between
// sessions, a program that lowers its own priority then yields only to what it started itself.
TEST(Launch, StartsTheProgramInASessionOfItsOwn) {
  WorkDir dir;
  const RunResult r = runProgram(script(dir, "session.sh", "set -- $(cat /proc/$$/stat)\necho \"$1 $5 $6\"\n"), dir);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  std::istringstream fields(r.out);
  long pid = 0, group = 0, session = 0;
  ASSERT_TRUE(fields >> pid >> group >> session) << r.out;
  EXPECT_EQ(group, pid) << "the program leads the group that ends with the run";
  EXPECT_EQ(session, pid) << "the program leads a session of its own";
  EXPECT_NE(session, static_cast<long>(getsid(0)));
}

// A run starts with every signal at its default and none blocked, whatever this process ignores
// or blocks (as under `nohup`), but for those the launch names, which start ignored.
TEST(Launch, SetsTheSignalsOfTheProgram) {
  WorkDir dir;
  const std::string report = script(dir, "report.sh", "grep -E '^Sig(Ign|Blk)' /proc/$$/status\n");
  struct sigaction ignore = {}, before = {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGINT, &ignore, &before), 0);
  sigset_t blocked, unblocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  ASSERT_EQ(sigprocmask(SIG_BLOCK, &blocked, &unblocked), 0);
  Launch launch;
  const RunResult plain = runProgram(report, dir.path(), launch);
  launch.ignoredSignals = {SIGHUP, SIGQUIT};
  const RunResult ignoring = runProgram(report, dir.path(), launch);
  sigprocmask(SIG_SETMASK, &unblocked, nullptr);
  sigaction(SIGINT, &before, nullptr);
  EXPECT_EQ(plain.out, "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
  const unsigned long mask = (1ul << (SIGHUP - 1)) | (1ul << (SIGQUIT - 1));
  char want[17];
  std::snprintf(want, sizeof want, "%016lx", mask);
  EXPECT_EQ(ignoring.out, "SigBlk:\t0000000000000000\nSigIgn:\t" + std::string(want) + "\n");
}

// Where the console goes: standard error with standard output, both into files held to the
// file-size limit, standard output a pipe whose reader has gone (the shell's write then ends it
// by SIGPIPE, at its default); and the caller's last step, in the child before the program.
TEST(Launch, SendsTheConsoleWhereItSaysAndTakesALastStep) {
  WorkDir dir;
  const std::string both = script(dir, "both.sh", "echo output\necho errors >&2\necho more\n");
  Launch launch;
  launch.errorsWithOutput = true;
  RunResult r = runProgram(both, dir.path(), launch);
  EXPECT_EQ(r.out, "output\nerrors\nmore\n");
  EXPECT_EQ(r.err, "");

  launch = Launch();
  launch.console = Console::kFiles;
  launch.limits.fileSizeBytes = 7;
  r = runProgram(both, dir.path(), launch);
  EXPECT_EQ(r.out, "output\n");  // "more" would pass the limit: none of it is written
  EXPECT_EQ(r.err, "errors\n");

  launch = Launch();
  launch.console = Console::kReaderGone;
  r = runProgram(both, dir.path(), launch);
  EXPECT_EQ(r.signal, SIGPIPE);
  EXPECT_EQ(r.err, "");

  launch = Launch();
  launch.lastStep = [] { _exit(42); };
  r = runProgram(both, dir.path(), launch);
  EXPECT_EQ(r.exitStatus, 42);
  EXPECT_EQ(r.out, "");
}

// A bound kills what it bounds once its time has passed, and only then: a wait bounded at a
// second ends with its process killed, and a bound ended first leaves its process alone.
TEST(WaitBound, KillsWhatItBoundsOnlyOnceItsTimeHasPassed) {
  for (const bool waitForTheBound : {true, false}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      pause();
      _exit(0);
    }
    WaitBound bound(child, waitForTheBound ? 1 : kRunWaitSeconds);
    int status = 0;
    if (waitForTheBound) {
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      EXPECT_TRUE(bound.end());
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    } else {
      EXPECT_FALSE(bound.end());
      EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the child was killed before its bound";
      kill(child, SIGTERM);
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    }
  }
}

// The pipe runners give the run the generous wait limit: a program that never opens its pipe
// (and never ends) is ended by it, reported as timed out; one that reads the pipe ends as usual,
// whether its writer waits for it or comes to it late.
TEST(RunReadingFromPipe, ReadsTheContentAWriterSends) {
  for (Arrival arrival : {Arrival::kAtOnce, Arrival::kLate}) {
    const int late = arrival == Arrival::kLate;
    if (late && !whyWaitsCannotBeWatched().empty()) GTEST_SKIP() << whyWaitsCannotBeWatched();
    WorkDir dir;
    const RunResult r = runReadingFromPipe(script(dir, "cat.sh", "exec cat in\n"), dir, "in", "one\ntwo\n", arrival);
    EXPECT_FALSE(r.timedOut) << late;
    EXPECT_EQ(r.exitStatus, 0) << late;
    EXPECT_EQ(r.out, "one\ntwo\n") << late;
  }
}

}  // namespace
}  // namespace tools::testing
