#include "recio_unit.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "recio.h"
#include "recio_test_util.h"
#include "signal_classes.h"
#include "unprivileged_user.h"

namespace recio {
namespace {

using testing_util::fileExists;
using testing_util::readFile;
using testing_util::writeFile;

class Units : public testing_util::TempDirTest {};

TEST_F(Units, OpenCreatesAMissingFileEmptyAndItsFirstReadIsEndOfFile) {
  open(10, "missing.txt");
  EXPECT_TRUE(fileExists("missing.txt"));
  int32_t v;
  EXPECT_EXIT(read(10, {v}), ::testing::ExitedWithCode(24),
              "^recio: severe \\(24\\): end-of-file during read, unit 10, file " + dir_ + "/missing\\.txt\n$");
  EXPECT_EQ(readFile("missing.txt"), "");
}

TEST_F(Units, FileIsCutAtTheFirstWriteNotAtOpen) {
  writeFile("data.txt", "one\ntwo\nthree\nfour\nfive\n");
  open(3, "data.txt");
  close(3);
  EXPECT_EQ(readFile("data.txt"), "one\ntwo\nthree\nfour\nfive\n");  // untouched until written
  open(3, "data.txt");
  write(3, {"a"});
  write(3, {"b"});
  write(3, {"c"});
  close(3);
  EXPECT_EQ(readFile("data.txt"), " a\r\n b\r\n c\r\n");
}

TEST_F(Units, EndfileCutsTheFileAtThePositionWithoutAWrite) {
  writeFile("data.txt", "one\ntwo\nthree\n");
  open(3, "data.txt");
  endfile(3);
  close(3);
  EXPECT_EQ(readFile("data.txt"), "");
  writeFile("data.txt", "1\n2\n3\n");
  open(3, "data.txt");
  int32_t v = 0;
  read(3, {v});
  endfile(3);
  write(3, {"x"});
  close(3);
  EXPECT_EQ(readFile("data.txt"), "1\n x\r\n");
}

TEST_F(Units, LookingAheadForBlankRecordsKeepsThePosition) {
  // Blank records over more than one read buffer, so that the look-ahead moves the buffer on.
  std::string blanks;
  for (int i = 0; i < 20000; ++i) blanks += i % 2 == 0 ? "   \n" : "\t \r\n";
  writeFile("data.txt", "1\n" + blanks + "2\n" + blanks);
  open(3, "data.txt");
  int32_t v = 0;
  read(3, {v});
  EXPECT_FALSE(onlyBlankRecordsLeft(3));
  read(3, {v});
  EXPECT_EQ(v, 2);
  EXPECT_TRUE(onlyBlankRecordsLeft(3));
  backspace(3);
  read(3, {v});
  EXPECT_EQ(v, 2);
  EXPECT_TRUE(onlyBlankRecordsLeft(3));
  EXPECT_EXIT(read(3, {v}), ::testing::ExitedWithCode(24), "end-of-file during read, unit 3");
}

TEST_F(Units, NothingLeftToReadIsOnlyBlankRecords) {
  writeFile("data.txt", "7");
  open(3, "data.txt");
  int32_t v = 0;
  EXPECT_FALSE(onlyBlankRecordsLeft(3));
  read(3, {v});
  EXPECT_EQ(v, 7);
  EXPECT_TRUE(onlyBlankRecordsLeft(3));
  open(4, "empty.txt");
  EXPECT_TRUE(onlyBlankRecordsLeft(4));
}

TEST_F(Units, WritingAfterReadingReplacesTheRest) {
  writeFile("data.txt", "1\n2\n3\n4\n");
  open(3, "data.txt");
  int32_t v;
  read(3, {v});
  read(3, {v});
  EXPECT_EQ(v, 2);
  const int32_t nine = 9;
  write(3, {nine});
  close(3);
  EXPECT_EQ(readFile("data.txt"), "1\n2\n           9\r\n");
}

TEST_F(Units, NeverOpenedUnitWritesToItsDefaultFile) {
  write(112, {"debug"});
  write(1, {"error line"});
  closeAll();
  EXPECT_EQ(readFile("unit.112"), " debug\r\n");
  EXPECT_EQ(readFile("unit.1"), " error line\r\n");
}

TEST_F(Units, NeverOpenedUnitReadsFromItsDefaultFile) {
  writeFile("unit.13", "'from default' 4\n");
  Text<12> t;
  int32_t n = 0;
  read(13, {t, n});
  EXPECT_EQ(t.view(), "from default");
  EXPECT_EQ(n, 4);
  int32_t v;
  EXPECT_EXIT(read(14, {v}), ::testing::ExitedWithCode(24),
              "^recio: severe \\(24\\): end-of-file during read, unit 14, file " + dir_ + "/unit\\.14\n$");
}

TEST_F(Units, ReopeningTheSameFileKeepsThePosition) {
  writeFile("list.txt", "1\n2\n3\n");
  open(111, "list.txt");
  int32_t v;
  read(111, {v});
  open(111, "  list.txt  ");  // same name after trimming
  read(111, {v});
  EXPECT_EQ(v, 2);
  open(111, dir_ + "/list.txt");  // same file under another name
  read(111, {v});
  EXPECT_EQ(v, 3);

  writeFile("UPPER.TXT", "4\n5\n");
  open(112, "upper.txt");
  read(112, {v});
  open(112, "Upper.Txt");  // the same file, found without regard to case
  read(112, {v});
  EXPECT_EQ(v, 5);
}

TEST_F(Units, ReopeningUnderAnotherNameClosesTheFirstFileComplete) {
  open(3, "first.txt");
  write(3, {"to first"});
  open(3, "second.txt");
  EXPECT_EQ(readFile("first.txt"), " to first\r\n");
  write(3, {"to second"});
  close(3);
  EXPECT_EQ(readFile("second.txt"), " to second\r\n");
  EXPECT_EQ(readFile("first.txt"), " to first\r\n");
}

TEST_F(Units, CloseOfAnUnconnectedUnitDoesNothing) {
  close(55);
  EXPECT_FALSE(fileExists("unit.55"));
}

// A pipe or device gives its records once: every use that would read them again ends the run
// with 43 for the unit and its file, instead of waiting for a writer or reading the wrong record.
TEST_F(Units, AStreamIsRefusedWhereItWouldBeReadTwice) {
  if (!fileExists("/dev/null")) GTEST_SKIP() << "no /dev/null";
  ASSERT_EQ(symlink("/dev/null", "null.txt"), 0);
  ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);
  // A write end held here: the pipe holds records whenever a case reads it, and a reader never
  // sees its end, so a case that read on instead of failing would be killed as a hang.
  const int writer = ::open("pipe.txt", O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  struct Case {
    const char* what;
    const char* file;
    void (*steps)();
  };
  const Case cases[] = {
      {"a pipe opened to be read twice", "pipe.txt", [] { open(10, "pipe.txt", Status::kReadTwice); }},
      {"a device opened to be read twice", "null.txt", [] { open(10, "null.txt", Status::kReadTwice); }},
      {"a connected device asked again to be read twice", "null.txt",
       [] {
         open(10, "null.txt");
         open(10, "null.txt", Status::kReadTwice);
       }},
      {"a pipe opened again after a unit read from it", "pipe.txt",
       [] {
         int32_t v;
         open(11, "pipe.txt");
         read(11, {v});
         close(11);
         open(10, "pipe.txt");
       }},
      {"a step back on a pipe", "pipe.txt",
       [] {
         int32_t v;
         open(10, "pipe.txt");
         read(10, {v});
         backspace(10);
         read(10, {v});
       }},
      {"a write to a pipe a unit has read from", "pipe.txt",
       [] {
         int32_t v;
         open(10, "pipe.txt");
         read(10, {v});
         write(10, {"3"});
         close(10);
       }},
      {"a look ahead on a pipe", "pipe.txt",
       [] {
         int32_t v;
         open(10, "pipe.txt");
         read(10, {v});
         if (!onlyBlankRecordsLeft(10)) read(10, {v});
       }},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(::write(writer, "1\n2\n", 4), 4);
    EXPECT_EXIT(
        {
          alarm(120);  // a wait on the pipe ends the child; minutes, so that load alone never does
          c.steps();
        },
        ::testing::ExitedWithCode(43),
        "^recio: severe \\(43\\): file name specification error, unit 10, file " + path(c.file) + "\n$")
        << c.what;
  }
  ::close(writer);
  // A regular file opened to be read twice is read, and read again after it was closed.
  writeFile("list.txt", "1\n2\n");
  int32_t v = 0;
  open(10, "list.txt", Status::kReadTwice);
  read(10, {v});
  close(10);
  v = 0;
  open(10, "list.txt", Status::kReadTwice);
  read(10, {v});
  EXPECT_EQ(v, 1);
  EXPECT_FALSE(onlyBlankRecordsLeft(10));
}

// An output that is a pipe is written to its reader. A reader that goes before the end makes the
// write fail with the write diagnostic for the unit and its file, never the broken pipe's signal.
TEST_F(Units, AWriteToAPipeWhoseReaderHasGoneIsTheWriteDiagnostic) {
  ASSERT_EQ(mkfifo("out.txt", 0600), 0);
  EXPECT_EXIT(
      {
        alarm(60);
        // A reader that holds the pipe while the unit opens it for writing, then goes.
        const int reader = ::open("out.txt", O_RDONLY | O_NONBLOCK);
        open(10, "out.txt");
        write(10, {"first"});
        ::close(reader);
        write(10, {"second"});
        close(10);
      },
      ::testing::ExitedWithCode(38),
      "^recio: severe \\(38\\): error during write, unit 10, file " + path("out.txt") + "\n$");
}

TEST_F(Units, ScratchFileIsRemovedAtClose) {
  open(27, "", Status::kScratch);
  std::string path = detail::diagnosticPath(27);
  EXPECT_TRUE(fileExists(path));
  static const Layout kNumber("(1X,I10)");
  static const Layout kText("(1X,A10)");
  const int32_t n = 7;
  write(27, kNumber, {n});
  backspace(27);
  Text<10> t;
  read(27, kText, {t});
  EXPECT_EQ(t.view(), "         7");
  close(27);
  EXPECT_FALSE(fileExists(path));
}

TEST_F(Units, ScratchFilesAreUniqueAndRemovedAtProgramEnd) {
  open(27, "", Status::kScratch);
  open(28, "", Status::kScratch);
  std::string a = detail::diagnosticPath(27), b = detail::diagnosticPath(28);
  EXPECT_NE(a, b);
  EXPECT_EXIT(stop(0), ::testing::ExitedWithCode(0), "");
  // The child removed the files it shared with this process.
  EXPECT_FALSE(fileExists(a));
  EXPECT_FALSE(fileExists(b));
}

TEST_F(Units, ScratchFileIsRemovedWhenTheProgramIsEndedBySignal) {
  // A child opens a scratch unit, tells its file's path and waits on a pipe nobody writes; the
  // test then ends it by SIGTERM.
  int up[2], down[2];
  ASSERT_EQ(::pipe(up), 0);
  ASSERT_EQ(::pipe(down), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(up[0]);
    ::close(down[1]);
    tools::testing::startWithDefaultSignals();  // SIGTERM not left ignored by the test runner
    open(27, "", Status::kScratch);
    const std::string told = detail::diagnosticPath(27);
    (void)!::write(up[1], told.data(), told.size());
    ::close(up[1]);
    char byte;
    (void)!::read(down[0], &byte, 1);
    _exit(0);
  }
  ::close(up[1]);
  ::close(down[0]);
  std::string path;
  char buf[256];
  for (ssize_t n; (n = ::read(up[0], buf, sizeof buf)) > 0;) path.append(buf, static_cast<size_t>(n));
  ::close(up[0]);
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(fileExists(path));
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(down[1]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_FALSE(fileExists(path));
}

TEST_F(Units, BackspaceStepsBackOneRecordAtATime) {
  writeFile("r.txt", "1\n2\r\n3\n");
  open(4, "r.txt");
  int32_t v;
  read(4, {v});
  read(4, {v});
  backspace(4);
  read(4, {v});
  EXPECT_EQ(v, 2);
  read(4, {v});
  EXPECT_EQ(v, 3);
  backspace(4);
  backspace(4);
  read(4, {v});
  EXPECT_EQ(v, 2);
  backspace(4);
  backspace(4);
  backspace(4);  // at the start of the file: stays there
  read(4, {v});
  EXPECT_EQ(v, 1);
}

TEST_F(Units, BackspaceOverRecordsLongerThanAReadChunk) {
  std::string longLine(10000, 'L');
  writeFile("long.txt", "short\n" + longLine + "\n" + longLine + "\nend");
  open(4, "long.txt");
  static const Layout kLine("(A)");
  std::string text(10000, ' ');
  for (int i = 0; i < 4; ++i) read(4, kLine, {TextRef(text)});
  EXPECT_EQ(text.substr(0, 4), "end ");
  backspace(4);
  backspace(4);
  backspace(4);
  read(4, kLine, {TextRef(text)});
  EXPECT_EQ(text, longLine);
  backspace(4);
  backspace(4);
  read(4, kLine, {TextRef(text)});
  EXPECT_EQ(text.substr(0, 6), "short ");
}

TEST_F(Units, BackspaceAfterWritingRewritesTheLastRecord) {
  open(4, "w.txt");
  write(4, {"first"});
  write(4, {"second"});
  backspace(4);
  write(4, {"again"});
  close(4);
  EXPECT_EQ(readFile("w.txt"), " first\r\n again\r\n");
}

TEST_F(Units, NamesWithoutRegardToCase) {
  writeFile("FILE_N1_.MOD", "'upper'\n");
  open(2, "file_n1_.mod");
  Text<8> t;
  read(2, {t});
  EXPECT_EQ(t.trimmed(), "upper");
  EXPECT_FALSE(fileExists("file_n1_.mod"));
  EXPECT_EQ(detail::diagnosticPath(2), dir_ + "/FILE_N1_.MOD");
  close(2);

  // Two entries match: the name as written is created.
  writeFile("Twice.txt", "a\n");
  writeFile("TWICE.txt", "b\n");
  open(2, "twice.txt");
  close(2);
  EXPECT_TRUE(fileExists("twice.txt"));
  EXPECT_EQ(readFile("Twice.txt"), "a\n");

  // The name as written exists: it is taken even when another entry matches without case.
  writeFile("exact.txt", "'exact'\n");
  writeFile("EXACT.TXT", "'other'\n");
  open(2, "exact.txt");
  read(2, {t});
  EXPECT_EQ(t.trimmed(), "exact");
  close(2);

  // In a subdirectory.
  ASSERT_EQ(mkdir("Sub", 0755), 0);
  writeFile("Sub/Data.TXT", "'inside'\n");
  open(2, "Sub/data.txt");
  read(2, {t});
  EXPECT_EQ(t.trimmed(), "inside");
}

// Run as an unprivileged user where the test's own user may write the file all the same (root).
TEST_F(Units, ReadOnlyFileIsOpenedForReading) {
  const tools::testing::UnprivilegedUser user(dir_);
  if (!user.available()) GTEST_SKIP() << user.why();
  writeFile("ro.txt", "'kept'\n");
  ASSERT_EQ(chmod("ro.txt", 0444), 0);
  user.run([this] {
    open(9, "ro.txt");
    Text<4> t;
    read(9, {t});
    EXPECT_EQ(t.view(), "kept");
    EXPECT_EXIT(write(9, {"x"}), ::testing::ExitedWithCode(38),
                "^recio: severe \\(38\\): error during write, unit 9, file " + dir_ + "/ro\\.txt\n$");
  });
  EXPECT_EQ(readFile("ro.txt"), "'kept'\n");
}

TEST_F(Units, ConsoleReadsStandardInput) {
  writeFile("typed.txt", "  17 'x'\n23\n");
  auto run = [] {
    int fd = ::open("typed.txt", O_RDONLY);
    dup2(fd, 0);
    int32_t a = 0, b = 0;
    Text<1> t;
    read(kConsole, {a, t});
    read(kConsole, {b});
    std::exit(a + b + (t == "x" ? 1 : 0));
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(41), "");
}

TEST_F(Units, LongRecordsAndManyRecordsRoundTrip) {
  static const Layout kLine("(A)");
  std::string big(detail::Unit::kLongestHeldRecord, 'x');
  big[12345] = 'y';
  open(3, "big.txt");
  write(3, kLine, {big});
  for (int32_t i = 0; i < 5000; ++i) write(3, {i});
  close(3);
  open(3, "big.txt");
  std::string back(big.size(), ' ');
  read(3, kLine, {TextRef(back)});
  EXPECT_EQ(back, big);
  int32_t v = -1;
  for (int32_t i = 0; i < 5000; ++i) {
    read(3, {v});
    ASSERT_EQ(v, i);
  }
}

// A record longer than the layer holds is cut: what a read takes from its first part is read as
// always, the rest is passed over unstored, and a read that needs more of it ends the run.
class LongRecords : public testing_util::TempDirTest {
 protected:
  static constexpr size_t kHeld = detail::Unit::kLongestHeldRecord;
  std::string diagnostic(const std::string& name) {
    return "^recio: severe \\(39\\): error during read, unit 10, file " + path(name) + "\n$";
  }
};

TEST_F(LongRecords, WhatAReadTakesComesFromTheHeldPartAndTheRestIsPassedOver) {
  static const Layout kLine("(A)");
  static const Layout kLast("(65530X,A6)");
  const std::string longLine = "head" + std::string(5 * kHeld, 'x') + "tail";
  writeFile("long.txt", longLine + "\r\n 7 'next'\n" + longLine);
  open(10, "long.txt");
  Text<480> text;
  read(10, kLine, {text});
  EXPECT_EQ(text.view().substr(0, 6), "headxx");
  int32_t v = 0;
  read(10, {v, text});
  EXPECT_EQ(v, 7);
  EXPECT_EQ(text.view().substr(0, 5), "next ");
  // The last record, without a line end, is cut the same way; its last held columns are read.
  Text<6> last;
  read(10, kLast, {last});
  EXPECT_EQ(last.view(), "xxxxxx");
  EXPECT_EXIT(read(10, kLine, {text}), ::testing::ExitedWithCode(24), "end-of-file");
  // A record of exactly the held length, with its carriage return, is held whole.
  writeFile("exact.txt", std::string(kHeld - 1, ' ') + "5\r\n");
  open(10, "exact.txt");
  read(10, {v});
  EXPECT_EQ(v, 5);
}

TEST_F(LongRecords, AFreeReadTakesItsValuesFromTheHeldPartOfAnUnendedLastRecord) {
  // The rest of the record is passed over before the values are taken from its held part.
  writeFile("in.txt", "'held''s' 3 " + std::string(3 * kHeld, 'x'));
  open(10, "in.txt");
  Text<8> text;
  int32_t v = 0;
  read(10, {text, v});
  EXPECT_EQ(text.view(), "held's  ");
  EXPECT_EQ(v, 3);
  EXPECT_EXIT(read(10, {v}), ::testing::ExitedWithCode(24), "end-of-file");
}

TEST_F(LongRecords, AReadThatNeedsMoreThanTheHeldPartEndsTheRun) {
  struct Case {
    const char* what;
    std::string content;
    bool formatted;
  };
  const Case cases[] = {
      {"blanks before the value", std::string(kHeld, ' ') + "7\n", false},
      {"an unquoted value running past the held part", "1" + std::string(kHeld, '0') + "\n", false},
      {"a quoted text running past the held part", "'" + std::string(kHeld, 'a') + "'\n", false},
      {"the second value after a long first one", std::string(kHeld - 2, '1') + " 2 3\n", false},
      {"a field past the held part", std::string(kHeld + 10, '1') + "\n", true},
  };
  for (const Case& c : cases) {
    writeFile("in.txt", c.content);
    open(10, "in.txt");
    Text<480> a, b;
    int32_t n = 0;
    static const Layout kField("(65535X,I5)");
    if (c.formatted) {
      EXPECT_EXIT(read(10, kField, {n}), ::testing::ExitedWithCode(39), diagnostic("in.txt")) << c.what;
    } else {
      EXPECT_EXIT(read(10, {a, b}), ::testing::ExitedWithCode(39), diagnostic("in.txt")) << c.what;
    }
    close(10);
  }
}

TEST_F(LongRecords, AQuotedTextOverManyRecordsIsNotStoredBeyondAnItem) {
  std::string content = "'";
  for (int i = 0; i < 200; ++i) content += std::string(kHeld / 2, 'q') + "\n";
  content += "' 9\n";
  writeFile("in.txt", content);
  open(10, "in.txt");
  Text<480> text;
  read(10, {text});
  EXPECT_EQ(text.view(), std::string(480, 'q'));
}

TEST_F(LongRecords, ADeviceThatNeverEndsALineEndsTheRun) {
  if (!fileExists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  ASSERT_EQ(symlink("/dev/zero", "zero.txt"), 0);
  auto readBounded = [](bool formatted) {
#if !defined(__SANITIZE_ADDRESS__)
    // A reader that held the line whole would run out of this much memory instead of ending.
    struct rlimit rl;
    rl.rlim_cur = rl.rlim_max = 512u << 20;
    setrlimit(RLIMIT_AS, &rl);
#endif
    open(10, "zero.txt");
    Text<480> text;
    static const Layout kLine("(A)");
    if (formatted) {
      read(10, kLine, {text});
    } else {
      read(10, {text});
    }
  };
  EXPECT_EXIT(readBounded(true), ::testing::ExitedWithCode(39), diagnostic("zero.txt"));
  EXPECT_EXIT(readBounded(false), ::testing::ExitedWithCode(39), diagnostic("zero.txt"));
}

}  // namespace
}  // namespace recio
