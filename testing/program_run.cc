#include "program_run.h"

#include "process_waits.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tools::testing {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

WorkDir::WorkDir() : path_(makeTempDir("toolsrun")) {}

WorkDir::~WorkDir() {
  removeTree(path_);
}

std::string WorkDir::pathOf(std::string_view name) const { return path_ + "/" + std::string(name); }

void WorkDir::write(std::string_view name, std::string_view content) const {
  std::ofstream out(pathOf(name), std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + pathOf(name));
}

std::string WorkDir::read(std::string_view name) const { return slurp(pathOf(name)); }

bool WorkDir::exists(std::string_view name) const {
  struct stat st;
  return lstat(pathOf(name).c_str(), &st) == 0;
}

std::vector<std::string> WorkDir::entries() const {
  std::vector<std::string> names;
  DIR* d = opendir(path_.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

void setLimit(int resource, long long value) {
  struct rlimit rl;
  rl.rlim_cur = rl.rlim_max = static_cast<rlim_t>(value);
  setrlimit(resource, &rl);
}

// Opens the pipe at `path` for `side` without waiting, then makes its reads or writes wait as
// usual. Fails (-1) while no process holds the other end or waits in its open.
int openWithoutWaiting(const std::string& path, PipeSide side) {
  const int fd = open(path.c_str(), (side == PipeSide::kReading ? O_RDONLY : O_WRONLY) | O_NONBLOCK);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// In a late writer: opens the pipe for writing once a reader waits on it.
int openWhenAReaderWaits(const std::string& path) {
  for (;;) {
    // The open cannot fail while the reader waits; should the reader have gone meanwhile, look again.
    if (waitsOnPipe(path, PipeSide::kReading)) {
      const int fd = openWithoutWaiting(path, PipeSide::kWriting);
      if (fd >= 0) return fd;
    }
    pauseBetweenLooks();
  }
}

// In a late reader: opens the pipe for reading once a writer waits on it, or once a byte on
// `ended` tells that the program has ended without waiting.
int openWhenAWriterWaits(const std::string& path, int ended) {
  for (;;) {
    if (waitsOnPipe(path, PipeSide::kWriting)) break;
    pollfd p = {ended, POLLIN, 0};
    if (poll(&p, 1, kMillisecondsBetweenLooks) > 0) break;
  }
  return openWithoutWaiting(path, PipeSide::kReading);
}

// Ends a pipe helper process that is still there, and reaps it. Not yet reaped, its id is still
// the helper's, whatever else has started since.
void endHelper(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// CPU time beyond the soft limit before the hard one kills a program that ignores SIGXCPU.
constexpr int kCpuGraceSeconds = 2;

}  // namespace

void limitCpuTime(int seconds) {
  if (seconds < 0) return;
  struct rlimit rl;
  rl.rlim_cur = static_cast<rlim_t>(seconds);
  rl.rlim_max = static_cast<rlim_t>(seconds) + kCpuGraceSeconds;
  setrlimit(RLIMIT_CPU, &rl);
  setLimit(RLIMIT_CORE, 0);
}

bool endedByCpuLimit(int signal, double usedSeconds, int cpuSeconds) {
  // SIGXCPU at the soft limit; SIGKILL at the hard one when the program ignored the first.
  return cpuSeconds >= 0 && (signal == SIGXCPU || (signal == SIGKILL && usedSeconds >= cpuSeconds));
}

double cpuSecondsOf(const struct rusage& usage) { return seconds(usage.ru_utime) + seconds(usage.ru_stime); }

RunResult runProgram(const std::string& program, const WorkDir& dir, const RunLimits& limits) {
  // Console output goes through pipes, so that a file-size limit given to the run bounds only
  // the files the program writes.
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setpgid(0, 0);  // the program and all it starts, to be ended together
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    if (in < 0) _exit(126);
    dup2(in, 0);
    if (limits.closedStandardInput) close(0);  // the program's first open may take descriptor 0
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    if (limits.fileSizeBytes >= 0) setLimit(RLIMIT_FSIZE, limits.fileSizeBytes);
    if (limits.addressSpaceBytes >= 0) setLimit(RLIMIT_AS, limits.addressSpaceBytes);
    limitCpuTime(limits.cpuSeconds);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);  // whichever of the two runs first makes the group
  close(out[1]);
  close(err[1]);
  RunResult r;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int live = 2;
  char buf[65536];
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(limits.timeoutSeconds);
  bool killedAtDeadline = false;
  while (live > 0) {
    int wait = -1;
    if (limits.timeoutSeconds >= 0 && !killedAtDeadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        // The run waits for something that does not come: end it and all it started, their
        // pipes close with them.
        kill(-pid, SIGKILL);
        killedAtDeadline = true;
      } else {
        wait = static_cast<int>(left);
      }
    }
    if (poll(fds, 2, wait) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --live;
      }
    }
  }
  int status = 0;
  struct rusage usage = {};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  kill(-pid, SIGKILL);  // nothing the program started outlives the run
  r.cpuSeconds = cpuSecondsOf(usage);
  if (WIFEXITED(status)) {
    r.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    r.signal = WTERMSIG(status);
    r.outOfCpuTime = !killedAtDeadline && endedByCpuLimit(r.signal, r.cpuSeconds, limits.cpuSeconds);
  }
  r.timedOut = killedAtDeadline || r.outOfCpuTime;
  return r;
}

