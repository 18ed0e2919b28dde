#include "held_run.h"

#include "wait_bound.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace tools::testing {
namespace {

// How the held program starts: its arguments, the signals it starts with ignored, and traced
// from its first instruction.
Launch tracedLaunch(const std::vector<std::string>& arguments, const std::vector<int>& ignored) {
  Launch launch;
  launch.arguments = arguments;
  launch.ignoredSignals = ignored;
  launch.lastStep = [] {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
      static const char kRefused[] = "held run: this machine refuses to trace the program\n";
      (void)!write(2, kRefused, sizeof kRefused - 1);
      _exit(125);
    }
  };
  return launch;
}

// The answer of whyTracingIsRefused: a child asks to be traced, stops, and makes one system call.
std::string findWhyTracingIsRefused() {
  const pid_t child = fork();
  if (child < 0) return "cannot start a child to try tracing on";
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(errno);
    raise(SIGSTOP);
    (void)!getppid();
    _exit(0);
  }
  WaitBound bound(child, kRunWaitSeconds);
  std::string why;
  int status = 0;
  const auto waitForChild = [&] {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  };
  waitForChild();
  if (WIFEXITED(status)) {
    why = std::string("this machine refuses to trace a child (ptrace(PTRACE_TRACEME): ") + strerror(WEXITSTATUS(status)) + ")";
  } else if (WIFSIGNALED(status)) {
    why = std::string("a child that asked to be traced was ended by ") + strsignal(WTERMSIG(status)) +
          " (a system-call filter refuses tracing?)";
  } else {
    ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
    waitForChild();
    struct __ptrace_syscall_info info {};
    if (!WIFSTOPPED(status) || WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      why = "a traced child was not stopped at its system call (" + describeStatus(status) + ")";
    } else if (ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info) <= 0) {
      why = std::string("the kernel tells a tracer nothing of the system call it stopped at "
                        "(PTRACE_GET_SYSCALL_INFO: ") + strerror(errno) + ")";
    }
    kill(child, SIGKILL);
    while (!WIFEXITED(status) && !WIFSIGNALED(status)) waitForChild();
  }
  if (bound.end()) why = "a traced child neither stopped nor ended in " + std::to_string(kRunWaitSeconds) + " s";
  return why;
}

// The names in `dir` of new files beside `file`, made to replace it.
std::vector<std::string> newFilesOf(const WorkDir& dir, const std::string& file) {
  const std::string prefix = "." + file + ".";
  std::vector<std::string> found;
  for (const std::string& name : dir.entries()) {
    if (name.compare(0, prefix.size(), prefix) == 0) found.push_back(name);
  }
  return found;
}

// True when the open file `fd` of process `pid` has a name, without its directory, that begins
// with `prefix`.
bool descriptorNamed(pid_t pid, unsigned long long fd, const std::string& prefix) {
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  char target[PATH_MAX + 1];
  const ssize_t n = readlink(link.c_str(), target, PATH_MAX);
  if (n <= 0) return false;
  const std::string path(target, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return path.compare(slash == std::string::npos ? 0 : slash + 1, prefix.size(), prefix) == 0;
}

}  // namespace

HoldPoint flushOfFileNamed(const std::string& prefix) {
  return [prefix](pid_t pid, long number, unsigned long long firstArgument) {
    return (number == SYS_fsync || number == SYS_fdatasync) && descriptorNamed(pid, firstArgument, prefix);
  };
}

HoldPoint writeToFileNamed(const std::string& prefix) {
  return [prefix](pid_t pid, long number, unsigned long long firstArgument) {
    return (number == SYS_write || number == SYS_writev || number == SYS_pwrite64 || number == SYS_pwritev) &&
           descriptorNamed(pid, firstArgument, prefix);
  };
}

const std::string& whyTracingIsRefused() {
  static const std::string why = findWhyTracingIsRefused();
  return why;
}

HeldRun::HeldRun(const std::string& program, const WorkDir& dir, const HoldPoint& at, const std::vector<int>& ignored,
                 const std::vector<std::string>& arguments)
    : program_(program), out_(unnamedFile()), err_(unnamedFile()) {
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) becomeProgram(program, dir.path(), tracedLaunch(arguments, ignored), out_, err_);
  setpgid(pid_, pid_);
  WaitBound bound(-pid_, kRunWaitSeconds);
  runToHoldPoint(at);
  if (bound.end())
    ADD_FAILURE() << "held run: " << program << " neither came to its hold point nor ended in " << kRunWaitSeconds
                  << " s, and was killed";
}

