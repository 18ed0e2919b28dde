// What another process is blocked in, as /proc shows it: the tests' helper processes come to a
// program when it waits for them (blocked in the open of a named pipe, in a read or a write of
// it, in a wait for its child), never after a delay, so that a busy machine only slows them.
//
// Reading another process's system call needs the right to trace it: the same user, and where
// the kernel lets a process trace only its descendants (Yama's ptrace scope 1, a common default)
// an ancestor. So the watching is done by the test process, the ancestor of both the program and
// the helper, on a thread of its own (`Watcher`), and the helper is told when to come; where even
// that is refused, `whyWaitsCannotBeWatched` says so at once and the test skips naming it.
#ifndef TESTING_PROCESS_WAITS_H_
#define TESTING_PROCESS_WAITS_H_

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace tools::testing {

/// The system call a sleeping thread is blocked in: its number and its six arguments.
struct BlockedCall {
  long number = -1;
  unsigned long args[6] = {};
};

/// The call thread `tid` of process `pid` is blocked in; none while it runs, outside a call, or
/// gone.
std::optional<BlockedCall> blockedCallOf(pid_t pid, pid_t tid);

/// The side of a named pipe a process waits to be served on.
enum class PipeSide { kReading, kWriting };

/// True when a process other than this one waits on the named pipe at `path` for the other end:
/// blocked in its open of the pipe for `side`, in a read (`kReading`) or a write (`kWriting`) of
/// a descriptor of that pipe, or in a poll until it can be read (or written). A process that
/// holds the pipe but is busy, or blocked in anything else (another pipe, a wait for a child),
/// does not wait on it.
bool waitsOnPipe(const std::string& path, PipeSide side);

/// True when a thread of process `pid` is blocked in a wait for one of its children.
bool waitsForAChild(pid_t pid);

/// True when a process other than this one and `except` holds the named pipe at `path` open.
bool holdsPipe(const std::string& path, pid_t except);

/// Why this process cannot see what its own children are blocked in (their /proc/<pid>/syscall
/// or memory cannot be read, or the kernel does not show it); empty when it can. Found once, by
/// a child blocked in the open of a named pipe; a refusal is found at once.
const std::string& whyWaitsCannotBeWatched();

/// Looks at other processes from a thread of this process: `watch` runs there, and waits for
/// what it needs to see with `until`. Stopped, and its thread joined, when the object goes.
class Watcher {
 public:
  explicit Watcher(std::function<void(Watcher&)> watch);
  ~Watcher();
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  /// On the watcher's thread: looks, pausing between looks, until `seen` answers true (true) or
  /// the watcher is stopped (false).
  bool until(const std::function<bool()>& seen);
  /// The number of whole looks finished so far; -1 once `watch` has returned.
  long looks() const { return finished_ ? -1 : looks_.load(); }
  /// Stops the watching (an `until` under way answers false) and waits for the thread to end.
  void stop();

 private:
  std::atomic<bool> stopped_{false};
  std::atomic<long> looks_{0};
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

/// Time between two looks at the state of other processes: long enough that looking costs
/// little, short enough that the wait it adds is not felt.
constexpr int kMillisecondsBetweenLooks = 5;
/// Pauses for that time.
void pauseBetweenLooks();

}  // namespace tools::testing

#endif  // TESTING_PROCESS_WAITS_H_