FifoWriter::FifoWriter(const std::string& path, std::string content, Arrival arrival) {
  if (mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed: " + path);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int fd = arrival == Arrival::kAtOnce ? open(path.c_str(), O_WRONLY)  // waits for the reader
                                               : openWhenAReaderWaits(path);
    if (fd < 0) _exit(126);
    size_t done = 0;
    while (done < content.size()) {
      const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
      if (n <= 0) _exit(125);
      done += static_cast<size_t>(n);
    }
    close(fd);
    _exit(0);
  }
}

bool FifoWriter::wroteAll(int waitSeconds) {
  if (pid_ <= 0) return false;
  // A descriptor of the writer process becomes readable when the process ends.
  const int ends = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  if (ends >= 0) {
    pollfd p = {ends, POLLIN, 0};
    int ready;
    while ((ready = poll(&p, 1, waitSeconds * 1000)) < 0 && errno == EINTR) {
    }
    close(ends);
    if (ready == 0) return false;
  }
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0)
    if (errno != EINTR) return false;
  pid_ = -1;  // reaped: the destructor has nothing left to end
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

FifoWriter::~FifoWriter() { endHelper(pid_); }

FifoReader::FifoReader(const std::string& path, Arrival arrival) : path_(path) {
  if (mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed: " + path);
  int channel[2], ended[2];  // a socket for the end, so that telling a reader gone costs no SIGPIPE
  if (pipe2(channel, O_CLOEXEC) != 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ended) != 0)
    throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    close(channel[0]);
    close(ended[1]);
    const int fd = arrival == Arrival::kAtOnce ? open(path.c_str(), O_RDONLY)  // waits for a writer
                                               : openWhenAWriterWaits(path, ended[0]);
    if (fd < 0) _exit(126);
    // Held whole and sent once the pipe has ended, so that the reader never waits on the test
    // while the program waits on the reader.
    std::string content;
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) _exit(125);
      content.append(buf, static_cast<size_t>(n));
    }
    for (size_t done = 0; done < content.size();) {
      const ssize_t n = ::write(channel[1], content.data() + done, content.size() - done);
      if (n <= 0) _exit(125);
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(channel[1]);
  close(ended[0]);
  fromReader_ = channel[0];
  programEnded_ = ended[1];
}

