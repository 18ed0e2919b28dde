/*
 * Lets a test run a case under a user that file permissions actually bind. The constructor makes a
 * file of mode 0 in the test's directory and tries to read it: a refusal means the test's own user
 * is bound, and cases run in-process with the working directory switched. Otherwise `other_` is
 * set, the directory is opened to everyone, and a forked child checks as user 65534 that it is
 * refused yet can write. `why_` holds the latest failure text, and `program` makes a copy that
 * user can run. `run` and `tryAsOther` fork children, bound by an alarm, that change user after
 * moving into `dir_`.
 */
#include "unprivileged_user.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tools::testing {
namespace {

// The file of mode 0 the users are tried against, and the file the other user tries to create.
const char kRefusedProbe[] = ".unprivileged-user-refused";
const char kWriteProbe[] = ".unprivileged-user-writes";

std::string reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// Becomes user 65534 with its group and no others; the step that failed, or nullptr.
const char* becomeUnprivileged() {
  // Groups and gid must go before the uid: once the uid is dropped, the process may no longer
  // change them.
  if (setgroups(0, nullptr) != 0) return "setgroups";
  if (setgid(kUnprivilegedGid) != 0) return "setgid";
  if (setuid(kUnprivilegedUid) != 0) return "setuid";
  return nullptr;
}

// A child's status as the failure of a case run as the other user names it.
std::string describe(int status) {
  if (WIFEXITED(status)) return "ended with status " + std::to_string(WEXITSTATUS(status));
  // SIGALRM comes from the alarm `boundChild` sets, so a child it ends is reported as too slow.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
    return "did not end within " + std::to_string(UnprivilegedUser::kCaseSeconds) + " s";
  }
  return std::string("ended by signal ") + strsignal(WTERMSIG(status));
}

int waitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// In a child working as the other user: ends it, whatever it was doing, after the case's bound,
// even where the test was started with SIGALRM ignored.
void boundChild() {
  // An ignored SIGALRM is inherited across fork and exec, so the default is restored for the alarm
  // to end the child.
  signal(SIGALRM, SIG_DFL);
  alarm(UnprivilegedUser::kCaseSeconds);
}

}  // namespace

UnprivilegedUser::UnprivilegedUser(std::string dir) : dir_(std::move(dir)) {
  const std::string probe = dir_ + "/" + kRefusedProbe;
  const int made = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0);
  if (made < 0 || fchmod(made, 0) != 0) {
    why_ = reason("cannot make a file of mode 0 in " + dir_);
    if (made >= 0) close(made);
    return;
  }
  close(made);
  // A file of mode 0 can be opened only when permission checks do not apply to this user.
  const int readBySelf = ::open(probe.c_str(), O_RDONLY);
  if (readBySelf < 0) {
    // EACCES is the expected refusal and leaves `why_` empty.
    if (errno != EACCES) why_ = reason("cannot try a file of mode 0 in " + dir_);
    unlink(probe.c_str());
    return;  // Permissions hold for the test's own user: the case runs as it.
  }
  close(readBySelf);
  other_ = true;
  // User 65534 must be able to enter the directory and create files in it.
  if (chmod(dir_.c_str(), 0777) != 0) {
    why_ = reason("cannot open " + dir_ + " to user " + std::to_string(kUnprivilegedUid));
  } else {
    // The check runs in the child after it has moved into `dir_`, so relative names reach the
    // directory.
    why_ = tryAsOther([] {
      const int fd = ::open(kRefusedProbe, O_RDONLY);
      if (fd >= 0) {
        close(fd);
        return std::string("user 65534 reads a file of mode 0 all the same: the user was not "
                           "changed (a faked root, as under fakeroot, changes none)");
      }
      if (errno != EACCES) return reason("user 65534 cannot try a file of mode 0");
      const int created = ::open(kWriteProbe, O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (created < 0) return reason("user 65534 cannot write in the test's directory");
      close(created);
      unlink(kWriteProbe);
      return std::string();
    });
  }
  unlink(probe.c_str());
}

