/*
 * A thread waits until end() sets ended_ or the bound passes, then kills the target; end() joins
 * that thread before it reads passed_.
 */
#include "wait_bound.h"

#include <signal.h>

#include <chrono>

namespace tools::testing {

// thread_ is declared after the mutex, the condition and both flags, so they exist before the
// thread starts using them.
WaitBound::WaitBound(pid_t target, int seconds)
    : thread_([this, target, seconds] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (over_.wait_for(lock, std::chrono::seconds(seconds), [this] { return ended_; })) return;
        passed_ = true;
        kill(target, SIGKILL);
      }) {}

bool WaitBound::end() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
  }
  over_.notify_all();
  if (thread_.joinable()) thread_.join();
  return passed_;
}

WaitBound::~WaitBound() { end(); }

}  // namespace tools::testing
