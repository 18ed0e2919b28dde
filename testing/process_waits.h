// What another process is blocked in, as /proc shows it: the tests' helper processes come to a
// program when it waits for them (blocked in the open of a named pipe, in a read or a write of
// it, in a wait for its child), never after a delay, so that a busy machine only slows them.
// Reading another process's system call needs the right to trace it (the same user, or root).
#ifndef TESTING_PROCESS_WAITS_H_
#define TESTING_PROCESS_WAITS_H_

#include <sys/types.h>

#include <optional>
#include <string>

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

/// Time between two looks at the state of other processes: long enough that looking costs
/// little, short enough that the wait it adds is not felt.
constexpr int kMillisecondsBetweenLooks = 5;
/// Pauses for that time.
void pauseBetweenLooks();

}  // namespace tools::testing

#endif  // TESTING_PROCESS_WAITS_H_
