#include "temporary_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "recio_test_util.h"
#include "signal_classes.h"

namespace recio {
namespace {

using testing_util::fileExists;

class TemporaryFiles : public testing_util::TempDirTest {
 protected:
  // A new registered file from the pattern "<dir>/<stem>.XXXXXX", closed; its path.
  std::string create(const std::string& stem) {
    std::string name = path(stem) + ".XXXXXX";
    const int fd = createTemporaryFile(name, O_CLOEXEC);
    EXPECT_GE(fd, 0) << name;
    if (fd >= 0) ::close(fd);
    return name;
  }
};

// A child process running `body`, which tells the test what it made through `report` (a
// pipe whose reading end the test holds) and then waits for the test, blocked on reading a
// pipe that the test never writes unless it lets the child go on.
struct Child {
  static constexpr int kEndSeconds = 120;
  pid_t pid = -1;
  int report = -1;  // the child's lines, read by the test
  int go = -1;      // one byte lets the child go on

  explicit Child(const std::function<void(int report)>& body) {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      tools::testing::startWithDefaultSignals();
      ::close(up[0]);
      ::close(down[1]);
      body(up[1]);
      ::close(up[1]);
      char byte;
      while (::read(down[0], &byte, 1) < 0 && errno == EINTR) {
      }
      std::exit(0);  // a normal end, exit hooks included
    }
    ::close(up[1]);
    ::close(down[0]);
    report = up[0];
    go = down[1];
  }
  ~Child() {
    if (report >= 0) ::close(report);
    if (go >= 0) ::close(go);
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  // Everything the child reported, once it closed its end: it is then waiting for the test.
  std::string reported() const {
    std::string text;
    char buf[512];
    for (ssize_t n; (n = ::read(report, buf, sizeof buf)) != 0;) {
      if (n > 0) text.append(buf, static_cast<size_t>(n));
      if (n < 0 && errno != EINTR) break;
    }
    return text;
  }

  // Lets the child go on and waits for its end; its wait status.
  int letGoAndWait() {
    (void)!::write(go, "x", 1);
    return waitForEnd();
  }

  // Waits for the child's end, at most kEndSeconds where the system can watch for it (a child
  // that kept a signal ignored would wait for ever): then the test fails, naming the wait.
  int waitForEnd() {
    const int watch = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (watch >= 0) {
      pollfd ended = {watch, POLLIN, 0};
      int ready;
      while ((ready = ::poll(&ended, 1, kEndSeconds * 1000)) < 0 && errno == EINTR) {
      }
      ::close(watch);
      if (ready == 0) {
        ADD_FAILURE() << "the child did not end within " << kEndSeconds << " s of being signalled or let go";
        ::kill(pid, SIGKILL);
      }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    return status;
  }
};

void tell(int fd, const std::string& line) {
  const std::string text = line + "\n";
  (void)!::write(fd, text.data(), text.size());
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (size_t at = 0, lf; (lf = text.find('\n', at)) != std::string::npos; at = lf + 1) {
    out.push_back(text.substr(at, lf - at));
  }
  return out;
}

TEST_F(TemporaryFiles, EachFileIsNewUniqueAndRegisteredUntilRemoved) {
  const std::string a = create("new"), b = create("new");
  EXPECT_NE(a, b);
  EXPECT_EQ(a.substr(0, a.size() - 6), path("new."));
  EXPECT_TRUE(fileExists(a) && fileExists(b));
  EXPECT_TRUE(isTemporaryFile(a) && isTemporaryFile(b));
  EXPECT_EQ(removeTemporaryFile(a), 0);
  EXPECT_FALSE(fileExists(a));
  EXPECT_FALSE(isTemporaryFile(a));
  EXPECT_TRUE(isTemporaryFile(b));
  EXPECT_EQ(removeTemporaryFile(b), 0);
  EXPECT_FALSE(isTemporaryFile(b));
}

TEST_F(TemporaryFiles, AFileThatCannotBeMadeIsNotRegistered) {
  std::string name = path("no/such/dir/new.XXXXXX");
  errno = 0;
  EXPECT_EQ(createTemporaryFile(name, 0), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(isTemporaryFile(name));
}

TEST_F(TemporaryFiles, ARenamedFileIsNoLongerTemporaryAndAFailedRenameKeepsIt) {
  const std::string name = create("new");
  EXPECT_EQ(renameTemporaryFile(name, path("missing/target")), -1);
  EXPECT_TRUE(fileExists(name));
  EXPECT_TRUE(isTemporaryFile(name));
  EXPECT_EQ(renameTemporaryFile(name, path("target")), 0);
  EXPECT_TRUE(fileExists(path("target")));
  EXPECT_FALSE(isTemporaryFile(name));
}

// Makes a kept file, one renamed into place and one removed, and reports their paths.
void makeThreeFiles(int report, const std::string& dir) {
  std::string kept = dir + "/kept.XXXXXX", renamed = dir + "/renamed.XXXXXX", removed = dir + "/removed.XXXXXX";
  for (std::string* name : {&kept, &renamed, &removed}) ::close(createTemporaryFile(*name, O_CLOEXEC));
  renameTemporaryFile(renamed, dir + "/target");
  removeTemporaryFile(removed);
  tell(report, kept);
  tell(report, renamed);
}

TEST_F(TemporaryFiles, AnEndingSignalRemovesTheFilesThenEndsTheProgramByThatSignal) {
  for (int signal : tools::testing::endingSignals(true)) {
    SCOPED_TRACE(strsignal(signal));
    Child child([&](int report) { makeThreeFiles(report, dir_); });
    const std::vector<std::string> names = lines(child.reported());
    ASSERT_EQ(names.size(), 2u);
    ASSERT_TRUE(fileExists(names[0]));  // the kept file is there while the child waits
    ASSERT_EQ(::kill(child.pid, signal), 0);
    const int status = child.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_FALSE(fileExists(names[0]));
    EXPECT_FALSE(fileExists(names[1]));
    EXPECT_TRUE(fileExists(path("target")));  // renamed into place: no longer temporary
    ASSERT_EQ(::unlink(path("target").c_str()), 0);
  }
}

TEST_F(TemporaryFiles, ANormalEndRemovesTheFiles) {
  Child child([&](int report) { makeThreeFiles(report, dir_); });
  const std::vector<std::string> names = lines(child.reported());
  ASSERT_EQ(names.size(), 2u);
  ASSERT_TRUE(fileExists(names[0]));
  const int status = child.letGoAndWait();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fileExists(names[0]));
  EXPECT_TRUE(fileExists(path("target")));
}

TEST_F(TemporaryFiles, ASignalIgnoredAtStartStaysIgnored) {
  for (int signal : tools::testing::endingSignals(true)) {
    SCOPED_TRACE(strsignal(signal));
    Child child([&](int report) {
      ::signal(signal, SIG_IGN);
      makeThreeFiles(report, dir_);
    });
    const std::vector<std::string> names = lines(child.reported());
    ASSERT_EQ(names.size(), 2u);
    // An ignored signal is dropped as it is sent: the child goes on when let go.
    ASSERT_EQ(::kill(child.pid, signal), 0);
    const int status = child.letGoAndWait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fileExists(names[0]));  // still removed, at the normal end
    ASSERT_EQ(::unlink(path("target").c_str()), 0);
  }
}

// A fault ends the program at once, as it would without temporary files: nothing of the program
// runs after it, so its files stay.
TEST_F(TemporaryFiles, AFaultSignalKeepsItsDefaultAndLeavesTheFiles) {
  for (int signal : tools::testing::faultSignals()) {
    SCOPED_TRACE(strsignal(signal));
    Child child([&](int report) { makeThreeFiles(report, dir_); });
    const std::vector<std::string> names = lines(child.reported());
    ASSERT_EQ(names.size(), 2u);
    ASSERT_EQ(::kill(child.pid, signal), 0);
    const int status = child.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_TRUE(fileExists(names[0]));
    ASSERT_EQ(::unlink(names[0].c_str()), 0);
    ASSERT_EQ(::unlink(path("target").c_str()), 0);
  }
}

// A handler the program set itself before its first temporary file stays its own.
TEST_F(TemporaryFiles, ASignalTheProgramHandlesItselfKeepsItsHandler) {
  static volatile sig_atomic_t handled = 0;
  Child child([&](int report) {
    ::signal(SIGUSR1, [](int) { handled = 1; });
    makeThreeFiles(report, dir_);
    ::raise(SIGUSR1);
    tell(report, handled ? "handled" : "not handled");
  });
  const std::vector<std::string> said = lines(child.reported());
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[2], "handled");
  const int status = child.letGoAndWait();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_FALSE(fileExists(said[0]));
  ASSERT_EQ(::unlink(path("target").c_str()), 0);
}

TEST_F(TemporaryFiles, AForkedCopyEndedBySignalLeavesItsParentsFiles) {
  // The child makes a file, then a copy of itself (as a program does before it starts another
  // program) that is ended by SIGTERM before it gets further; the file must outlive the copy.
  Child child([&](int report) {
    std::string name = dir_ + "/kept.XXXXXX";
    ::close(createTemporaryFile(name, O_CLOEXEC));
    int gate[2];
    if (::pipe(gate) != 0) std::exit(2);
    const pid_t copy = ::fork();
    if (copy == 0) {
      char byte;
      while (::read(gate[0], &byte, 1) != 0) {
      }
      _exit(0);
    }
    ::kill(copy, SIGTERM);
    int status = 0;
    ::waitpid(copy, &status, 0);
    tell(report, name);
    tell(report, WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? "copy ended by SIGTERM" : "copy ended otherwise");
    tell(report, fileExists(name) ? "file kept" : "file removed");
  });
  const std::vector<std::string> said = lines(child.reported());
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[1], "copy ended by SIGTERM");
  EXPECT_EQ(said[2], "file kept");
  const int status = child.letGoAndWait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_FALSE(fileExists(said[0]));
}

}  // namespace
}  // namespace recio
