#include "testing/test_support.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "common.h"
#include "temp_dir.h"

namespace ctlp {
namespace testing {

namespace fs = std::filesystem;

ScopedWorkDir::ScopedWorkDir() {
  previous_ = fs::current_path().string();
  path_ = tools::testing::makeTempDir("ctlp_test_");
  fs::current_path(path_);
}

ScopedWorkDir::~ScopedWorkDir() {
  fs::current_path(previous_);
  tools::testing::removeTree(path_);
}

void WriteFile(const std::string& name, const std::string& content) {
  fs::path path(name);
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FileExists(const std::string& name) { return fs::exists(name); }

std::vector<std::string> ReadLines(const std::string& name) {
  std::vector<std::string> lines;
  std::ifstream in(name, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> ModelRunLog() { return ReadLines("testmodel.log"); }

CapturedConsole::CapturedConsole() { previous_ = SetConsole(&stream_); }
CapturedConsole::~CapturedConsole() { SetConsole(previous_); }
std::string CapturedConsole::masked() const { return MaskReports(text()); }

std::string MaskReports(const std::string& text) {
  static const std::regex tail(" GetLastError = [0-9]+ in file: .*? at line: [0-9]+");
  return std::regex_replace(text, tail, " @");
}

std::string Report(const std::string& message) { return "Error " + message + " @\n"; }
std::string Report(const std::string& message, const std::string& p1) {
  return "Error " + message + " p1 = " + p1 + " @\n";
}
std::string Report(const std::string& message, const std::string& p1, const std::string& p2) {
  return "Error " + message + " p1 = " + p1 + " p2 = " + p2 + " @\n";
}

namespace {

void SetLimit(int resource, long long bytes) {
  if (bytes < 0) return;
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(bytes);
  ::setrlimit(resource, &limit);
}

// Reads what the child writes until it closes its end or the deadline passes; false on the
// deadline.
bool ReadUntil(int fd, std::chrono::steady_clock::time_point deadline, std::string& out) {
  char buffer[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    struct pollfd ready = {fd, POLLIN, 0};
    int polled = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) continue;  // the loop's head tells whether the deadline has passed
    if (polled < 0) return true;
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    out.append(buffer, static_cast<std::size_t>(got));
  }
}

// Runs `argv` under `limits` with its standard output, and its standard error too when
// `with_errors`, in `out`.
ProgramResult Run(const std::vector<std::string>& argv, const RunLimits& limits, bool with_errors) {
  ProgramResult result;
  std::vector<char*> args;
  std::vector<std::string> copies = argv;
  for (std::string& a : copies) args.push_back(a.data());
  args.push_back(nullptr);
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return result;
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child < 0) return result;
  if (child == 0) {
    ::setpgid(0, 0);  // the program and all it starts, to be ended together
    ::dup2(pipe_ends[1], 1);
    if (with_errors) ::dup2(pipe_ends[1], 2);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    std::signal(SIGXFSZ, SIG_DFL);
    SetLimit(RLIMIT_FSIZE, limits.file_size_bytes);
    SetLimit(RLIMIT_AS, limits.address_space_bytes);
    tools::testing::limitCpuTime(limits.cpu_seconds);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::setpgid(child, child);
  ::close(pipe_ends[1]);
  bool killed_at_deadline = false;
  auto deadline = limits.seconds < 0 ? std::chrono::steady_clock::time_point::max()
                                     : std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
  if (!ReadUntil(pipe_ends[0], deadline, result.out)) {
    killed_at_deadline = true;
    ::kill(-child, SIGKILL);
  }
  ::close(pipe_ends[0]);
  int status = 0;
  struct rusage usage = {};
  while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  ::kill(-child, SIGKILL);  // nothing the program started outlives the test
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out_of_cpu_time = !killed_at_deadline && WIFSIGNALED(status) &&
                           tools::testing::endedByCpuLimit(WTERMSIG(status), tools::testing::cpuSecondsOf(usage),
                                                           limits.cpu_seconds);
  result.timed_out = killed_at_deadline || result.out_of_cpu_time;
  return result;
}

}  // namespace

ProgramResult RunWithLimits(const std::vector<std::string>& argv, const RunLimits& limits) {
  return Run(argv, limits, true);
}

ProgramResult RunCommand(const std::string& command, const RunLimits& limits) {
  return Run({"/bin/sh", "-c", command}, limits, false);
}

ProgramResult RunWithFileSizeLimit(const std::vector<std::string>& argv, long file_size_limit) {
  RunLimits limits;
  limits.file_size_bytes = file_size_limit;
  return RunWithLimits(argv, limits);
}

std::string CtlpBinary() { return CTLP_BINARY; }
std::string SeededBinary() { return CTLP_SEEDED_BINARY; }
std::string TestModelBinary() { return CTLP_TESTMODEL_BINARY; }

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace testing
}  // namespace ctlp
