#include "temporary_files.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace recio {
namespace {

// The signals sent from outside whose default action ends the program, after which its
// temporary files go; the real-time signals (SIGRTMIN to SIGRTMAX, known only at run time) too.
// Not among them: the faults of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
// SIGTRAP, SIGSYS), which keep their default so that the fault shows as it happened; SIGKILL and
// SIGSTOP, which cannot be caught; SIGPIPE, which the layer catches so that a broken pipe is a
// write failure; and SIGXFSZ, which the layer ignores so that a write past the file-size limit
// is a write failure.
constexpr int kEndingSignals[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#elif defined(SIGPOLL)
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// Calls `visit` with each ending signal.
template <typename Visit>
void forEachEndingSignal(Visit visit) {
  for (int signal : kEndingSignals) visit(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) visit(signal);
}

// One registered file: its path and the process that created it. A free entry has no path.
struct Entry {
  char* path;
  pid_t owner;
};

// The table the signal handler reads. It only ever changes with the ending signals held back
// (EndingSignalsHeld), so the handler sees it either before or after a change, never during
// one. It grows as needed and is never freed: a process holds a few files at a time.
Entry* entries = nullptr;
size_t capacity = 0;

sigset_t endingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  forEachEndingSignal([&set](int signal) { sigaddset(&set, signal); });
  return set;
}

// Holds the ending signals back for its lifetime; one that comes meanwhile is delivered at its
// end, when the table is whole again.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    const sigset_t set = endingSignalSet();
    sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

// Removes every file this process registered. Only calls that are safe in a signal handler.
void removeOwnFiles() {
  const pid_t self = getpid();
  for (size_t i = 0; i < capacity; ++i) {
    if (entries[i].path != nullptr && entries[i].owner == self) unlink(entries[i].path);
  }
}

// The handler of the ending signals: the files go, then the signal is delivered again with its
// default action, which ends the process as the signal would have without the handler.
void endBySignal(int signal) {
  removeOwnFiles();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, signal);
  sigprocmask(SIG_UNBLOCK, &self, nullptr);
  raise(signal);
  _exit(128 + signal);  // not reached: the default action of an ending signal ends the process
}

// At the program's end: this process's files go and are forgotten, so that a unit closed by a
// later exit hook does not remove its file's name a second time.
void removeAtExit() {
  EndingSignalsHeld held;
  removeOwnFiles();
  const pid_t self = getpid();
  for (size_t i = 0; i < capacity; ++i) {
    if (entries[i].path != nullptr && entries[i].owner == self) {
      delete[] entries[i].path;
      entries[i].path = nullptr;
    }
  }
}

// Installs the exit hook once, at the first registration, and the handlers at each: a program
// that makes no temporary file keeps the default actions. Only a signal at its default gets the
// handler: one ignored at start stays ignored, as a program started in the background with
// SIGINT ignored expects, and one the program handles itself keeps its handler; one put back to
// its default since the last registration (a copy of the program made by fork that resets its
// signals before it goes on) gets it again.
void installEndHandlers() {
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    std::atexit(removeAtExit);
  }
  const sigset_t ending = endingSignalSet();
  forEachEndingSignal([&ending](int signal) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0 || (previous.sa_flags & SA_SIGINFO) != 0 ||
        previous.sa_handler != SIG_DFL)
      return;
    struct sigaction handler {};
    handler.sa_handler = endBySignal;
    handler.sa_mask = ending;
    sigaction(signal, &handler, nullptr);
  });
}

// A free entry, the table grown when it has none. Called with the signals held back.
Entry& freeEntry() {
  for (size_t i = 0; i < capacity; ++i) {
    if (entries[i].path == nullptr) return entries[i];
  }
  const size_t grown = capacity == 0 ? 8 : capacity * 2;
  Entry* table = new Entry[grown];
  for (size_t i = 0; i < grown; ++i) table[i] = i < capacity ? entries[i] : Entry{nullptr, 0};
  Entry* old = entries;
  const size_t first = capacity;
  entries = table;
  capacity = grown;
  delete[] old;
  return entries[first];
}

// This process's entry of `path`, or null. Called with the signals held back.
Entry* entryOf(const std::string& path) {
  const pid_t self = getpid();
  for (size_t i = 0; i < capacity; ++i) {
    if (entries[i].path != nullptr && entries[i].owner == self && path == entries[i].path) return &entries[i];
  }
  return nullptr;
}

// Forgets `path` if registered. Called with the signals held back.
void forget(const std::string& path) {
  if (Entry* entry = entryOf(path)) {
    char* copy = entry->path;
    entry->path = nullptr;
    delete[] copy;
  }
}

}  // namespace

int createTemporaryFile(std::string& path, int flags) {
  EndingSignalsHeld held;
  installEndHandlers();
  char* copy = new char[path.size() + 1];
  // The table grows before the file is made, so that nothing can fail between the two.
  Entry& entry = freeEntry();
  const int fd = mkostemp(&path[0], flags);
  if (fd < 0) {
    const int error = errno;
    delete[] copy;
    errno = error;
    return -1;
  }
  std::memcpy(copy, path.c_str(), path.size() + 1);
  entry.owner = getpid();
  entry.path = copy;
  return fd;
}

int removeTemporaryFile(const std::string& path) {
  EndingSignalsHeld held;
  const int result = unlink(path.c_str());
  const int error = errno;
  forget(path);
  errno = error;
  return result;
}

int renameTemporaryFile(const std::string& path, const std::string& target) {
  EndingSignalsHeld held;
  const int result = std::rename(path.c_str(), target.c_str());
  if (result == 0) forget(path);
  return result;
}

bool isTemporaryFile(const std::string& path) {
  EndingSignalsHeld held;
  return entryOf(path) != nullptr;
}

}  // namespace recio
