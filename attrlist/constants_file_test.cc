// The constants file: read by end marker and by count, its text written anew, and the safe
// replacement that leaves the old file untouched on any failure.
#include "constants_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "attr_test_util.h"

namespace attrlist {
namespace {

using testing_util::crlf;
using testing_util::joinedThroughSlots;
using testing_util::AttrDirTest;
using testing_util::parse;

class ConstantsFileTest : public AttrDirTest {
 protected:
  RecordStore store{1000, 10000, 100000};
  std::vector<double> values;
};

const char* const kFile =
    " 0.100000000000000E+01 '<NAME(k1),B(7)>'\r\n"
    "2.5 \"<NAME(k2), B(7)>\"\r\n"
    "\r\n"
    "-0.15-149 '<NAME(k3)>' words after\r\n"
    "  0.0   '<I(++++)>' CONSTANTS\r\n"
    " 9.0 '<NOT(read)>'\r\n";

TEST_F(ConstantsFileTest, ReadsToTheEndMarkerAndWritesTheSameFileBack) {
  write("const.dat", kFile);
  EXPECT_EQ(readConstantsToEndMarker(10, FileName("const.dat"), EndMarker("++++"), store, values), 3);
  EXPECT_EQ(store.size(), 4);
  EXPECT_EQ(values, (std::vector<double>{1.0, 2.5, -0.15e-149, 0.0}));
  EXPECT_EQ(constantsFileText(store, values, 3, '\'', EndMarker("++++")),
            crlf({" 0.100000000000000E+01 '<NAME(k1),B(7)>'", " 0.250000000000000E+01 '<NAME(k2),B(7)>'",
                  "-0.150000000000000-149 '<NAME(k3)>'", "  0.0   '<I(++++)>' CONSTANTS"}));
  // Another quote character and end marker in the terminator, whatever the old one held.
  EXPECT_EQ(constantsFileText(store, values, 1, '"', EndMarker("#")),
            crlf({" 0.100000000000000E+01 \"<NAME(k1),B(7)>\"", "  0.0   \"<I(#   )>\" CONSTANTS"}));
}

TEST_F(ConstantsFileTest, WhatFollowsTheConstantsReadByCount) {
  struct Case {
    const char* what;
    const char* content;
    int32_t count;
    ConstantsTail tail;
    int32_t stored = -1;  // the constants stored, when fewer than the count
  };
  const char* const otherMarker = " 1.0 '<A(x)>'\n 2.0 '<B(y)>'\n  0.0   '<I(####)>' CONSTANTS\n";
  const Case cases[] = {
      {"terminator next", kFile, 3, ConstantsTail::kEnd},
      {"no terminator, end of file", " 1.0 '<A(x)>'\n 2.0 '<B(y)>'\n", 2, ConstantsTail::kEnd},
      {"only blank lines after", " 1.0 '<A(x)>'\n \t\n\r\n", 1, ConstantsTail::kEnd},
      {"a constant more", kFile, 2, ConstantsTail::kMoreConstants},
      {"no constant at all", "  0.0   '<I(++++)>' CONSTANTS\n", 0, ConstantsTail::kEnd},
      {"a value line over two lines, then the end of file", " 1.0\n '<A(x)>'\n 2.0 '<B(y)>'\n", 2, ConstantsTail::kEnd},
      {"a value line over two lines, then a constant more", " 1.0\n '<A(x)>'\n 2.0 '<B(y)>'\n", 1,
       ConstantsTail::kMoreConstants},
      // Reading stops at the end marker, however far the count goes past it.
      {"one above the constants", kFile, 4, ConstantsTail::kTooFew, 3},
      {"two above the constants", kFile, 5, ConstantsTail::kTooFew, 3},
      {"far above the constants", kFile, 1000, ConstantsTail::kTooFew, 3},
      {"terminator with another end marker", otherMarker, 2, ConstantsTail::kOtherEndMarker},
      {"a constant more before another end marker", otherMarker, 1, ConstantsTail::kMoreConstants},
      {"a constant named I is still a constant", " 1.0 '<A(x)>'\n 2.0 '<I(y),J(z)>'\n", 1,
       ConstantsTail::kMoreConstants},
  };
  for (const Case& c : cases) {
    store.clear();
    values.clear();
    write("const.dat", c.content);
    ConstantsTail tail = ConstantsTail::kMoreConstants == c.tail ? ConstantsTail::kEnd : ConstantsTail::kMoreConstants;
    readConstantsByCount(3, FileName("const.dat"), c.count, store, values, EndMarker("++++"), &tail);
    EXPECT_EQ(tail, c.tail) << c.what;
    const int32_t stored = c.stored < 0 ? c.count : c.stored;
    EXPECT_EQ(store.size(), stored) << c.what;
    EXPECT_EQ(values.size(), static_cast<size_t>(stored)) << c.what;
  }
}

TEST_F(ConstantsFileTest, ReadByCountTakesTheTerminatorAsAConstantWhenAskedTo) {
  write("const.dat", kFile);
  readConstantsByCount(3, FileName("const.dat"), 4, store, values, EndMarker("++++"));
  EXPECT_EQ(store.text(4), "I++++");
  EXPECT_TRUE(holdsEndMarker(store.text(4), EndMarker("++++")));
}

TEST_F(ConstantsFileTest, ReplacementKeepsPermissionsAndLinks) {
  write("real.dat", "old\r\n");
  ASSERT_EQ(chmod(path("real.dat").c_str(), 0640), 0);
  ASSERT_EQ(symlink("real.dat", path("link.dat").c_str()), 0);
  replaceFile(3, FileName("link.dat"), "new\r\n");
  EXPECT_EQ(read("real.dat"), "new\r\n");
  struct stat st;
  ASSERT_EQ(lstat(path("link.dat").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(path("real.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(), (std::vector<std::string>{"link.dat", "real.dat"}));
}

// Ids no account of the test's own holds; root may give a file to them all the same.
constexpr uid_t kOtherUser = 4242;
constexpr gid_t kOtherGroup = 4343;
constexpr gid_t kThirdGroup = 4444;

TEST_F(ConstantsFileTest, ReplacementKeepsOwnerGroupAndModeAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give the file another owner";
  write("const.dat", "old\r\n");
  if (chown(path("const.dat").c_str(), kOtherUser, kOtherGroup) != 0)
    GTEST_SKIP() << "root here cannot give a file another owner: " << std::strerror(errno);
  // The set-id bits too, which a change of owner made after the mode would clear.
  ASSERT_EQ(chmod(path("const.dat").c_str(), 06750), 0);
  replaceFile(3, FileName("const.dat"), "new\r\n");
  EXPECT_EQ(read("const.dat"), "new\r\n");
  struct stat st;
  ASSERT_EQ(stat(path("const.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherGroup);
  EXPECT_EQ(st.st_mode & 07777, 06750u);
}

// A user who may not give the new file the old one's owner still gives it the old one's group
// when a member of that group, and the replacement goes on. As root the test makes itself such a
// user in a child; another user needs a group of its own besides its first one.
TEST_F(ConstantsFileTest, ReplacementByAnotherUserKeepsTheGroupItIsAMemberOf) {
  write("const.dat", "old\r\n");
  if (geteuid() != 0) {
    std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
    groups.resize(static_cast<size_t>(std::max(getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    const auto other = std::find_if(groups.begin(), groups.end(), [](gid_t g) { return g != getegid(); });
    if (other == groups.end()) GTEST_SKIP() << "this user belongs to no group but its first one";
    ASSERT_EQ(chown(path("const.dat").c_str(), static_cast<uid_t>(-1), *other), 0);
    replaceFile(3, FileName("const.dat"), "new\r\n");
    struct stat st;
    ASSERT_EQ(stat(path("const.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_gid, *other);
    EXPECT_EQ(read("const.dat"), "new\r\n");
    return;
  }
  // Root's file, writable by a group the child's user is a member of but not its first group.
  if (chown(path("const.dat").c_str(), 0, kOtherGroup) != 0)
    GTEST_SKIP() << "root here cannot give a file another group: " << std::strerror(errno);
  ASSERT_EQ(chmod(path("const.dat").c_str(), 0664), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  constexpr int kCannotChangeUser = 90, kCannotReachDirectory = 91;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const gid_t member[] = {kOtherGroup};
    if (setgroups(1, member) != 0 || setgid(kThirdGroup) != 0 || setuid(kOtherUser) != 0) _exit(kCannotChangeUser);
    if (access(dir_.c_str(), W_OK | X_OK) != 0) _exit(kCannotReachDirectory);
    replaceFile(3, FileName("const.dat"), "new\r\n");
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  if (WEXITSTATUS(status) == kCannotChangeUser) GTEST_SKIP() << "root here cannot become another user";
  if (WEXITSTATUS(status) == kCannotReachDirectory)
    GTEST_SKIP() << "another user cannot reach the test directory " << dir_;
  ASSERT_EQ(WEXITSTATUS(status), 0);
  struct stat st;
  ASSERT_EQ(stat(path("const.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherGroup);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(read("const.dat"), "new\r\n");
}

TEST_F(ConstantsFileTest, ReplacementReachesTheFileNamedInAnotherCase) {
  write("CONST.DAT", "old\r\n");
  replaceFile(3, FileName("const.dat"), "new\r\n");
  EXPECT_EQ(entries(), (std::vector<std::string>{"CONST.DAT"}));
  EXPECT_EQ(read("CONST.DAT"), "new\r\n");
}

TEST_F(ConstantsFileTest, AFailedWriteLeavesTheOldFileAndNoNewOne) {
  write("const.dat", kFile);
  const std::string big(100000, 'x');
  EXPECT_EXIT(
      {
        struct rlimit rl;
        rl.rlim_cur = rl.rlim_max = 1000;
        setrlimit(RLIMIT_FSIZE, &rl);
        replaceFile(3, FileName("const.dat"), big);
      },
      ::testing::ExitedWithCode(38), "recio: severe \\(38\\): error during write, unit 3, file " + path("const.dat"));
  EXPECT_EQ(read("const.dat"), kFile);
  EXPECT_EQ(entries(), (std::vector<std::string>{"const.dat"}));
}

TEST_F(ConstantsFileTest, ARecordTooLongToWriteEndsTheRunBeforeAnythingIsWritten) {
  write("const.dat", kFile);
  std::string record = "<";
  for (int i = 0; i < 95; ++i) record += "AB(x)";
  record += ">";
  store.append(parse("<A(1)>"));
  store.append(parse(record));
  values = {1.0, 2.0};
  EXPECT_EXIT(writeConstantsFile(3, FileName("const.dat"), store, values, 2, '\'', EndMarker("++++")),
              ::testing::ExitedWithCode(161), "array bounds exceeded");
  EXPECT_EQ(read("const.dat"), kFile);
  EXPECT_EQ(entries(), (std::vector<std::string>{"const.dat"}));
}

// A write the file-size limit refuses comes before the record too long for its field, which is
// still the failure reported: every line is built whatever became of the writes before it.
TEST_F(ConstantsFileTest, ARecordTooLongIsReportedBeforeAFailedWrite) {
  write("const.dat", kFile);
  std::string record = "<";
  for (int i = 0; i < 95; ++i) record += "AB(x)";
  RecordStore many(30000, 100000, 1000000);
  for (int k = 0; k < 20000; ++k) {
    many.append(parse("<NAME(constant" + std::to_string(k) + ")>"));
    values.push_back(k);
  }
  many.append(parse(record + ">"));
  values.push_back(1.0);
  EXPECT_EXIT(
      {
        struct rlimit rl;
        rl.rlim_cur = rl.rlim_max = 1000;
        setrlimit(RLIMIT_FSIZE, &rl);
        writeConstantsFile(3, FileName("const.dat"), many, values, many.size(), '\'', EndMarker("++++"));
      },
      ::testing::ExitedWithCode(161), "array bounds exceeded");
  EXPECT_EQ(read("const.dat"), kFile);
  EXPECT_EQ(entries(), (std::vector<std::string>{"const.dat"}));
}

// The rewritten file equals the one the record layer writes line by line: each constant's
// value line through the "(E22.15,1X,A)" layout with the slots' join of its record, then the
// terminator. Random records and values of every kind: ordinary, tiny, huge, subnormal, zero
// of either sign, the largest double, values halfway between two roundings; over several
// pieces.
TEST_F(ConstantsFileTest, TheRewriteEqualsTheFileWrittenLineByLine) {
  std::mt19937_64 rng(2026);
  RecordStore large(30000, 300000, 3000000);
  const double special[] = {0.0, -0.0, DBL_MAX, -DBL_MAX, DBL_MIN, 5e-324, -5e-324, 123456789012345.5,
                            0.1, 1e15, 999999999999999.9, 1e-17, 9.999999999999999e-18, 1e300, 1e-300};
  for (int k = 0; k < 20000; ++k) {
    std::string record = "<";
    const int attributes = 1 + static_cast<int>(rng() % 6);
    for (int a = 0; a < attributes; ++a) {
      if (a > 0) record += ",";
      record += std::string(1, "NBKTZ%"[rng() % 6]) + std::to_string(rng() % 1000) + "(";
      if (rng() % 7 != 0) record += "v" + std::to_string(rng() % 100000);
      record += ")";
    }
    large.append(parse(record + ">"));
    double v;
    switch (k % 4) {
      case 0:
        v = special[rng() % (sizeof special / sizeof special[0])];
        break;
      case 1: {
        uint64_t bits = rng();
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) v = 1.5;
        break;
      }
      default:
        v = std::ldexp(static_cast<double>(rng() >> 11), -53) * std::pow(10.0, static_cast<int>(rng() % 30) - 15);
    }
    values.push_back(v);
  }
  const int32_t count = large.size();
  writeConstantsFile(3, FileName("const.dat"), large, values, count, '"', EndMarker("+ +"));
  recio::open(4, "plain.dat");
  PackedList record;
  for (int32_t k = 1; k <= count; ++k) {
    large.fetch(k, record);
    writeValueLine(4, values[static_cast<size_t>(k - 1)], '"', joinedThroughSlots(record));
  }
  writeConstantsTerminator(4, '"', EndMarker("+ +"));
  recio::close(4);
  const std::string rewritten = read("const.dat");
  EXPECT_GT(rewritten.size(), 600000u);
  EXPECT_TRUE(rewritten == read("plain.dat"));
  EXPECT_EQ(rewritten, constantsFileText(large, values, count, '"', EndMarker("+ +")));
}

// Constants enough for a new file of several hundred kilobytes, so that its writing is spread
// over more than one piece.
class LargeConstantsFileTest : public ConstantsFileTest {
 protected:
  static constexpr int kConstants = 9000;
  RecordStore large{kConstants + 10, 10 * kConstants, 100 * kConstants};

  void fill() {
    for (int k = 1; k <= kConstants; ++k) {
      large.append(parse("<NAME(constant" + std::to_string(k) + "),BLOCK(" + std::to_string(k % 97) + ")>"));
      values.push_back(k);
    }
  }
  // The value line the rewrite gives constant k (the value k, in E22.15 form).
  static std::string line(int k) {
    const std::string digits = std::to_string(k);
    char buf[64];
    std::snprintf(buf, sizeof buf, " 0.%s%sE+%02zu", digits.c_str(), std::string(15 - digits.size(), '0').c_str(),
                  digits.size());
    return std::string(buf) + " '<NAME(constant" + digits + "),BLOCK(" + std::to_string(k % 97) + ")>'";
  }
};

TEST_F(LargeConstantsFileTest, ALargeFileIsWrittenWhole) {
  write("const.dat", kFile);
  fill();
  writeConstantsFile(3, FileName("const.dat"), large, values, kConstants, '\'', EndMarker("++++"));
  std::vector<std::string> lines;
  for (int k = 1; k <= kConstants; ++k) lines.push_back(line(k));
  lines.push_back("  0.0   '<I(++++)>' CONSTANTS");
  const std::string written = read("const.dat");
  EXPECT_GT(written.size(), 400000u);
  EXPECT_EQ(written, crlf(lines));
  EXPECT_EQ(written, constantsFileText(large, values, kConstants, '\'', EndMarker("++++")));
  EXPECT_EQ(entries(), (std::vector<std::string>{"const.dat"}));
}

TEST_F(LargeConstantsFileTest, ARecordTooLongAfterPartOfTheFileIsWrittenLeavesTheOldFileAndNoNewOne) {
  write("const.dat", kFile);
  fill();
  std::string record = "<";
  for (int i = 0; i < 95; ++i) record += "AB(x)";
  large.append(parse(record + ">"));
  values.push_back(1.0);
  EXPECT_EXIT(writeConstantsFile(3, FileName("const.dat"), large, values, kConstants + 1, '\'', EndMarker("++++")),
              ::testing::ExitedWithCode(161), "array bounds exceeded");
  EXPECT_EQ(read("const.dat"), kFile);
  EXPECT_EQ(entries(), (std::vector<std::string>{"const.dat"}));
}

TEST_F(LargeConstantsFileTest, AWriteRefusedPartWayLeavesTheOldFileAndNoNewOne) {
  write("const.dat", kFile);
  fill();
  EXPECT_EXIT(
      {
        struct rlimit rl;
        rl.rlim_cur = rl.rlim_max = 300000;
        setrlimit(RLIMIT_FSIZE, &rl);
        writeConstantsFile(3, FileName("const.dat"), large, values, kConstants, '\'', EndMarker("++++"));
      },
      ::testing::ExitedWithCode(38), "recio: severe \\(38\\): error during write, unit 3, file " + path("const.dat"));
  EXPECT_EQ(read("const.dat"), kFile);
  EXPECT_EQ(entries(), (std::vector<std::string>{"const.dat"}));
}

TEST_F(ConstantsFileTest, WritesANewFileWhereNoneWas) {
  store.append(parse("<A(1)>"));
  values = {1e100};
  writeConstantsFile(3, FileName("fresh.dat"), store, values, 1, '\'', EndMarker("++++"));
  EXPECT_EQ(read("fresh.dat"), crlf({" 0.100000000000000+101 '<A(1)>'", "  0.0   '<I(++++)>' CONSTANTS"}));
}

}  // namespace
}  // namespace attrlist
