#include "unprivileged_user.h"

#include "program_run.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace tools::testing {
namespace {

// A case run through the helper is refused a file of mode 0, and what it writes is the case
// user's: the test's own, or user 65534.
TEST(UnprivilegedUser, ACaseItRunsIsRefusedAFileOfModeZero) {
  WorkDir dir;
  dir.write("secret", "x");
  ASSERT_EQ(chmod(dir.pathOf("secret").c_str(), 0), 0);
  UnprivilegedUser user(dir.path());
  if (!user.available()) GTEST_SKIP() << user.why();
  EXPECT_EQ(user.other(), access(dir.pathOf("secret").c_str(), R_OK) == 0);
  user.run([] {
    errno = 0;
    EXPECT_LT(::open("secret", O_RDONLY), 0);
    EXPECT_EQ(errno, EACCES);
    const int fd = ::open("written", O_WRONLY | O_CREAT, 0644);
    EXPECT_GE(fd, 0) << std::strerror(errno);
    close(fd);
  });
  struct stat written;
  ASSERT_EQ(stat(dir.pathOf("written").c_str(), &written), 0);
  EXPECT_EQ(written.st_uid, user.other() ? kUnprivilegedUid : geteuid());
}

// A program the test names is run, as the case's user, by the path the helper gives, from
// the case's directory; the scratch files it reads are readable to that user.
TEST(UnprivilegedUser, RunsAProgramAsTheCaseUser) {
  const std::string shell = "/bin/sh";
  if (access(shell.c_str(), X_OK) != 0) GTEST_SKIP() << "no " << shell;
  WorkDir dir;
  const mode_t umaskBefore = umask(077);  // the files below are then the test's own alone
  dir.write("script", "id -u > uid.txt\n");
  umask(umaskBefore);
  UnprivilegedUser user(dir.path());
  const std::string program = user.program(shell);
  user.letRead("script");
  if (!user.available()) GTEST_SKIP() << user.why();
  if (user.other()) {
    EXPECT_EQ(program, "programs/sh");
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(dir.path().c_str()) != 0 || !user.become()) _exit(90);
    execl(program.c_str(), program.c_str(), "script", static_cast<char*>(nullptr));
    _exit(91);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.read("uid.txt"), std::to_string(user.other() ? kUnprivilegedUid : geteuid()) + "\n");
}

// A case that ends badly in its child fails the test that ran it, naming how it ended.
TEST(UnprivilegedUser, ACaseThatFailsInItsChildFailsTheTest) {
  WorkDir dir;
  UnprivilegedUser user(dir.path());
  if (!user.available()) GTEST_SKIP() << user.why();
  if (!user.other()) GTEST_SKIP() << "the case runs in the test's own process for this user";
  EXPECT_NONFATAL_FAILURE(user.run([] { _exit(3); }), "the case run as user 65534 ended with status 3");
}

}  // namespace
}  // namespace tools::testing
