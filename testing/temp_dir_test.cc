#include "temp_dir.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <cerrno>
#include <cstring>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

namespace tools::testing {
namespace {

// Sets TMPDIR for one test, and gives back what it was.
class ScopedTmpdir {
 public:
  explicit ScopedTmpdir(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    if (value) setenv("TMPDIR", value->c_str(), 1);
    else unsetenv("TMPDIR");
  }
  ~ScopedTmpdir() {
    if (old_) setenv("TMPDIR", old_->c_str(), 1);
    else unsetenv("TMPDIR");
  }

 private:
  std::optional<std::string> old_;
};

bool isDirectory(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A TMPDIR that is a symbolic link, written with a trailing slash or a dot: the directory made in
// it is named by the path that its own working directory gives.
TEST(TempDir, IsNamedByItsCanonicalPathWhateverTheFormOfTmpdir) {
  const std::string real = makeTempDir("temp-dir-test-");
  const std::string link = real + "/link";
  ASSERT_EQ(mkdir((real + "/target").c_str(), 0700), 0);
  ASSERT_EQ(symlink("target", link.c_str()), 0);
  for (const std::string& tmpdir : {link + "/", link + "//", link + "/.", real + "/target/../link"}) {
    SCOPED_TRACE("TMPDIR=" + tmpdir);
    ScopedTmpdir scoped(tmpdir);
    const std::string dir = makeTempDir("probe-");
    ASSERT_TRUE(isDirectory(dir));
    EXPECT_EQ(dir.rfind(real + "/target/probe-", 0), 0u) << dir;
    EXPECT_EQ(dir.find("//"), std::string::npos) << dir;
    char cwd[PATH_MAX];
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(dir, cwd);
    std::string file;
    close(makeTempFile("file-", file));
    EXPECT_EQ(file.rfind(real + "/target/file-", 0), 0u) << file;
    EXPECT_TRUE(removeTree(dir));
    EXPECT_EQ(unlink(file.c_str()), 0);
  }
  EXPECT_TRUE(removeTree(real));
  EXPECT_FALSE(isDirectory(real));
}

TEST(TempDir, WithoutTmpdirIsMadeInSlashTmp) {
  for (const std::optional<std::string>& tmpdir : {std::optional<std::string>(), std::optional<std::string>("")}) {
    ScopedTmpdir scoped(tmpdir);
    EXPECT_EQ(tempDirBase(), "/tmp");
  }
}

TEST(TempDir, ATmpdirThatCannotHoldItIsNamedInTheError) {
  ScopedTmpdir scoped(std::string("/nonexistent/scratch"));
  try {
    makeTempDir("probe-");
    FAIL() << "made a directory in a TMPDIR that does not exist";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/scratch"), std::string::npos) << e.what();
  }
}

// Whatever a test left there, however it set the modes, removing the tree leaves nothing; a
// symbolic link inside goes without what it points to.
TEST(TempDir, RemovingATreeTakesAllAndFollowsNoLink) {
  const std::string outside = makeTempDir("temp-dir-kept-");
  std::ofstream(outside + "/kept") << "x";
  const std::string dir = makeTempDir("temp-dir-test-");
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
  std::ofstream(dir + "/sub/file") << "x";
  ASSERT_EQ(symlink(outside.c_str(), (dir + "/sub/link").c_str()), 0);
  ASSERT_EQ(chmod((dir + "/sub").c_str(), 0), 0);
  EXPECT_TRUE(removeTree(dir));
  EXPECT_FALSE(isDirectory(dir));
  EXPECT_TRUE(std::ifstream(outside + "/kept").good());
  EXPECT_TRUE(removeTree(outside));
}

}  // namespace
// A TMPDIR on a file system that may not run programs (mounted noexec): the scratch directory the
// tests run their scripts from is made in the build tree instead, and a script there runs.
TEST(TempDir, OnAFileSystemThatMayNotRunProgramsIsMadeInTheBuildTree) {
  const std::string mountPoint = makeTempDir("noexec-");
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOEXEC, "size=1m") != 0) {
    const std::string why = std::strerror(errno);
    removeTree(mountPoint);
    GTEST_SKIP() << "cannot mount a file system without the right to run programs: " << why;
  }
  std::string made;
  {
    ScopedTmpdir tmpdir(mountPoint + "/");
    made = makeTempDir("scratch-");
  }
  umount(mountPoint.c_str());
  removeTree(mountPoint);
  EXPECT_EQ(made.rfind(mountPoint, 0), std::string::npos) << made;
  struct statvfs fs;
  ASSERT_EQ(statvfs(made.c_str(), &fs), 0) << made;
  EXPECT_EQ(fs.f_flag & ST_NOEXEC, 0u) << made;
  const std::string script = made + "/ok.sh";
  std::ofstream(script) << "#!/bin/sh\nexit 7\n";
  chmod(script.c_str(), 0700);
  const pid_t child = fork();
  if (child == 0) {
    execl(script.c_str(), script.c_str(), static_cast<char*>(nullptr));
    _exit(126);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "a script in " << made << " did not run";
  EXPECT_TRUE(removeTree(made));
}

}  // namespace tools::testing