HeldRun::~HeldRun() {
  if (!ended_ && pid_ > 0) {
    kill(-pid_, SIGKILL);
    waitForEnd();
  }
  if (pid_ > 0) kill(-pid_, SIGKILL);  // nothing the program started outlives it
  close(out_);
  close(err_);
}

// Steps the program from one system call stop to the next until a call's entry is the hold
// point, or the program ends. Signals the program gets meanwhile are passed on to it.
void HeldRun::runToHoldPoint(const HoldPoint& at) {
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFSTOPPED(status)) {  // the start failed before the exec
    status_ = status;
    ended_ = true;
    return;
  }
  // A tracer that dies takes the program with it: nothing is left running behind a failed test.
  ptrace(PTRACE_SETOPTIONS, pid_, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  int pass = 0;  // a signal to hand on to the program as it goes on
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid_, nullptr, reinterpret_cast<void*>(static_cast<long>(pass))) != 0) break;
    pass = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      status_ = status;
      ended_ = true;
      return;
    }
    if (!WIFSTOPPED(status)) continue;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
      continue;
    }
    struct __ptrace_syscall_info info {};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid_, reinterpret_cast<void*>(sizeof info), &info) <= 0) continue;
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY &&
        at(pid_, static_cast<long>(info.entry.nr), static_cast<unsigned long long>(info.entry.args[0]))) {
      held_ = true;
      return;
    }
  }
  kill(-pid_, SIGKILL);
  waitForEnd();
}

void HeldRun::signalAndRelease(int signal) {
  if (!held_) return;
  // Sent while the program is stopped, the signal waits for it: it is delivered as the program
  // returns from the call it is held at, before its next instruction.
  if (signal != 0) kill(pid_, signal);
  ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
  held_ = false;
  WaitBound bound(-pid_, kRunWaitSeconds);
  waitForEnd();
  if (bound.end())
    ADD_FAILURE() << "held run: " << program_ << " had not ended " << kRunWaitSeconds << " s after its release, and was killed";
}

void HeldRun::waitForEnd() {
  while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
  }
  ended_ = true;
}

std::string HeldRun::out() const { return contentOf(out_); }

std::string HeldRun::err() const { return contentOf(err_); }

std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

void expectRewriteEndedBySignal(const std::string& program, const WorkDir& dir, const std::string& file, int signal) {
  if (!whyTracingIsRefused().empty()) GTEST_SKIP() << whyTracingIsRefused();
  const std::string before = dir.read(file);
  ASSERT_TRUE(newFilesOf(dir, file).empty());
  HeldRun run(program, dir, flushOfFileNamed("." + file + "."));
  ASSERT_TRUE(run.held()) << "the program never flushed a new " << file << ": " << describeStatus(run.status())
                          << "\n" << run.err();
  ASSERT_EQ(newFilesOf(dir, file).size(), 1u) << "held at the flush, the new file is there";
  run.signalAndRelease(signal);
  EXPECT_TRUE(WIFSIGNALED(run.status()) && WTERMSIG(run.status()) == signal)
      << "ended by " << describeStatus(run.status()) << "\n" << run.err();
  EXPECT_EQ(newFilesOf(dir, file), std::vector<std::string>{});
  EXPECT_EQ(dir.read(file), before);
}

void expectRewriteGoesOnPastIgnoredSignal(const std::string& program, const WorkDir& dir, const std::string& file,
                                          int signal) {
  if (!whyTracingIsRefused().empty()) GTEST_SKIP() << whyTracingIsRefused();
  const std::string before = dir.read(file);
  HeldRun run(program, dir, flushOfFileNamed("." + file + "."), {signal});
  ASSERT_TRUE(run.held()) << "the program never flushed a new " << file << ": " << describeStatus(run.status())
                          << "\n" << run.err();
  run.signalAndRelease(signal);
  EXPECT_TRUE(WIFEXITED(run.status()) && WEXITSTATUS(run.status()) == 0)
      << "ended by " << describeStatus(run.status()) << "\n" << run.err();
  EXPECT_EQ(newFilesOf(dir, file), std::vector<std::string>{});
  EXPECT_NE(dir.read(file), before);
}

}  // namespace tools::testing
