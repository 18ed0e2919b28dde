#include "program_run.h"

#include "signal_classes.h"
#include "temp_dir.h"


#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
  // SIGXCPU at the soft limit; SIGKILL at the hard one when the program ignored the first. The
  // kernel counts the limit in whole clock ticks charged to whoever runs at each tick, while the
  // usage reported is the exact running time: on a busy machine a run ends with less of it than
  // its limit (some 0.86 of it), so half the limit tells the hard limit's kill from another.
  return cpuSeconds >= 0 &&
         (signal == SIGXCPU || (signal == SIGKILL && usedSeconds >= 0.5 * cpuSeconds));
}

double cpuSecondsOf(const struct rusage& usage) { return seconds(usage.ru_utime) + seconds(usage.ru_stime); }

int unnamedFile() {
  int fd = open(tempDirBase().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name;  // a file system without unnamed files
  fd = makeTempFile("toolsconsole", name);
  unlink(name.c_str());
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
}

std::string contentOf(int fd) {
  std::string text;
  char buf[65536];
  off_t at = 0;
  for (ssize_t n; (n = pread(fd, buf, sizeof buf, at)) > 0; at += n) text.append(buf, static_cast<size_t>(n));
  return text;
}

void becomeProgram(const std::string& program, const std::string& dir, const Launch& launch, int out, int err) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : launch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  if (getpgrp() != getpid()) setpgid(0, 0);  // the program and all it starts, to be ended together
  if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
  const int in = open("/dev/null", O_RDONLY);
  if (in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
  if (in != 0) close(in);
  if (launch.limits.closedStandardInput) close(0);  // the program's first open may take descriptor 0
  startWithDefaultSignals();
  for (int signal : launch.ignoredSignals) ::signal(signal, SIG_IGN);
  if (launch.limits.fileSizeBytes >= 0) setLimit(RLIMIT_FSIZE, launch.limits.fileSizeBytes);
  if (launch.limits.addressSpaceBytes >= 0) setLimit(RLIMIT_AS, launch.limits.addressSpaceBytes);
  limitCpuTime(launch.limits.cpuSeconds);
  if (launch.lastStep) launch.lastStep();
  execv(program.c_str(), argv.data());
  _exit(127);
}

namespace {

// Reads the pipes `fds` (-1: none) into `sinks` until every writer has closed them.
void drain(int fds[2], std::string* sinks[2]) {
  pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
  int live = (fds[0] >= 0) + (fds[1] >= 0);
  char buf[65536];
  while (live > 0) {
    if (poll(polled, 2, -1) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (polled[i].fd < 0 || polled[i].revents == 0) continue;
      const ssize_t n = read(polled[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(polled[i].fd);
        polled[i].fd = -1;
        --live;
      }
    }
  }
}

}  // namespace

RunResult runProgram(const std::string& program, const std::string& dir, const Launch& launch) {
  const RunLimits& limits = launch.limits;
  // The parent's ends ([0]: read, -1 for none) and the child's ([1]) of standard output and error.
  int out[2] = {-1, -1}, err[2] = {-1, -1};
  if (launch.console == Console::kFiles) {
    out[0] = out[1] = unnamedFile();
    err[0] = err[1] = launch.errorsWithOutput ? out[0] : unnamedFile();
  } else {
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (launch.errorsWithOutput) {
      err[1] = out[1];
    } else if (pipe2(err, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    if (launch.console == Console::kReaderGone) {
      close(out[0]);  // the reader has gone before the first write
      out[0] = -1;
    }
  }
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // A session of its own, which is also the process group that ends with the run. Where the
    // kernel shares the processor between sessions first (autogroup), a program that lowers its
    // own priority (ctlp runs at the lowest, and its model runs with it) then yields to its own
    // children only, not to every other process on the machine: a busy machine slows it as much
    // as any other program under test, no more.
    setsid();
    const char made = 's';
    while (write(ready[1], &made, 1) < 0 && errno == EINTR) {
    }
    becomeProgram(program, dir, launch, out[1], err[1]);
  }
  close(ready[1]);
  // The group exists before anything is sent to it (and the parent never makes it itself: a
  // process already leading a group cannot start a session).
  char made = 0;
  while (read(ready[0], &made, 1) < 0 && errno == EINTR) {
  }
  close(ready[0]);
  RunResult r;
  const int seconds = limits.timeoutSeconds >= 0 ? limits.timeoutSeconds : kRunWaitSeconds;
  // At the bound the run waits for something that does not come: it and all it started are
  // ended, their pipes close with them.
  WaitBound bound(-pid, seconds);
  if (launch.console != Console::kFiles) {
    close(out[1]);
    if (err[1] != out[1]) close(err[1]);
    int fds[2] = {out[0], err[0]};
    std::string* sinks[2] = {&r.out, &r.err};
    drain(fds, sinks);
  }
  int status = 0;
  struct rusage usage = {};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const bool killedAtBound = bound.end();
  kill(-pid, SIGKILL);  // nothing the program started outlives the run
  if (launch.console == Console::kFiles) {
    r.out = contentOf(out[0]);
    if (err[0] != out[0]) {
      r.err = contentOf(err[0]);
      close(err[0]);
    }
    close(out[0]);
  }
  r.cpuSeconds = cpuSecondsOf(usage);
  if (WIFEXITED(status)) {
    r.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    r.signal = WTERMSIG(status);
    r.outOfCpuTime = !killedAtBound && endedByCpuLimit(r.signal, r.cpuSeconds, limits.cpuSeconds);
  }
  r.timedOut = killedAtBound || r.outOfCpuTime;
  if (killedAtBound && limits.timeoutSeconds < 0)
    ADD_FAILURE() << program << " was still running after " << seconds << " s and was killed: it waits for what never comes";
  return r;
}

RunResult runProgram(const std::string& program, const WorkDir& dir, const RunLimits& limits) {
  Launch launch;
  launch.limits = limits;
  return runProgram(program, dir.path(), launch);
}

RunResult runReadingFromPipe(const std::string& program, const WorkDir& dir, std::string_view name,
                             const std::string& content, Arrival writer) {
  unlink(dir.pathOf(name).c_str());
  FifoWriter pipeWriter(dir.pathOf(name), content, writer);
  RunLimits limits;
  limits.timeoutSeconds = kRunWaitSeconds;
  return runProgram(program, dir, limits);
}

void runEachPipeFeed(const std::string& program, void (*fixture)(const WorkDir&), std::string_view name,
                     const std::vector<PipeFeed>& feeds,
                     const std::function<void(const PipeFeed&, const RunResult&, const WorkDir&)>& check) {
  std::string passedOver;
  for (const PipeFeed& feed : feeds) {
    if (feed.writer == Arrival::kLate && !whyWaitsCannotBeWatched().empty()) {
      passedOver = std::string(feed.what) + " is passed over: " + whyWaitsCannotBeWatched();
      continue;
    }
    WorkDir dir;
    fixture(dir);
    const RunResult r = runReadingFromPipe(program, dir, name, feed.stream, feed.writer);
    ASSERT_FALSE(r.timedOut) << feed.what << ": the run waits on the pipe after its writer has gone";
    EXPECT_EQ(r.exitStatus, feed.status) << feed.what << r.err;
    check(feed, r, dir);
  }
  if (!passedOver.empty()) GTEST_SKIP() << passedOver;
}

std::string endOfFileLine(int unit, const std::string& path) {
  return "recio: severe (24): end-of-file during read, unit " + std::to_string(unit) + ", file " + path + "\n";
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

namespace {
constexpr uid_t kOtherOwner = 4242;
constexpr gid_t kOtherGroup = 4343;
}  // namespace

std::string giveToAnotherUser(const WorkDir& dir, std::string_view name) {
  if (geteuid() != 0) return "only root may give " + std::string(name) + " another owner";
  const std::string file = dir.pathOf(name);
  if (chown(file.c_str(), kOtherOwner, kOtherGroup) != 0)
    return std::string("root here cannot give a file another owner: ") + std::strerror(errno);
  if (chmod(file.c_str(), 0640) != 0) return std::string("cannot set the mode of ") + file + ": " + std::strerror(errno);
  return "";
}

void expectStillTheOtherUsers(const WorkDir& dir, std::string_view name) {
  struct stat st;
  ASSERT_EQ(stat(dir.pathOf(name).c_str(), &st), 0) << name;
  EXPECT_EQ(st.st_uid, kOtherOwner) << name;
  EXPECT_EQ(st.st_gid, kOtherGroup) << name;
  EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
}

void nameOnePipeTwice(const WorkDir& dir, const std::string& first, const std::string& second) {
  for (const char* control : {"FILE_N1_.MOD", "FILE_N3_.MOD"}) {
    std::string text = dir.read(control);
    for (const std::string& name : {first, second}) {
      const size_t at = text.find("'" + name + "'");
      if (at != std::string::npos) text.replace(at + 1, name.size(), "shared");
    }
    dir.write(control, text);
  }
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
