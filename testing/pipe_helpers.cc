#include "pipe_helpers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "wait_bound.h"

namespace tools::testing {
namespace {

// The helpers are told and answer in words of one byte.
constexpr char kCome = 'c';       // the watch has seen the program wait: come
constexpr char kOpened = 'o';     // a late writer has opened the pipe
constexpr char kNotOpened = 'n';  // a late writer found no reader after all: watch again
constexpr char kFull = 'f';       // the leaving reader holds the pipe full again

// The path as the test names it now, so that the watch finds it whatever the test's working
// directory becomes.
std::string absolute(const std::string& path) { return std::filesystem::absolute(path).string(); }

void makeFifo(const std::string& path) {
  if (mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed: " + path);
}

// Two connected ends for the words between the test and a helper; sockets, so that a word to a
// helper that has gone costs no SIGPIPE.
void wordChannel(int ends[2]) {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw std::runtime_error("socketpair failed");
}

bool say(int fd, char word) { return send(fd, &word, 1, MSG_NOSIGNAL) == 1; }

// The next word on `fd`; 0 once the other side has gone.
char hear(int fd) {
  char word = 0;
  ssize_t n;
  while ((n = recv(fd, &word, 1, 0)) < 0 && errno == EINTR) {
  }
  return n == 1 ? word : 0;
}

// Starts a helper process that runs `steps` and ends with their status; it never outlives the
// test process.
template <typename Steps>
pid_t startHelper(Steps steps) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    _exit(steps());
  }
  return pid;
}

// The one end of every helper: killed if still there, and reaped. Not yet reaped, its id is
// still the helper's, whatever else has started since.
void endHelper(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid = -1;
}

// Waits at most `seconds` for the helper to end and reaps it; fails the test naming `what` when
// it had not ended by then (it is killed). Answers its wait status.
int reapWithin(pid_t& pid, int seconds, const std::string& what) {
  WaitBound bound(pid, seconds);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  pid = -1;
  if (bound.end()) ADD_FAILURE() << what << " had not ended after " << seconds << " s";
  return status;
}

// Writes all of `text` to `fd`; false when a write fails.
bool writeAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Opens the pipe at `path` for `side` without waiting, then makes its reads or writes wait as
// usual. Fails (-1) while no process holds the other end or waits in its open.
int openWithoutWaiting(const std::string& path, PipeSide side) {
  const int fd = open(path.c_str(), (side == PipeSide::kReading ? O_RDONLY : O_WRONLY) | O_NONBLOCK);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// In a late writer: opens the pipe for writing once told that a reader waits on it. Should the
// reader have gone meanwhile, it says so and waits to be told again.
int openWhenToldAReaderWaits(const std::string& path, int words) {
  while (hear(words) == kCome) {
    const int fd = openWithoutWaiting(path, PipeSide::kWriting);
    if (say(words, fd >= 0 ? kOpened : kNotOpened) && fd >= 0) return fd;
  }
  return -1;
}

// Opens the pipe for reading and writing (which never waits) and writes into it until it is full.
int openFull(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  static const std::string chunk(4096, 'f');
  for (;;) {
    const ssize_t n = ::write(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EAGAIN) break;
    if (n < 0 && errno != EINTR) return -1;
  }
  return fd;
}

}  // namespace

FifoWriter::FifoWriter(const std::string& path, std::string content, Arrival arrival) : path_(absolute(path)) {
  makeFifo(path_);
  int words[2] = {-1, -1};
  if (arrival == Arrival::kLate) wordChannel(words);
  pid_ = startHelper([&] {
    close(words[0]);
    const int fd = arrival == Arrival::kAtOnce ? open(path_.c_str(), O_WRONLY)  // waits for the reader
                                               : openWhenToldAReaderWaits(path_, words[1]);
    if (fd < 0) return 126;
    if (!writeAll(fd, content)) return 125;
    close(fd);
    return 0;
  });
  if (arrival == Arrival::kAtOnce) return;
  close(words[1]);
  toHelper_ = words[0];
  watcher_ = std::make_unique<Watcher>([path = path_, words = toHelper_](Watcher& watch) {
    for (;;) {
      if (!watch.until([&] { return waitsOnPipe(path, PipeSide::kReading); })) return;
      if (!say(words, kCome) || hear(words) != kNotOpened) return;
    }
  });
}

bool FifoWriter::wroteAll(int waitSeconds) {
  if (pid_ <= 0) return false;
  const int status = reapWithin(pid_, waitSeconds, "the writer of the pipe " + path_);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long FifoWriter::looks() const { return watcher_ ? watcher_->looks() : 0; }

FifoWriter::~FifoWriter() {
  endHelper(pid_);
  watcher_.reset();
  if (toHelper_ >= 0) close(toHelper_);
}

FifoReader::FifoReader(const std::string& path, Arrival arrival) : path_(absolute(path)) {
  makeFifo(path_);
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  int words[2] = {-1, -1};
  if (arrival == Arrival::kLate) wordChannel(words);
  pid_ = startHelper([&] {
    close(channel[0]);
    close(words[0]);
    int fd = -1;
    if (arrival == Arrival::kAtOnce) {
      fd = open(path_.c_str(), O_RDONLY);  // waits for a writer
    } else if (hear(words[1]) == kCome) {
      fd = openWithoutWaiting(path_, PipeSide::kReading);
    }
    if (fd < 0) return 126;
    // Held whole and sent once the pipe has ended, so that the reader never waits on the test
    // while the program waits on the reader.
    std::string content;
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return 125;
      content.append(buf, static_cast<size_t>(n));
    }
    return writeAll(channel[1], content) ? 0 : 125;
  });
  close(channel[1]);
  fromReader_ = channel[0];
  if (arrival == Arrival::kAtOnce) return;
  close(words[1]);
  toHelper_ = words[0];
  watcher_ = std::make_unique<Watcher>([this](Watcher& watch) {
    if (watch.until([this] { return programEnded_ || waitsOnPipe(path_, PipeSide::kWriting); })) say(toHelper_, kCome);
  });
}

std::string FifoReader::received() {
  programEnded_ = true;  // a late reader that has not come yet comes now, to an empty pipe
  std::string content;
  char buf[65536];
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kRunWaitSeconds);
  while (fromReader_ >= 0) {
    if (Clock::now() > deadline) {
      ADD_FAILURE() << "the reader of the pipe " << path_ << " had not read it to its end after " << kRunWaitSeconds
                    << " s";
      break;
    }
    // The writing program has ended: a reader still waiting in its open for a writer is let
    // through to the pipe's end by a writer that comes and goes at once.
    const int door = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (door >= 0) close(door);
    pollfd p{fromReader_, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    const ssize_t n = ::read(fromReader_, buf, sizeof buf);
    if (n > 0) {
      content.append(buf, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      close(fromReader_);
      fromReader_ = -1;
    }
  }
  return content;
}

long FifoReader::looks() const { return watcher_ ? watcher_->looks() : 0; }

FifoReader::~FifoReader() {
  endHelper(pid_);
  watcher_.reset();
  if (fromReader_ >= 0) close(fromReader_);
  if (toHelper_ >= 0) close(toHelper_);
}

EndlessFifoWriter::EndlessFifoWriter(const std::string& path, std::string prefix, std::string filler)
    : path_(absolute(path)) {
  if (filler.empty()) throw std::invalid_argument("an endless writer needs a filler");
  makeFifo(path_);
  int opened[2];
  if (pipe2(opened, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = startHelper([&] {
    close(opened[0]);
    signal(SIGPIPE, SIG_DFL);  // the broken pipe ends the writer with its signal
    const int fd = open(path_.c_str(), O_WRONLY);  // waits for the reader
    if (fd < 0) return 126;
    // The word goes before the first byte of the pipe: whoever read from the pipe finds it here.
    if (::write(opened[1], "o", 1) != 1) return 124;
    close(opened[1]);
    if (!writeAll(fd, prefix)) return 125;
    // The filler goes out many at a time: one write per short line would cost the reader's run
    // as much time as its reading.
    std::string block;
    while (block.size() < 16384) block += filler;
    for (;;)
      if (!writeAll(fd, block)) return 125;
  });
  close(opened[1]);
  opened_ = opened[0];
}

bool EndlessFifoWriter::endedByBrokenPipe() {
  if (pid_ <= 0) return false;
  // The word is written before the pipe's first byte, so a reader that read anything leaves it
  // here; without it the writer has met no reader and would wait in its open for ever.
  fcntl(opened_, F_SETFL, fcntl(opened_, F_GETFL) | O_NONBLOCK);
  char word = 0;
  ssize_t n;
  while ((n = ::read(opened_, &word, 1)) < 0 && errno == EINTR) {
  }
  if (n != 1) return false;
  const int status =
      reapWithin(pid_, kRunWaitSeconds, "the endless writer of the pipe " + path_ + " (a process still reads it)");
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE;
}

EndlessFifoWriter::~EndlessFifoWriter() {
  endHelper(pid_);
  if (opened_ >= 0) close(opened_);
}

LeavingPipeReader::LeavingPipeReader(const std::string& path, int writers) {
  const std::string pipe = absolute(path);
  makeFifo(pipe);
  int words[2];
  wordChannel(words);
  pid_ = startHelper([&] {
    close(words[0]);
    for (int i = 0; i < writers; ++i) {
      const int fd = openFull(pipe);
      if (fd < 0) return 120;
      if (i == 0) {
        const long capacity = fcntl(fd, F_GETPIPE_SZ);
        if (send(words[1], &capacity, sizeof capacity, MSG_NOSIGNAL) != ssize_t(sizeof capacity)) return 123;
      } else if (!say(words[1], kFull)) {
        return 123;
      }
      if (hear(words[1]) != kCome) return 0;
      close(fd);
      if (i + 1 < writers && hear(words[1]) != kCome) return 0;
    }
    return 0;
  });
  close(words[1]);
  helper_ = words[0];
  // The pipe is held and full before any writer may come.
  {
    WaitBound bound(pid_, kRunWaitSeconds);
    ssize_t n;
    while ((n = recv(helper_, &capacity_, sizeof capacity_, MSG_WAITALL)) < 0 && errno == EINTR) {
    }
    if (bound.end()) ADD_FAILURE() << "the reader of the pipe " << pipe << " had not filled it after " << kRunWaitSeconds << " s";
    if (n != ssize_t(sizeof capacity_)) throw std::runtime_error("the pipe's reader did not start: " + pipe);
  }
  const pid_t helper = pid_;
  watcher_ = std::make_unique<Watcher>([this, pipe, writers, helper](Watcher& watch) {
    for (int i = 0; i < writers; ++i) {
      if (i > 0 && hear(helper_) != kFull) return;
      if (!watch.until([&] { return waitsOnPipe(pipe, PipeSide::kWriting); })) return;
      ++left_;  // counted before the pipe goes: once the writer has seen its write fail, the test may ask
      if (!say(helper_, kCome)) return;
      if (i + 1 == writers) return;
      if (!watch.until([&] { return !holdsPipe(pipe, helper); }) || !say(helper_, kCome)) return;
    }
  });
}

LeavingPipeReader::~LeavingPipeReader() {
  endHelper(pid_);
  watcher_.reset();
  if (helper_ >= 0) close(helper_);
}

}  // namespace tools::testing
