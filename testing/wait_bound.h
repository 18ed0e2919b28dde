// The bound of a wait of the test support: a wait blocks as usual (for a process to end, to stop
// under its tracer, or to write to a descriptor), and once its bound has passed the process it
// waits for is killed, so that the wait ends and can say what it waited for. A test never ends
// by CTest's anonymous timeout.
#ifndef TESTING_WAIT_BOUND_H_
#define TESTING_WAIT_BOUND_H_

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tools::testing {

/// The bound of a wait of the test support, and the wall-clock time of a run that may wait (a
/// pipe, a device): it only has to catch a wait that never ends, so it is generous enough for a
/// whole search of a fitter in a checking build on a machine so loaded that the run gets a
/// sliver of a core, and still below a test's own limit.
constexpr int kRunWaitSeconds = 300;

class WaitBound {
 public:
  /// Kills `target` (a process; a negative number: a process group) with SIGKILL once `seconds`
  /// have passed, unless the object has gone or `end` was called by then.
  WaitBound(pid_t target, int seconds);
  ~WaitBound();
  WaitBound(const WaitBound&) = delete;
  WaitBound& operator=(const WaitBound&) = delete;

  /// Ends the bound (the wait is over); answers whether it had passed and killed the target.
  bool end();

 private:
  std::mutex mutex_;
  std::condition_variable over_;
  bool ended_ = false;
  bool passed_ = false;
  std::thread thread_;
};

}  // namespace tools::testing

#endif  // TESTING_WAIT_BOUND_H_
