#include "platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "process_waits.h"
#include "program_run.h"
#include "testing/test_support.h"
#include "unprivileged_user.h"
#include "wait_bound.h"

namespace ctlp {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::ScopedWorkDir;
using testing::WriteFile;

// Writes an executable script that records that it ran (and what it was called as).
void WriteScript(const std::string& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
}

TEST(RunProgramTest, PathsAreTakenLiterally) {
  struct Case {
    std::string program;  // where the script lives
    std::string run_as;   // the path ctlp is given
  } cases[] = {
      {"my models/run model", "my models/run model"},  // blanks
      {"d$(touch pwned)/m`touch pwned2`", "d$(touch pwned)/m`touch pwned2`"},
      {"dir;echo x/a\"b", "dir;echo x/a\"b"},
      {"localmodel", "localmodel"},  // no slash: the working directory first
  };
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    WriteScript(c.program, "echo ran > ran.txt");
    PosixPlatform platform;
    platform.RunProgram(c.run_as);
    EXPECT_EQ(ReadFile("ran.txt"), "ran\n") << c.run_as;
    EXPECT_FALSE(FileExists("pwned")) << c.run_as;
    EXPECT_FALSE(FileExists("pwned2")) << c.run_as;
  }
}

TEST(RunProgramTest, NameWithoutSlashWorkingDirectoryBeforePath) {
  ScopedWorkDir dir;
  std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  WriteScript("pathdir/mymodel", "echo path > ran.txt");
  WriteScript("mymodel", "echo cwd > ran.txt");
  ::setenv("PATH", (dir.path() + "/pathdir:" + old_path).c_str(), 1);
  PosixPlatform platform;
  platform.RunProgram("mymodel");
  EXPECT_EQ(ReadFile("ran.txt"), "cwd\n");
  std::filesystem::remove("mymodel");
  platform.RunProgram("mymodel");
  EXPECT_EQ(ReadFile("ran.txt"), "path\n");
  ::setenv("PATH", old_path.c_str(), 1);
}

TEST(RunProgramTest, MissingProgramReturnsAndIsReported) {
  ScopedWorkDir dir;
  std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  WriteFile("pathdir/unrunnable", "#!/bin/sh\n");  // along PATH only, without the run bit
  WriteFile("plain", "#!/bin/sh\n");               // here, without the run bit
  ::setenv("PATH", (dir.path() + "/pathdir:" + old_path).c_str(), 1);
  const struct Case {
    const char* program;
    const char* report;
  } cases[] = {
      {"./no_such_model", "ctlp: cannot start ./no_such_model: No such file or directory\n"},
      {"no_such_model", "ctlp: cannot start no_such_model: No such file or directory\n"},
      {"unrunnable", "ctlp: cannot start unrunnable: Permission denied\n"},
      {"plain", "ctlp: cannot start plain: Permission denied\n"},
  };
  PosixPlatform platform;
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    platform.RunProgram(c.program);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.report);
  }
  ::setenv("PATH", old_path.c_str(), 1);
}

// The run returns once the child has ended. The child ends only after a gate opens, and the gate
// opens only once this process waits for a child: a run that did not wait would return before
// the child wrote its file. The wait is watched from a thread of this process, which may read its
// own state wherever the kernel lets no other process read it.
TEST(RunProgramTest, WaitsForTheChild) {
  ScopedWorkDir dir;
  ASSERT_EQ(::mkfifo("gate", 0600), 0);
  WriteScript("slow", "cat gate; echo done > done.txt");
  const pid_t self = ::getpid();
  const std::string gate = std::filesystem::absolute("gate").string();
  std::atomic<bool> seen{false};
  tools::testing::Watcher opener([&](tools::testing::Watcher& watch) {
    // Minutes without a wait to be seen: the run waits some other way; open the gate all the same.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(tools::testing::kRunWaitSeconds);
    watch.until([&] { return (seen = tools::testing::waitsForAChild(self)) || std::chrono::steady_clock::now() > giveUp; });
    // Seen, the child waits at the gate: open it. Not seen (the run returned without waiting, or
    // waits otherwise), open it all the same if the child is there, so that it ends.
    ::close(::open(gate.c_str(), seen ? O_WRONLY : O_WRONLY | O_NONBLOCK));
  });
  PosixPlatform platform;
  platform.RunProgram("./slow");
  EXPECT_EQ(ReadFile("done.txt"), "done\n");
  opener.stop();
  EXPECT_TRUE(seen) << "the run was never seen waiting for its child";
}