std::string FifoReader::received() {
  if (programEnded_ >= 0) {
    // A byte, not the end of the channel: a helper forked since holds a copy of this end. A
    // reader that has read the pipe to its end has gone and needs no telling.
    const char ended = 1;
    send(programEnded_, &ended, 1, MSG_NOSIGNAL);
    close(programEnded_);
    programEnded_ = -1;
  }
  std::string content;
  char buf[65536];
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kRunWaitSeconds);
  while (fromReader_ >= 0 && Clock::now() < deadline) {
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

FifoReader::~FifoReader() {
  if (fromReader_ >= 0) close(fromReader_);
  if (programEnded_ >= 0) close(programEnded_);
  endHelper(pid_);
}

RunResult runReadingFromPipe(const std::string& program, const WorkDir& dir, std::string_view name,
                             const std::string& content, Arrival writer) {
  unlink(dir.pathOf(name).c_str());
  FifoWriter pipeWriter(dir.pathOf(name), content, writer);
  RunLimits limits;
  limits.timeoutSeconds = kRunWaitSeconds;
  return runProgram(program, dir, limits);
}

namespace {

const char* deviceOf(Stream stream) { return stream == Stream::kNullDevice ? "/dev/null" : "/dev/zero"; }

}  // namespace

const char* streamName(Stream stream) {
  return stream == Stream::kPipe ? "a named pipe" : stream == Stream::kNullDevice ? "/dev/null" : "/dev/zero";
}

RunResult runReadingFromStream(const std::string& program, const WorkDir& dir, std::string_view name, Stream stream,
                               const std::string& content) {
  if (stream == Stream::kPipe) return runReadingFromPipe(program, dir, name, content);
  unlink(dir.pathOf(name).c_str());
  if (symlink(deviceOf(stream), dir.pathOf(name).c_str()) != 0) throw std::runtime_error("symlink failed");
  RunLimits limits;
  limits.timeoutSeconds = kRunWaitSeconds;
  return runProgram(program, dir, limits);
}

bool streamStillThere(const WorkDir& dir, std::string_view name, Stream stream) {
  struct stat st;
  if (lstat(dir.pathOf(name).c_str(), &st) != 0) return false;
  if (stream == Stream::kPipe) return S_ISFIFO(st.st_mode);
  char target[64] = {};
  return S_ISLNK(st.st_mode) && readlink(dir.pathOf(name).c_str(), target, sizeof target - 1) > 0 &&
         std::string(target) == deviceOf(stream);
}

std::string refusedAtOpenLine(int unit, const std::string& path) {
  return "recio: severe (43): file name specification error, unit " + std::to_string(unit) + ", file " + path + "\n";
}

void expectRefusedAtOpen(const RunResult& r, const WorkDir& dir, std::string_view name, int unit, Stream stream) {
  const char* what = streamName(stream);
  ASSERT_FALSE(r.timedOut) << what << ": the run waits for the stream";
  EXPECT_EQ(r.exitStatus, 43) << what;
  EXPECT_EQ(r.err, refusedAtOpenLine(unit, dir.pathOf(name))) << what;
  EXPECT_TRUE(streamStillThere(dir, name, stream)) << what;
}

void putNulIntoQuotedName(const WorkDir& dir, std::string_view control, const std::string& name) {
  std::string text = dir.read(control);
  const std::string quoted = "'" + name + "'";
  const size_t at = text.find(quoted);
  ASSERT_NE(at, std::string::npos) << quoted << " is not in " << control;
  text.replace(at, quoted.size(), "'" + name + std::string(1, '\0') + "x'");
  dir.write(control, text);
}

void expectNulNameRefused(const RunResult& r, const WorkDir& dir, const std::string& name, int unit) {
  EXPECT_EQ(r.exitStatus, 43) << name;
  EXPECT_EQ(r.err, refusedAtOpenLine(unit, dir.pathOf(name) + "\\0x")) << name;
}

std::string programPath(const std::string& name, const std::string& fallback) {
  const char* bin = std::getenv("TOOLCHAIN_BIN_DIR");
  if (bin != nullptr && *bin != '\0') {
    std::string p = std::string(bin) + "/" + name;
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return fallback;
}

std::string consoleTextWrite(const std::vector<std::string>& items) {
  constexpr size_t kWidth = 80;
  std::vector<std::string> lines(1);
  for (const std::string& item : items) {
    std::string_view rest = item;
    // A text that does not fit on a started line begins a new one.
    if (!lines.back().empty() && lines.back().size() + rest.size() > kWidth) lines.emplace_back();
    while (true) {
      std::string& line = lines.back();
      if (line.empty()) line = " ";
      size_t room = kWidth - line.size();
      if (rest.size() <= room) {
        line.append(rest);
        break;
      }
      line.append(rest.substr(0, room));
      rest.remove_prefix(room);
      lines.emplace_back();
    }
  }
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

std::string padded(std::string_view text, size_t length) {
  std::string s(text.substr(0, std::min(text.size(), length)));
  s.resize(length, ' ');
  return s;
}

std::string nameEcho(std::string_view name) { return consoleTextWrite({padded(name, kNameLength)}); }

std::string nameEcho(std::string_view name, std::string_view flag) {
  return consoleTextWrite({padded(name, kNameLength), padded(flag, kNameLength)});
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

std::string fileLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

}  // namespace tools::testing
