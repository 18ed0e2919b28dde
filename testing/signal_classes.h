// The classes of signals the tests send to a program, and the start of a child that is to get
// them.
//
// A signal sent from outside whose default action ends a program makes it remove its temporary
// files first, then end by that signal; a fault of the program itself keeps its default. The
// lists are the tests' own, written from those rules rather than taken from the code they test,
// so that a signal the code forgets is a test that fails.
#ifndef TESTING_SIGNAL_CLASSES_H_
#define TESTING_SIGNAL_CLASSES_H_

#include <signal.h>
#include <sys/resource.h>

#include <vector>

namespace tools::testing {

/// The signals sent from outside whose default action ends a program. Of the real-time
/// signals the first and the last, or every one with `everyRealTime`.
inline std::vector<int> endingSignals(bool everyRealTime = false) {
  std::vector<int> signals{SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM,
                           SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR};
  if (everyRealTime) {
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  } else {
    signals.push_back(SIGRTMIN);
    signals.push_back(SIGRTMAX);
  }
  return signals;
}

/// The signals of a fault of the program itself, which keep their default action.
inline std::vector<int> faultSignals() { return {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}; }

/// For a child about to run what the test will signal: every signal at its default action and
/// none held back, whatever the test itself was started with (nohup, a background job of a
/// script), and no core file written for a signal whose default action writes one.
inline void startWithDefaultSignals() {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  // SIGKILL and SIGSTOP cannot be changed, nor the few the C library keeps for itself: their
  // refusal changes nothing.
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &byDefault, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const struct rlimit noCore {0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
}

}  // namespace tools::testing

#endif  // TESTING_SIGNAL_CLASSES_H_