TEST(RunProgramTest, ChildGetsNoArgumentsAndTheWorkingDirectory) {
  ScopedWorkDir dir;
  WriteScript("args", "echo \"$#:$0\" > args.txt; pwd > pwd.txt");
  PosixPlatform platform;
  platform.RunProgram("./args");
  EXPECT_EQ(ReadFile("args.txt"), "0:./args\n");
  EXPECT_EQ(ReadFile("pwd.txt"),
            std::filesystem::canonical(dir.path()).string() + "\n");
}

// Whether what was written is a regular file decides whether it gets a backup copy: a device
// has nothing to copy (a copy of /dev/zero would never end).
TEST(WriteFileAnewTest, TellsWhetherTheFileWrittenIsRegular) {
  ScopedWorkDir dir;
  WriteFile("old", "old content\r\n");
  WriteFile("target", "x");
  std::filesystem::create_symlink("target", "link");
  std::filesystem::create_symlink("/dev/zero", "zero");
  std::filesystem::create_directory("dir");
  struct Case {
    std::string path;
    bool opened, written, regular;
  } cases[] = {
      {"new", true, true, true},   {"old", true, true, true},       {"link", true, true, true},
      {"zero", true, true, false}, {"/dev/null", true, true, false}, {"dir", false, false, false},
  };
  for (const Case& c : cases) {
    WriteOutcome outcome;
    EXPECT_EQ(WriteFileAnew(c.path, "text\r\n", &outcome), c.written) << c.path;
    EXPECT_EQ(outcome.opened, c.opened) << c.path;
    EXPECT_EQ(outcome.written, c.written) << c.path;
    EXPECT_EQ(outcome.regular, c.regular) << c.path;
  }
  EXPECT_EQ(ReadFile("old"), "text\r\n");
  EXPECT_EQ(ReadFile("target"), "text\r\n");
}

TEST(WriteFileAnewTest, FullDeviceAndMissingDirectoryFail) {
  ScopedWorkDir dir;
  std::filesystem::create_symlink("/dev/full", "full");
  WriteOutcome outcome;
  EXPECT_FALSE(WriteFileAnew("full", "x", &outcome));
  EXPECT_TRUE(outcome.opened);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_FALSE(WriteFileAnew("nodir/f", "x", &outcome));
  EXPECT_FALSE(outcome.opened);
  EXPECT_FALSE(outcome.refused);
  EXPECT_TRUE(std::filesystem::is_symlink("full"));
}

// A named pipe is written as any writer writes one: the open waits for a reader that comes only
// once the writer waits for it, and the reader gets the whole text; unless the write is told not
// to wait.
TEST(WriteFileAnewTest, NamedPipeWaitsForItsReader) {
  ScopedWorkDir dir;
  const std::string text(100000, 'x');  // more than a pipe holds at once
  tools::testing::FifoReader reader("fifo", tools::testing::Arrival::kLate);
  // The writer is a child of the test process, which watches it wait for the reader.
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    WriteOutcome written;
    const bool ok = WriteFileAnew("fifo", text, &written);
    ::_exit(ok && written.opened && !written.regular ? 0 : 1);
  }
  int status = -1;
  tools::testing::WaitBound bound(writer, tools::testing::kRunWaitSeconds);
  while (::waitpid(writer, &status, 0) < 0 && errno == EINTR) {
  }
  ASSERT_FALSE(bound.end()) << "the write to the named pipe did not end within "
                            << tools::testing::kRunWaitSeconds << " s";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(reader.received(), text);
  WriteOutcome outcome;
  EXPECT_EQ(std::filesystem::symlink_status("fifo").type(), std::filesystem::file_type::fifo);
  // A write that is not to wait (a backup copy) fails at once where no reader is there.
  ASSERT_EQ(::mkfifo("copy", 0600), 0);
  EXPECT_FALSE(WriteFileAnew("copy", "x", &outcome, false));
  EXPECT_FALSE(outcome.opened);
}

