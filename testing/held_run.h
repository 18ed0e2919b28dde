// A built program run under the test's watch and held at a chosen system call, for the tests of
// what a program leaves behind when a signal ends it at a known point of its work.
//
// The program runs traced: it is stopped at the entry of each system call it makes, until the
// first one the test's condition accepts. There it is held, its files exactly as they are at
// that call; the test looks at them, sends a signal and lets the program go on. Nothing waits on
// the clock: where the program is held is decided by what it does, however busy the machine.
#ifndef TESTING_HELD_RUN_H_
#define TESTING_HELD_RUN_H_

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "program_run.h"

namespace tools::testing {

/// Whether a system call entry is the point to hold the program at: the process, the call's
/// number (as in <sys/syscall.h>) and its first argument.
using HoldPoint = std::function<bool(pid_t pid, long number, unsigned long long firstArgument)>;

/// The entry of a flush (fsync, fdatasync) of an open file whose name, without its directory,
/// begins with `prefix`: a file written and about to be flushed before it is put in place.
HoldPoint flushOfFileNamed(const std::string& prefix);

/// The entry of a write to an open file whose name, without its directory, begins with `prefix`.
HoldPoint writeToFileNamed(const std::string& prefix);

/// Why this machine will not let a test hold a program by tracing it (tracing refused, by the
/// kernel's ptrace scope or a system-call filter, or the kernel tells a tracer nothing of a
/// system call); empty when it will. A test that holds a program skips, naming this, where it
/// is not empty.
const std::string& whyTracingIsRefused();

/// A program started in a working directory (standard input empty, its output kept), held at
/// the first system call entry that `at` accepts.
class HeldRun {
 public:
  /// Starts `program` with `arguments` in `dir` and runs it up to the hold point, or to its end
  /// when it never gets there. The signals of `ignored` are ignored as the program starts (as a
  /// shell starts a program in the background); every other is at its default, whatever the
  /// test was started with, and a signal whose default writes a core file writes none.
  HeldRun(const std::string& program, const WorkDir& dir, const HoldPoint& at, const std::vector<int>& ignored = {},
          const std::vector<std::string>& arguments = {});
  /// Kills the program if it is still held.
  ~HeldRun();
  HeldRun(const HeldRun&) = delete;
  HeldRun& operator=(const HeldRun&) = delete;

  /// True when the program is held at the point; false when it ended (or could not start).
  bool held() const { return held_; }
  /// Sends `signal` to the held program, lets it go on untraced and waits for its end.
  void signalAndRelease(int signal);
  /// Lets the held program go on untraced and waits for its end.
  void release() { signalAndRelease(0); }
  /// The wait status of the ended program (as waitpid gives it).
  int status() const { return status_; }
  /// What the program wrote to standard output and to standard error.
  std::string out() const;
  std::string err() const;

 private:
  void runToHoldPoint(const HoldPoint& at);
  void waitForEnd();

  std::string program_;
  pid_t pid_ = -1;
  bool held_ = false;
  bool ended_ = false;
  int status_ = 0;
  int out_ = -1;
  int err_ = -1;
};

/// A readable account of a wait status for test messages: "exit status N" or "signal NAME".
std::string describeStatus(int status);

/// Runs `program` in `dir` up to the flush of the new file that is to replace `file` (named
/// ".<file>.XXXXXX" beside it), checks that the new file is there, sends `signal` and checks
/// that the program removed it and ended by that signal, leaving `file` byte for byte as it was.
/// Skips the test, naming why, where tracing is refused.
void expectRewriteEndedBySignal(const std::string& program, const WorkDir& dir, const std::string& file, int signal);

/// As above with `signal` ignored as the program starts: the program goes on as if no signal
/// came and ends with status 0, having replaced `file` and left no new file beside it. Skips the
/// test, naming why, where tracing is refused.
void expectRewriteGoesOnPastIgnoredSignal(const std::string& program, const WorkDir& dir, const std::string& file,
                                          int signal);

}  // namespace tools::testing

#endif  // TESTING_HELD_RUN_H_
