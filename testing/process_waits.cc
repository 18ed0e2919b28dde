#include "process_waits.h"

#include "temp_dir.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <sstream>

namespace tools::testing {
namespace {

// The text of a small file of /proc; empty when it cannot be read (a process gone, or one that
// this process may not trace: its call is then as good as unknown).
std::string wholeFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string text;
  char buf[512];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fd);
  return text;
}

bool isNumber(const std::string& name) {
  return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// Calls `each` with every numeric entry of the directory `path` (the processes of /proc, the
// threads of a process) until it answers true; answers whether one did.
bool anyNumberedEntry(const std::string& path, const std::function<bool(pid_t)>& each) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return false;  // gone meanwhile
  bool found = false;
  while (!found) {
    const dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    if (isNumber(entry->d_name)) found = each(static_cast<pid_t>(std::stol(entry->d_name)));
  }
  closedir(dir);
  return found;
}

bool samePipe(const struct stat& a, const struct stat& pipe) {
  return S_ISFIFO(a.st_mode) && a.st_dev == pipe.st_dev && a.st_ino == pipe.st_ino;
}

// Up to `size` bytes at `address` in the memory of process `pid`, ending at the first NUL byte
// when `toNul`.
std::string bytesAt(pid_t pid, unsigned long address, size_t size, bool toNul) {
  const int mem = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (mem < 0) return "";
  std::string bytes;
  char buf[256];
  while (bytes.size() < size) {
    const ssize_t n = pread(mem, buf, std::min(sizeof buf, size - bytes.size()), static_cast<off_t>(address + bytes.size()));
    if (n <= 0) break;
    const std::string_view got(buf, static_cast<size_t>(n));
    const size_t nul = toNul ? got.find('\0') : std::string_view::npos;
    bytes.append(got.substr(0, nul));
    if (nul != std::string_view::npos) break;
  }
  close(mem);
  return bytes;
}

// True when the name an open of process `pid` was given (relative to `dirFd`, or to its
// working directory) is the pipe.
bool namesPipe(pid_t pid, int dirFd, unsigned long nameAddress, const struct stat& pipe) {
  const std::string name = bytesAt(pid, nameAddress, PATH_MAX, true);
  if (name.empty()) return false;
  const std::string proc = "/proc/" + std::to_string(pid);
  const std::string base = dirFd == AT_FDCWD ? proc + "/cwd" : proc + "/fd/" + std::to_string(dirFd);
  struct stat st;
  return stat((name[0] == '/' ? name : base + "/" + name).c_str(), &st) == 0 && samePipe(st, pipe);
}