// A new file gets 0666 less the umask; a file replaced keeps the permissions it had, as a file
// cut and rewritten does.
TEST(WriteFileAnewTest, NewFileHasTheUmasksModeAReplacedOneKeepsItsOwn) {
  ScopedWorkDir dir;
  const mode_t previous = ::umask(027);
  EXPECT_TRUE(WriteFileAnew("new", "x"));
  WriteFile("kept", "old");
  ASSERT_EQ(::chmod("kept", 0604), 0);
  EXPECT_TRUE(WriteFileAnew("kept", "new"));
  ::umask(previous);
  struct stat info;
  ASSERT_EQ(::stat("new", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  ASSERT_EQ(::stat("kept", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(ReadFile("kept"), "new");
}

// A replaced file keeps its owner and group where the process may set them: a user's file
// rewritten by root stays the user's, with its mode. Only a process that may give a file away
// (root outside a user namespace) can set up the case.
TEST(WriteFileAnewTest, AReplacedFileKeepsItsOwnerAndGroup) {
  ScopedWorkDir dir;
  WriteFile("theirs", "old");
  ASSERT_EQ(::chmod("theirs", 0640), 0);
  // Another user and group than the test's own, so that a file that lost them would show it.
  const uid_t owner = ::geteuid() == 65534 ? 65533 : 65534;
  const gid_t group = ::getegid() == 65534 ? 65533 : 65534;
  if (::chown("theirs", owner, group) != 0) {
    GTEST_SKIP() << "cannot give a file to user " << owner << " and group " << group << " ("
                 << std::strerror(errno) << "): not root, or root in a user namespace";
  }
  EXPECT_TRUE(WriteFileAnew("theirs", "new"));
  struct stat info;
  ASSERT_EQ(::stat("theirs", &info), 0);
  EXPECT_EQ(info.st_uid, owner);
  EXPECT_EQ(info.st_gid, group);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile("theirs"), "new");
  // A new file is the writer's own.
  EXPECT_TRUE(WriteFileAnew("mine", "x"));
  ASSERT_EQ(::stat("mine", &info), 0);
  EXPECT_EQ(info.st_uid, ::geteuid());
}

// A file the user made read-only is not replaced (removing it first would get round the
// permission an open with truncation respects): the write fails with the open's cause and the
// file stays as it was. Run as a user the permission bits hold for.
TEST(WriteFileAnewTest, ReadOnlyFileIsNotReplaced) {
  ScopedWorkDir dir;
  ASSERT_TRUE(std::filesystem::create_directory("user"));
  tools::testing::UnprivilegedUser user(std::filesystem::absolute("user").string());
  if (!user.available()) GTEST_SKIP() << user.why();
  const auto check = [] {
    WriteFile("ro", "kept\r\n");
    if (::chmod("ro", 0444) != 0) return std::string("chmod failed");
    WriteOutcome written;
    errno = 0;
    if (WriteFileAnew("ro", "new\r\n", &written)) return std::string("the file was written");
    const int error = errno;
    std::string failed;
    if (!written.refused) failed += "not told refused; ";
    if (written.opened) failed += "told opened; ";
    if (error != EACCES) failed += "errno " + std::to_string(error) + "; ";
    if (ReadFile("ro") != "kept\r\n") failed += "content changed; ";
    struct stat info;
    if (::stat("ro", &info) != 0 || (info.st_mode & 07777) != 0444) failed += "mode changed; ";
    return failed;
  };
  user.run([&check] { EXPECT_EQ(check(), ""); });
}

TEST(RemoveRegularFileTest, OnlyARegularFileGoes) {
  ScopedWorkDir dir;
  WriteFile("file", "x");
  WriteFile("target", "x");
  std::filesystem::create_directory("empty");
  std::filesystem::create_symlink("target", "link");
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  EXPECT_TRUE(RemoveRegularFile("file"));
  EXPECT_FALSE(FileExists("file"));
  for (const char* other : {"empty", "link", "fifo", "missing"}) {
    EXPECT_FALSE(RemoveRegularFile(other)) << other;
  }
  EXPECT_TRUE(std::filesystem::is_directory("empty"));
  EXPECT_TRUE(std::filesystem::is_symlink("link"));
  EXPECT_TRUE(FileExists("target"));
  EXPECT_TRUE(std::filesystem::exists("fifo"));
}

TEST(WriteFileAnewTest, ReplacesTheContentAndWritesThroughALink) {
  ScopedWorkDir dir;
  WriteFile("f", "old and much longer content\r\n");
  EXPECT_TRUE(WriteFileAnew("f", "new\r\n"));
  EXPECT_EQ(ReadFile("f"), "new\r\n");
  EXPECT_TRUE(WriteFileAnew("g", ""));
  EXPECT_EQ(ReadFile("g"), "");
  std::filesystem::create_symlink("f", "link");
  EXPECT_TRUE(WriteFileAnew("link", "through\n"));
  EXPECT_EQ(ReadFile("f"), "through\n");
  EXPECT_TRUE(std::filesystem::is_symlink("link"));
  EXPECT_FALSE(WriteFileAnew("nodir/f", "x"));
  std::filesystem::create_directory("d");
  EXPECT_FALSE(WriteFileAnew("d", "x"));
}

// ctlp ignores the file-size signal, so that a write past the limit is an error it reports; the
// model-run program starts with the signal's default.
TEST(FileSizeSignalTest, IgnoredByCtlpDefaultForTheModel) {
  ScopedWorkDir dir;
  WriteScript("model", "grep SigIgn /proc/$$/status > ignored.txt");
  IgnoreFileSizeSignal();
  struct sigaction now = {};
  ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  PosixPlatform platform;
  platform.RunProgram("./model");
  std::string line = ReadFile("ignored.txt");
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_EQ(mask & (1ull << (SIGXFSZ - 1)), 0u) << line;
}

TEST(IdlePriorityTest, LowersToTheLowestPriority) {
  PosixPlatform platform;
  EXPECT_TRUE(platform.SetIdlePriority());
  errno = 0;
  EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), 19);
}

TEST(NowTest, LocalTimeFields) {
  PosixPlatform platform;
  LocalDateTime t = platform.Now();
  EXPECT_GE(t.year, 2020);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.day >= 1 && t.day <= 31);
  EXPECT_TRUE(t.hour >= 0 && t.hour <= 23);
  EXPECT_TRUE(t.minute >= 0 && t.minute <= 59);
}

TEST(ResolveControlFileNameTest, Table) {
  struct Case {
    std::vector<std::string> entries;
    std::string wanted;
    std::string resolved;
  } cases[] = {
      {{"file_n5_.mod"}, "file_n5_.mod", "file_n5_.mod"},
      {{"FILE_N1_.MOD"}, "file_n1_.mod", "FILE_N1_.MOD"},
      {{"File_N3_.Mod", "other"}, "file_n3_.mod", "File_N3_.Mod"},
      {{"FILE_N1_.MOD", "File_n1_.mod"}, "file_n1_.mod", "file_n1_.mod"},  // two: no choice
      {{"FILE_N1_.MOD", "file_n1_.mod"}, "file_n1_.mod", "file_n1_.mod"},  // exact wins
      {{}, "file_n5_.mod", "file_n5_.mod"},
  };
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    for (const std::string& entry : c.entries) WriteFile(entry, "x\n");
    EXPECT_EQ(ResolveControlFileName(c.wanted), c.resolved);
  }
}

}  // namespace
}  // namespace ctlp
