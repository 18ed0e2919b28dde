#include "leaving_pipe_reader.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace tools::testing {
namespace {

// The descriptors of process `pid` that refer to the pipe, in turn, until `visit` answers true.
template <typename Visit>
bool anyDescriptorOnPipe(const std::string& pid, const struct stat& pipe, Visit visit) {
  const std::string fdDir = "/proc/" + pid + "/fd";
  DIR* fds = opendir(fdDir.c_str());
  if (fds == nullptr) return false;  // gone meanwhile
  bool found = false;
  while (dirent* f = readdir(fds)) {
    const std::string fd = f->d_name;
    struct stat st;
    if (fd == "." || fd == ".." || stat((fdDir + "/" + fd).c_str(), &st) != 0) continue;
    if (st.st_dev != pipe.st_dev || st.st_ino != pipe.st_ino) continue;
    if (visit(std::stol(fd))) {
      found = true;
      break;
    }
  }
  closedir(fds);
  return found;
}

// True when process `pid` waits in a write to its descriptor `fd`: the system call it is in, as
// the kernel shows it ("running" while it runs), is a write with that descriptor.
bool waitsInWriteTo(const std::string& pid, long fd) {
  std::ifstream syscallFile("/proc/" + pid + "/syscall");
  long number = -1;
  std::string first;
  if (!(syscallFile >> number >> first)) return false;
  if (number != SYS_write && number != SYS_writev) return false;
  return std::strtol(first.c_str(), nullptr, 16) == fd;
}

// True when some process other than this one holds the pipe: with `writing`, only one that waits
// in a write to it.
bool otherProcessOnPipe(const struct stat& pipe, bool writing) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  const std::string self = std::to_string(getpid());
  bool found = false;
  while (dirent* e = readdir(proc)) {
    const std::string pid = e->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
    found = anyDescriptorOnPipe(pid, pipe, [&](long fd) { return !writing || waitsInWriteTo(pid, fd); });
    if (found) break;
  }
  closedir(proc);
  return found;
}

// Waits, looking again every 5 ms, until `state` holds. The wait is for what is seen in
// the other process, never for a length of time: load only makes it longer.
template <typename State>
void waitFor(State state) {
  while (!state()) usleep(5000);
}

// Opens the pipe for reading and writing (which never waits) and writes into it until it is full.
int openFull(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) _exit(120);
  static const std::string chunk(4096, 'f');
  for (;;) {
    const ssize_t n = write(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EAGAIN) break;
    if (n < 0 && errno != EINTR) _exit(121);
  }
  return fd;
}

bool sendAll(int fd, const void* data, size_t size) {
  return write(fd, data, size) == ssize_t(size);
}

[[noreturn]] void serve(const std::string& path, int writers, int toTest) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
  struct stat pipe;
  if (stat(path.c_str(), &pipe) != 0) _exit(122);
  for (int i = 0; i < writers; ++i) {
    const int fd = openFull(path);
    if (i == 0) {
      const long capacity = fcntl(fd, F_GETPIPE_SZ);
      if (!sendAll(toTest, &capacity, sizeof capacity)) _exit(123);
    }
    waitFor([&] { return otherProcessOnPipe(pipe, true); });
    // Told before the pipe goes: once the writer has seen its write fail, the test may ask.
    if (!sendAll(toTest, "l", 1)) _exit(123);
    close(fd);
    if (i + 1 < writers) waitFor([&] { return !otherProcessOnPipe(pipe, false); });
  }
  _exit(0);
}

}  // namespace

LeavingPipeReader::LeavingPipeReader(const std::string& path, int writers) {
  if (mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed: " + path);
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    close(channel[0]);
    serve(path, writers, channel[1]);
  }
  close(channel[1]);
  fromHelper_ = channel[0];
  // The pipe is held and full before any writer may come.
  ssize_t n;
  while ((n = read(fromHelper_, &capacity_, sizeof capacity_)) < 0 && errno == EINTR) {
  }
  if (n != ssize_t(sizeof capacity_)) throw std::runtime_error("the pipe's reader did not start: " + path);
}

int LeavingPipeReader::writesLeft() {
  const int flags = fcntl(fromHelper_, F_GETFL);
  fcntl(fromHelper_, F_SETFL, flags | O_NONBLOCK);
  char marks[64];
  for (ssize_t n; (n = read(fromHelper_, marks, sizeof marks)) > 0;) left_ += int(n);
  fcntl(fromHelper_, F_SETFL, flags);
  return left_;
}

LeavingPipeReader::~LeavingPipeReader() {
  if (fromHelper_ >= 0) close(fromHelper_);
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace tools::testing
