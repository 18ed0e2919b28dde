/*
 * Runs a caller's check in a forked child that has entered `dir` and, when root, changed to user
 * and group 65534. Before the check, the child proves that opening a mode-0444 file for writing is
 * refused; if it cannot change user or is not refused, it exits with the skip status and its
 * reason. The child reports through a pipe that the parent drains to end of file before it waits,
 * and the exit status chooses passed, failed or skipped.
 */
#include "testing/unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ctlp {
namespace testing {

namespace {

constexpr uid_t kNobody = 65534;
// The parent maps only this exit status to kSkipped.
constexpr int kSkipStatus = 77;

// In the child: sends `message` to the parent and ends with `status`.
[[noreturn]] void Finish(int channel, int status, const std::string& message) {
  // Writes until the whole message is out, retrying on EINTR; another error or a zero write stops
  // writing, but the child still exits.
  for (std::size_t done = 0; done < message.size();) {
    ssize_t n = ::write(channel, message.data() + done, message.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::_exit(status);
}

// In the child: becomes the unprivileged user when root, and makes sure that the permission bits
// hold for it. "" when they do, else why the check cannot run.
std::string BecomeRefused() {
  // Groups are dropped before setuid, because once the uid is no longer root they can no longer be
  // changed.
  if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                           ::setuid(kNobody) != 0))
    return std::string("cannot change to user 65534: ") + std::strerror(errno);
  const char probe[] = ".refused_probe";
  int fd = ::open(probe, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
  if (fd < 0) return std::string("cannot make a file as this user: ") + std::strerror(errno);
  ::close(fd);
  ::fchmodat(AT_FDCWD, probe, 0444, 0);
  // Only a user who overrides permission bits gets a descriptor here; the probe is unlinked before
  // the result is examined.
  fd = ::open(probe, O_WRONLY | O_CLOEXEC);
  ::unlink(probe);
  if (fd >= 0) {
    ::close(fd);
    return "this user may write a file of mode 0444 (it overrides permissions)";
  }
  return "";
}

}  // namespace

RefusedOutcome RunRefusedWriting(const std::string& dir, const std::function<std::string()>& check) {
  RefusedOutcome outcome;
  // chmod is needed because mkdir's mode is reduced by the umask and an existing directory keeps
  // its mode.
  if ((::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) || ::chmod(dir.c_str(), 0777) != 0) {
    outcome.kind = RefusedOutcome::kFailed;
    outcome.message = "cannot make " + dir + ": " + std::strerror(errno);
    return outcome;
  }
  int channel[2];
  if (::pipe2(channel, O_CLOEXEC) != 0) {
    outcome.kind = RefusedOutcome::kFailed;
    outcome.message = "pipe failed";
    return outcome;
  }
  pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    // Entered before the user changes: the directories above it may be closed to that user.
    if (::chdir(dir.c_str()) != 0) Finish(channel[1], 1, "cannot enter " + dir);
    std::string why = BecomeRefused();
    if (!why.empty()) Finish(channel[1], kSkipStatus, why);
    std::string failed = check();
    Finish(channel[1], failed.empty() ? 0 : 1, failed);
  }
  ::close(channel[1]);
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    outcome.message.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(channel[0]);
  int status = 0;
  // Tested only after the pipe is closed, so a failed fork still releases both ends; its read ends
  // at once.
  if (child < 0) {
    outcome.kind = RefusedOutcome::kFailed;
    outcome.message = "fork failed";
    return outcome;
  }
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kSkipStatus)
    outcome.kind = RefusedOutcome::kSkipped;
  else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    outcome.kind = RefusedOutcome::kPassed;
  else
    outcome.kind = RefusedOutcome::kFailed;
  // For example, a check killed by a signal that wrote nothing gets the raw status as its message.
  if (outcome.kind == RefusedOutcome::kFailed && outcome.message.empty())
    outcome.message = "the check ended with status " + std::to_string(status);
  return outcome;
}

}  // namespace testing
}  // namespace ctlp