// True when descriptor `fd` of process `pid` is the pipe.
bool descriptorIsPipe(pid_t pid, unsigned long fd, const struct stat& pipe) {
  struct stat st;
  return stat(("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd)).c_str(), &st) == 0 &&
         samePipe(st, pipe);
}

bool opensFor(unsigned long flags, PipeSide side) {
  const unsigned long mode = flags & O_ACCMODE;
  return side == PipeSide::kReading ? mode == O_RDONLY : mode == O_WRONLY;
}

bool isTransfer(long number, PipeSide side) {
  if (side == PipeSide::kReading)
    return number == SYS_read || number == SYS_readv || number == SYS_pread64 || number == SYS_preadv ||
           number == SYS_preadv2;
  return number == SYS_write || number == SYS_writev || number == SYS_pwrite64 || number == SYS_pwritev ||
         number == SYS_pwritev2;
}

bool isPoll(long number) {
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

// True when a poll of process `pid` over `count` descriptors at `address` waits for the pipe to
// be readable (`kReading`) or writable.
bool pollsPipe(pid_t pid, unsigned long address, unsigned long count, const struct stat& pipe, PipeSide side) {
  constexpr unsigned long kMostLooked = 4096;  // a poll over more descriptors is not a test's program
  if (count > kMostLooked) return false;
  const std::string bytes = bytesAt(pid, address, count * sizeof(pollfd), false);
  const short events = side == PipeSide::kReading ? (POLLIN | POLLRDNORM) : (POLLOUT | POLLWRNORM);
  for (size_t at = 0; at + sizeof(pollfd) <= bytes.size(); at += sizeof(pollfd)) {
    pollfd entry;
    std::memcpy(&entry, bytes.data() + at, sizeof entry);
    if (entry.fd >= 0 && (entry.events & events) != 0 && descriptorIsPipe(pid, static_cast<unsigned long>(entry.fd), pipe))
      return true;
  }
  return false;
}

// True when the call blocks on the pipe for `side`: an open of it, a read or write of it, or a
// poll that waits until it can be read or written.
bool blocksOnPipe(pid_t pid, const BlockedCall& call, const struct stat& pipe, PipeSide side) {
  const unsigned long* a = call.args;
  if (call.number == SYS_openat)
    return opensFor(a[2], side) && namesPipe(pid, static_cast<int>(static_cast<unsigned int>(a[0])), a[1], pipe);
#ifdef SYS_open
  if (call.number == SYS_open) return opensFor(a[1], side) && namesPipe(pid, AT_FDCWD, a[0], pipe);
#endif
  if (isPoll(call.number)) return pollsPipe(pid, a[0], a[1], pipe, side);
  return isTransfer(call.number, side) && descriptorIsPipe(pid, a[0], pipe);
}

// True when a thread of `pid` sleeps in a call that `blocks` accepts.
bool aThreadSleepsIn(pid_t pid, const std::function<bool(const BlockedCall&)>& blocks) {
  return anyNumberedEntry("/proc/" + std::to_string(pid) + "/task", [&](pid_t tid) {
    const std::optional<BlockedCall> call = blockedCallOf(pid, tid);
    return call.has_value() && blocks(*call);
  });
}

}  // namespace

std::optional<BlockedCall> blockedCallOf(pid_t pid, pid_t tid) {
  // "running", or "-1 sp pc" outside a call, or the number and six arguments in hexadecimal.
  std::istringstream line(wholeFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/syscall"));
  BlockedCall call;
  if (!(line >> call.number) || call.number < 0) return std::nullopt;
  for (unsigned long& arg : call.args)
    if (!(line >> std::hex >> arg)) return std::nullopt;
  return call;
}

bool waitsOnPipe(const std::string& path, PipeSide side) {
  struct stat pipe;
  if (stat(path.c_str(), &pipe) != 0 || !S_ISFIFO(pipe.st_mode)) return false;
  const pid_t self = getpid();
  return anyNumberedEntry("/proc", [&](pid_t pid) {
    return pid != self &&
           aThreadSleepsIn(pid, [&](const BlockedCall& call) { return blocksOnPipe(pid, call, pipe, side); });
  });
}

bool waitsForAChild(pid_t pid) {
  return aThreadSleepsIn(pid, [](const BlockedCall& call) {
    return call.number == SYS_wait4 || call.number == SYS_waitid;
  });
}

bool holdsPipe(const std::string& path, pid_t except) {
  struct stat pipe;
  if (stat(path.c_str(), &pipe) != 0 || !S_ISFIFO(pipe.st_mode)) return false;
  const pid_t self = getpid();
  return anyNumberedEntry("/proc", [&](pid_t pid) {
    if (pid == self || pid == except) return false;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    return anyNumberedEntry(fds, [&](pid_t fd) {
      struct stat st;
      return stat((fds + "/" + std::to_string(fd)).c_str(), &st) == 0 && samePipe(st, pipe);
    });
  });
}

namespace {

// The answer of whyWaitsCannotBeWatched: a child is put in the open of a named pipe, and this
// process looks until it sees it there.
std::string findWhyWaitsCannotBeWatched() {
  std::string dir;
  try {
    dir = makeTempDir("watch");
  } catch (const std::exception& e) {
    return std::string("cannot make a directory to try the watch in: ") + e.what();
  }
  const std::string fifo = dir + "/pipe";
  std::string why;
  if (mkfifo(fifo.c_str(), 0600) != 0) why = "cannot make a named pipe to try the watch on: " + std::string(strerror(errno));
  const pid_t child = why.empty() ? fork() : -1;
  if (child == 0) {
    open(fifo.c_str(), O_RDONLY);  // waits for a writer that never comes
    _exit(0);
  }
  if (why.empty() && child < 0) why = "cannot start a child to try the watch on";
  const std::string call = "/proc/" + std::to_string(child) + "/syscall";
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  while (why.empty()) {
    const int fd = open(call.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      why = "this process may not read what its own child is blocked in (" + call + ": " + strerror(errno) +
            "): the kernel refuses it the right to trace its children";
      break;
    }
    char first[64] = {};
    const ssize_t n = read(fd, first, sizeof first - 1);
    const int readError = errno;
    close(fd);
    if (n < 0) {
      why = "this process may not read what its own child is blocked in (" + call + ": " + strerror(readError) +
            "): the kernel refuses it the right to trace its children";
      break;
    }
    if (waitsOnPipe(fifo, PipeSide::kReading)) break;  // seen: the watch works
    if (std::chrono::steady_clock::now() > giveUp) {
      why = "a child blocked in the open of a named pipe was not seen there in 300 s (" + call + " shows \"" +
            std::string(first, static_cast<size_t>(n)) + "\")";
      break;
    }
    pauseBetweenLooks();
  }
  if (child > 0) {
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  removeTree(dir);
  return why;
}

}  // namespace

const std::string& whyWaitsCannotBeWatched() {
  static const std::string why = findWhyWaitsCannotBeWatched();
  return why;
}

Watcher::Watcher(std::function<void(Watcher&)> watch)
    : thread_([this, watch] {
        watch(*this);
        finished_ = true;
      }) {}

Watcher::~Watcher() { stop(); }

bool Watcher::until(const std::function<bool()>& seen) {
  while (!stopped_) {
    const bool now = seen();
    ++looks_;
    if (now) return true;
    pauseBetweenLooks();
  }
  return false;
}

void Watcher::stop() {
  stopped_ = true;
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void pauseBetweenLooks() {
  struct timespec pause = {0, kMillisecondsBetweenLooks * 1000 * 1000};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

}  // namespace tools::testing