std::string UnprivilegedUser::program(const std::string& path) {
  // The caller's path is kept whenever no user change is made or an earlier step failed.
  if (!other_ || !available()) return path;
  const std::string copies = dir_ + "/programs";
  if (mkdir(copies.c_str(), 0755) != 0 && errno != EEXIST) {
    why_ = reason("cannot make " + copies);
    return path;
  }
  chmod(copies.c_str(), 0755);  // whatever the umask
  // Only the last component is kept: "/a/b/prog" gives "programs/prog"; a path without a slash
  // gives rfind npos, and npos + 1 is 0, so it is taken whole.
  const std::string name = "programs/" + path.substr(path.rfind('/') + 1);
  {
    std::ifstream in(path, std::ios::binary);
    std::ofstream out(dir_ + "/" + name, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    if (!in || !out) {
      why_ = "cannot copy " + path + " to " + dir_ + "/" + name;
      return path;
    }
  }
  if (chmod((dir_ + "/" + name).c_str(), 0755) != 0) {
    why_ = reason("cannot make " + dir_ + "/" + name + " executable");
    return path;
  }
  why_ = tryAsOther([&name] {
    return access(name.c_str(), X_OK) == 0 ? std::string() : reason("user 65534 cannot run " + name);
  });
  // The name is relative to `dir_`, where cases run.
  return name;
}

void UnprivilegedUser::letRead(const std::string& name) const {
  // A file the test's user made becomes readable to user 65534.
  if (other_) chmod((dir_ + "/" + name).c_str(), 0644);
}

bool UnprivilegedUser::become() const { return !other_ || becomeUnprivileged() == nullptr; }

void UnprivilegedUser::run(const std::function<void()>& body) const {
  if (!other_) {
    // The old working directory is kept as a descriptor so `fchdir` can return to it after `body`.
    const int before = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(before, 0) << std::strerror(errno);
    ASSERT_EQ(chdir(dir_.c_str()), 0) << dir_ << ": " << std::strerror(errno);
    body();
    const int back = fchdir(before);
    close(before);
    ASSERT_EQ(back, 0) << std::strerror(errno);
    return;
  }
  // Output still buffered at fork would otherwise be written by both processes.
  fflush(stdout);
  fflush(stderr);
  const pid_t child = fork();
  ASSERT_GE(child, 0) << std::strerror(errno);
  if (child == 0) {
    boundChild();
    if (chdir(dir_.c_str()) != 0 || becomeUnprivileged() != nullptr) {
      std::perror("cannot become user 65534 in the test's directory");
      _exit(2);
    }
    body();
    fflush(stdout);
    fflush(stderr);
    // Failures recorded in the child stay in its own copy of the test state; the exit status
    // carries them, and `_exit` skips the test framework's teardown.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  const int status = waitFor(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the case run as user 65534 " << describe(status) << " (its failures, if any, are above)";
}

std::string UnprivilegedUser::tryAsOther(const std::function<std::string()>& check) const {
  int answer[2];
  if (pipe(answer) != 0) return reason("cannot make a pipe");
  fflush(stdout);
  fflush(stderr);
  const pid_t child = fork();
  if (child < 0) {
    close(answer[0]);
    close(answer[1]);
    return reason("cannot start a child");
  }
  if (child == 0) {
    close(answer[0]);
    boundChild();
    std::string found;
    if (chdir(dir_.c_str()) != 0) {
      found = reason("cannot work in " + dir_);
    } else if (const char* step = becomeUnprivileged()) {
      found = reason("cannot become user 65534 (" + std::string(step) + ")");
    } else {
      found = check();
    }
    const ssize_t written = ::write(answer[1], found.data(), found.size());
    _exit(written == ssize_t(found.size()) ? 0 : 1);
  }
  // With the parent's write end closed, read sees end of file once the child exits.
  close(answer[1]);
  std::string found;
  char buffer[512];
  for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) found.append(buffer, size_t(n));
    else if (errno != EINTR) break;
  }
  close(answer[0]);
  const int status = waitFor(child);
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    // A failed child is reported together with whatever message it managed to send.
    return "the child that tried user 65534 " + describe(status) + (found.empty() ? "" : ": " + found);
  }
  return found;
}

}  // namespace tools::testing
