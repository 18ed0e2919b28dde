/*
 * Checks how the record-I/O layer ends a program: the diagnostic line texts, and, in EXPECT_EXIT
 * children, that each failing open, read, write, conversion or bound check exits with its
 * diagnostic number and writes exactly that line to standard error. Relative file names resolve
 * inside the test's temporary directory, so expected lines name dir_ + "/" + name. The stop, fatal
 * and exit tests also check that pending records reach their files.
 */
#include "recio_termination.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "recio.h"
#include "recio_test_util.h"
#include "unprivileged_user.h"

namespace recio {
namespace {

using testing_util::readFile;
using testing_util::writeFile;

// Escapes a text for use inside a POSIX extended regular expression.
std::string literal(const std::string& s) {
  // A backslash goes before each regex metacharacter, so paths and parentheses in a diagnostic
  // match literally.
  std::string out;
  for (char c : s) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// The regular expression matching exactly the one diagnostic line `line`.
std::string only(const std::string& line) { return "^" + literal(line) + "\n$"; }

class Termination : public testing_util::TempDirTest {};

TEST_F(Termination, DiagnosticLines) {
  EXPECT_EQ(detail::diagnosticLine(24, 10, "/data/model/synonyms.txt"),
            "recio: severe (24): end-of-file during read, unit 10, file /data/model/synonyms.txt");
  // Number 161 leaves out unit and file, and 63 reads "error" where the rest read "severe".
  EXPECT_EQ(detail::diagnosticLine(161, 0, ""), "recio: severe (161): Program Exception - array bounds exceeded");
  EXPECT_EQ(detail::diagnosticLine(63, 3, "/x/y"), "recio: error (63): output conversion error, unit 3, file /x/y");
  struct Case { int n; const char* text; };
  const Case cases[] = {{9, "permission to access file denied"}, {29, "file not found"},
                        {30, "open failure"},                    {38, "error during write"},
                        {39, "error during read"},               {42, "no such device"},
                        {43, "file name specification error"},   {59, "list-directed I/O syntax error"},
                        {61, "format/variable-type mismatch"},   {64, "input conversion error"}};
  for (const Case& c : cases) {
    EXPECT_EQ(detail::diagnosticLine(c.n, 7, "/f"),
              "recio: severe (" + std::to_string(c.n) + "): " + c.text + ", unit 7, file /f");
  }
}

TEST_F(Termination, OpenFailures) {
  EXPECT_EXIT(open(2, "no_such_dir/file.txt"), ::testing::ExitedWithCode(29),
              only("recio: severe (29): file not found, unit 2, file " + dir_ + "/no_such_dir/file.txt"));
  // An all-blank name is reported as the directory with nothing after the slash.
  EXPECT_EXIT(open(2, "    "), ::testing::ExitedWithCode(29),
              only("recio: severe (29): file not found, unit 2, file " + dir_ + "/"));
  std::string longName(257, 'n');
  // 257 characters is a name error; NameOfExactlyTheLimitIsTaken shows 256 being taken.
  EXPECT_EXIT(open(3, longName), ::testing::ExitedWithCode(43),
              only("recio: severe (43): file name specification error, unit 3, file " + dir_ + "/" + longName));
  ASSERT_EQ(mkdir("adir", 0755), 0);
  // A directory opened as a file is a name error, 43, not 29.
  EXPECT_EXIT(open(3, "adir"), ::testing::ExitedWithCode(43),
              only("recio: severe (43): file name specification error, unit 3, file " + dir_ + "/adir"));
  // A regular file used as a directory.
  writeFile("plain", "");
  EXPECT_EXIT(open(3, "plain/x"), ::testing::ExitedWithCode(29),
              only("recio: severe (29): file not found, unit 3, file " + dir_ + "/plain/x"));
}

// Run as an unprivileged user where the test's own user reads the file all the same (root).
TEST_F(Termination, PermissionDenied) {
  // Without such a user the test is skipped, giving the helper's reason.
  const tools::testing::UnprivilegedUser user(dir_);
  if (!user.available()) GTEST_SKIP() << user.why();
  writeFile("locked.txt", "x\n");
  ASSERT_EQ(chmod("locked.txt", 0), 0);
  user.run([this] {
    EXPECT_EXIT(open(2, "locked.txt"), ::testing::ExitedWithCode(9),
                only("recio: severe (9): permission to access file denied, unit 2, file " + dir_ + "/locked.txt"));
  });
}

TEST_F(Termination, TooManyOpenFilesIsAnOpenFailure) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own exit handling needs descriptors";
#endif
  // Inside the child, a descriptor limit of 0 makes the layer's own open fail, giving 30.
  auto run = [] {
    struct rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_NOFILE, &limit);
    open(5, "five.txt");
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(30),
              only("recio: severe (30): open failure, unit 5, file " + dir_ + "/five.txt"));
}

TEST_F(Termination, RefusedWritesAreWriteErrors) {
  if (!testing_util::fileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string line = only("recio: severe (38): error during write, unit 3, file /dev/full");
  open(3, "/dev/full");
  write(3, {"lost"});
  // The write to /dev/full fails only when the pending record goes out, here at close or at stop;
  // each EXPECT_EXIT child has its own copy of that record.
  EXPECT_EXIT(close(3), ::testing::ExitedWithCode(38), line);
  EXPECT_EXIT(stop(0), ::testing::ExitedWithCode(38), line);
  closeAll();  // the parent's own copy of the pending record is dropped here
}

// Under a file-size limit a write past it is the write diagnostic of its unit, never the
// limit's signal: for a listing written record by record, at its close, and on the console.
TEST_F(Termination, WritesPastTheFileSizeLimitAreWriteErrors) {
  auto limitFileSize = [] {
    struct rlimit rl;
    // 4096 bytes: a hundred-character record takes 103 bytes with its blank and CR LF, so 2000
    // records pass the limit long before the loop ends.
    rl.rlim_cur = rl.rlim_max = 4096;
    setrlimit(RLIMIT_FSIZE, &rl);
  };
  const std::string record(100, 'r');
  auto manyRecords = [&] {
    limitFileSize();
    open(3, "listing.txt");
    for (int i = 0; i < 2000; ++i) write(3, {record});
  };
  EXPECT_EXIT(manyRecords(), ::testing::ExitedWithCode(38),
              only("recio: severe (38): error during write, unit 3, file " + path("listing.txt")));
  auto pendingAtClose = [&] {
    limitFileSize();
    open(14, "rows.txt");
    // 50 records make 5150 bytes, past the limit.
    for (int i = 0; i < 50; ++i) write(14, {record});
    close(14);
  };
  EXPECT_EXIT(pendingAtClose(), ::testing::ExitedWithCode(38),
              only("recio: severe (38): error during write, unit 14, file " + path("rows.txt")));
  auto console = [&] {
    const int fd = ::open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard output goes to a file so console output falls under the size limit.
    dup2(fd, 1);
    limitFileSize();
    for (int i = 0; i < 2000; ++i) write(kConsole, {record});
    stop(0);
  };
  // Only the start of the line is matched; the console's unit and file are left unchecked.
  EXPECT_EXIT(console(), ::testing::ExitedWithCode(38), "recio: severe \\(38\\): error during write");
}

TEST_F(Termination, SocketIsNoSuchDevice) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  struct sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  std::string name = dir_ + "/sock";
  ASSERT_LT(name.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, name.c_str(), name.size() + 1);
  // bind creates the socket file that open(6, "sock") then finds.
  ASSERT_EQ(bind(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_EXIT(open(6, "sock"), ::testing::ExitedWithCode(42),
              only("recio: severe (42): no such device, unit 6, file " + name));
  ::close(fd);
}

TEST_F(Termination, RefusedReadIsAReadError) {
  // Offset 0 of a process's own memory is never mapped: every read of it fails.
  int probe = ::open("/proc/self/mem", O_RDWR);
  if (probe < 0) GTEST_SKIP() << "no /proc/self/mem";
  ::close(probe);
  open(7, "/proc/self/mem");
  int32_t v;
  EXPECT_EXIT(read(7, {v}), ::testing::ExitedWithCode(39),
              only("recio: severe (39): error during read, unit 7, file /proc/self/mem"));
}

TEST_F(Termination, NameOfExactlyTheLimitIsTaken) {
  std::string name(256, 'm');
  // The file system refuses names over 255 bytes in one component; the layer takes the name and
  // the system's refusal is the name error, not a cut name.
  std::string nested = std::string(120, 'd') + "/" + std::string(135, 'f');
  // 120 + 1 + 135 is 256 characters with each component under 255, so the full name opens and is
  // written.
  ASSERT_EQ(mkdir(std::string(120, 'd').c_str(), 0755), 0);
  open(4, nested);
  write(4, {"ok"});
  close(4);
  EXPECT_EQ(readFile(nested), " ok\r\n");
  // The blanks around the name do not change the outcome: the run still ends with 43.
  EXPECT_EXIT(open(4, "  " + name + "  "), ::testing::ExitedWithCode(43), "severe \\(43\\)");
}

TEST_F(Termination, ConversionFailures) {
  writeFile("in.txt", "word\n");
  open(10, "in.txt");
  double v;
  // A word read into a real is a syntax error (59); under the I5 layout, "  12a" is a conversion
  // error (64) and a text written is a type mismatch (61).
  EXPECT_EXIT(read(10, {v}), ::testing::ExitedWithCode(59),
              only("recio: severe (59): list-directed I/O syntax error, unit 10, file " + dir_ + "/in.txt"));
  writeFile("in2.txt", "  12a\n");
  open(11, "in2.txt");
  static const Layout kInt("(I5)");
  int32_t n;
  EXPECT_EXIT(read(11, kInt, {n}), ::testing::ExitedWithCode(64),
              only("recio: severe (64): input conversion error, unit 11, file " + dir_ + "/in2.txt"));
  open(12, "out.txt");
  EXPECT_EXIT(write(12, kInt, {"text"}), ::testing::ExitedWithCode(61),
              only("recio: severe (61): format/variable-type mismatch, unit 12, file " + dir_ + "/out.txt"));
}

TEST_F(Termination, CapacityFailure) {
  const std::string line = only("recio: severe (161): Program Exception - array bounds exceeded");
  EXPECT_EXIT(capacityExceeded(), ::testing::ExitedWithCode(161), line);
  // checkBound passes values inside its range, ends included: 100 in 1 to 100 and 0 in 0 to 100
  // pass, while 101 and -1 end with 161.
  EXPECT_EXIT(checkBound(101, 1, 100), ::testing::ExitedWithCode(161), line);
  EXPECT_EXIT(checkBound(-1, 0, 100), ::testing::ExitedWithCode(161), line);
  checkBound(100, 1, 100);
  checkBound(0, 0, 100);
}

TEST_F(Termination, StopStatusesAndEveryUnitWrittenOut) {
  auto run = [](int status) {
    open(3, "listing.txt");
    write(3, {"kept"});
    write(kConsole, {"console"});
    stop(status);
  };
  // "^$": stop writes nothing to standard error, whatever the status.
  EXPECT_EXIT(run(0), ::testing::ExitedWithCode(0), "^$");
  // The parent reads the file the child's stop wrote out.
  EXPECT_EQ(readFile("listing.txt"), " kept\r\n");
  std::remove("listing.txt");
  EXPECT_EXIT(run(1), ::testing::ExitedWithCode(1), "^$");
  EXPECT_EQ(readFile("listing.txt"), " kept\r\n");
}

TEST_F(Termination, FatalWritesOutPendingRecordsAndNamesTheUnitsFile) {
  open(3, "listing.txt");
  write(3, {"before the failure"});
  EXPECT_EXIT(fatal(24, 3), ::testing::ExitedWithCode(24),
              only("recio: severe (24): end-of-file during read, unit 3, file " + dir_ + "/listing.txt"));
  EXPECT_EQ(readFile("listing.txt"), " before the failure\r\n");
  // Unit 77 was never opened; the diagnostic names its default file, unit.77 in the directory.
  EXPECT_EXIT(fatal(24, 77), ::testing::ExitedWithCode(24),
              only("recio: severe (24): end-of-file during read, unit 77, file " + dir_ + "/unit.77"));
}

TEST_F(Termination, NormalEndOfTheProgramClosesEveryUnit) {
  auto run = [] {
    open(3, "end.txt");
    write(3, {"last"});
    // A plain std::exit, not stop, still writes the pending record out.
    std::exit(0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "^$");
  EXPECT_EQ(readFile("end.txt"), " last\r\n");
}

}  // namespace
}  // namespace recio
