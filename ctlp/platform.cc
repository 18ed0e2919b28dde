#include "platform.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <thread>
#include <vector>

#include "program_lookup.h"

extern char** environ;

namespace ctlp {

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Opens a file for writing as a new, empty file (see WriteFileAnew). `regular` tells whether the
// file opened is a regular file; only what was not a regular file before (a link, a device) needs
// a look at the open file. A named pipe is opened as any writer opens one, waiting for its reader,
// unless `wait` is false: then a pipe without a reader fails at once.
int CreateAnew(const std::string& path, bool wait, bool& regular, bool& refused) {
  struct stat info;
  bool existed = ::lstat(path.c_str(), &info) == 0;
  bool was_regular = existed && S_ISREG(info.st_mode);
  refused = false;
  if (was_regular) {
    // The file is replaced only where it could be opened for writing: removing it is no way
    // round a file the user made read-only. What the open says (root may write any file) is
    // what an open with truncation would say.
    int probe = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (probe < 0) {
      refused = true;
      return -1;
    }
    ::close(probe);
    ::unlink(path.c_str());
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (wait ? 0 : O_NONBLOCK),
                  0666);
  // The replacement keeps the permissions of the file it replaces, as a file cut and rewritten
  // keeps them; a new file gets 0666 less the umask. It keeps the owner and group too where this
  // process may set them (root may; anyone may keep a group they belong to), as `sed -i` does:
  // a user's file rewritten by root stays theirs. The owner goes first, since a change of owner
  // may clear the set-id bits the mode restores.
  if (fd >= 0 && was_regular) {
    if (::fchown(fd, info.st_uid, info.st_gid) != 0) (void)!::fchown(fd, -1, info.st_gid);
    ::fchmod(fd, info.st_mode & 07777);
  }
  regular = fd >= 0 && (!existed || was_regular ||
                        (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)));
  // The writes wait for a pipe's reader as any writer's do: without waiting, a reader that takes
  // less than the whole text at once would make the write fail.
  if (fd >= 0 && !wait && !regular) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    ssize_t put = ::write(fd, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// Set when the process ignores the file-size signal for its own writes only: the programs it
// starts get the default back.
posix_spawnattr_t* g_child_attributes = nullptr;

// Starts the child from the file the shared lookup finds: a path with a slash as it stands; a
// bare name in the working directory first, then along PATH.
int Spawn(const std::string& path, pid_t& child) {
  const std::string program = tools::locateProgram(path);
  // Nothing to start: a file of that name that cannot be run is told from none at all.
  if (program.empty()) return tools::programExists(path) ? EACCES : ENOENT;
  std::vector<char> argv0(path.begin(), path.end());
  argv0.push_back('\0');
  char* argv[] = {argv0.data(), nullptr};
  return ::posix_spawn(&child, program.c_str(), nullptr, g_child_attributes, argv, environ);
}

}  // namespace

void IgnoreFileSizeSignal() {
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (::sigaction(SIGXFSZ, &ignore, &previous) != 0 || previous.sa_handler != SIG_DFL ||
      g_child_attributes)
    return;
  static posix_spawnattr_t attributes;
  sigset_t reset;
  sigemptyset(&reset);
  sigaddset(&reset, SIGXFSZ);
  if (::posix_spawnattr_init(&attributes) != 0) return;
  ::posix_spawnattr_setsigdefault(&attributes, &reset);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  g_child_attributes = &attributes;
}

bool PosixPlatform::SetIdlePriority() {
  return ::setpriority(PRIO_PROCESS, 0, 19) == 0;
}

LocalDateTime PosixPlatform::Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  LocalDateTime result;
  result.day = local.tm_mday;
  result.month = local.tm_mon + 1;
  result.year = local.tm_year + 1900;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  return result;
}

void PosixPlatform::Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void PosixPlatform::RunProgram(const std::string& path) {
  // The child shares the console: what ctlp printed so far must come before what it prints.
  std::cout.flush();
  std::fflush(nullptr);
  pid_t child = 0;
  int error = Spawn(path, child);
  if (error != 0) {
    std::fprintf(stderr, "ctlp: cannot start %s: %s\n", path.c_str(), std::strerror(error));
    errno = error;
    return;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

std::uint32_t PosixPlatform::SeedClock() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

bool WriteFileAnew(const std::string& path, const std::string& text, WriteOutcome* outcome,
                   bool wait_for_reader) {
  WriteOutcome result;
  int out = CreateAnew(path, wait_for_reader, result.regular, result.refused);
  result.opened = out >= 0;
  if (result.opened) {
    result.written = WriteAll(out, text.data(), text.size());
    int saved = errno;
    if (::close(out) != 0)
      result.written = false;
    else
      errno = saved;
  }
  if (outcome) *outcome = result;
  return result.written;
}

bool RemoveRegularFile(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::unlink(path.c_str()) == 0;
}

std::string ResolveControlFileName(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::exists(name, error)) return name;
  fs::path wanted(name);
  fs::path directory = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  std::string key = Lower(wanted.filename().string());
  std::string found;
  int matches = 0;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (Lower(it->path().filename().string()) != key) continue;
    ++matches;
    found = wanted.has_parent_path() ? it->path().string() : it->path().filename().string();
  }
  return matches == 1 ? found : name;
}

}  // namespace ctlp
