// Test helpers for the record-I/O layer and the libraries above it: a temporary working
// directory per test, and reading back or preparing whole files byte for byte.
#ifndef TESTING_RECIO_TEST_UTIL_H_
#define TESTING_RECIO_TEST_UTIL_H_

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "recio.h"
#include "temp_dir.h"

namespace recio {
namespace testing_util {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool fileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

/// Runs each test in a fresh temporary directory with no unit connected.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    oldDir_ = buf;
    dir_ = tools::testing::makeTempDir("recio-test-");
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    recio::closeAll();
  }
  void TearDown() override {
    recio::closeAll();
    ASSERT_EQ(chdir(oldDir_.c_str()), 0);
    ASSERT_TRUE(tools::testing::removeTree(dir_)) << dir_;
  }
  /// The full path of `name` inside the test directory.
  std::string path(std::string_view name) const { return dir_ + "/" + std::string(name); }

  std::string dir_;
  std::string oldDir_;
};

/// As TempDirTest, with unit 10 connected to a file "in.txt" of prepared content.
class UnitTenInputTest : public TempDirTest {
 protected:
  /// Connects unit 10 to a new file holding `content`.
  void input(const std::string& content) {
    recio::close(10);
    writeFile("in.txt", content);
    recio::open(10, "in.txt");
  }
  /// A regular expression for the whole diagnostic `n` about unit 10.
  std::string diagnostic(int n) {
    return "^recio: severe \\(" + std::to_string(n) + "\\): [-a-zA-Z/ ]+, unit 10, file " + dir_ +
           "/in\\.txt\n$";
  }
};

/// An integer text read into an item of `bytes` bytes (4 or 2): whether it fits, and the value
/// it gives when it does. Numbers past the item, however many digits they have, never wrap.
struct IntegerRangeCase {
  int bytes;
  const char* text;
  bool fits;
  int64_t want;
};

inline const std::vector<IntegerRangeCase>& integerRangeCases() {
  static const std::vector<IntegerRangeCase> cases = {
      {4, "2147483647", true, 2147483647},
      {4, "-2147483648", true, -2147483648LL},
      {4, "2147483648", false, 0},
      {4, "-2147483649", false, 0},
      {4, "00000000000000000000000042", true, 42},
      {4, "18446744073709551658", false, 0},   // 2^64 + 42
      {4, "18446744073709551620", false, 0},   // 2^64 + 4
      {4, "-18446744073709551615", false, 0},  // -(2^64 - 1)
      {4, "36893488147419103232", false, 0},   // 2^65
      {4, "9223372036854775807", false, 0},
      {4, "9223372036854775808", false, 0},
      {4, "-9223372036854775809", false, 0},
      {4, "123456789012345678901234567890", false, 0},
      {2, "32767", true, 32767},
      {2, "-32768", true, -32768},
      {2, "32768", false, 0},
      {2, "-32769", false, 0},
      {2, "-00000000000000000000000007", true, -7},
      {2, "18446744073709551658", false, 0},   // 2^64 + 42
      {2, "18446744073709518848", false, 0},   // 2^64 - 32768
      {2, "4294967297", false, 0},             // 2^32 + 1
  };
  return cases;
}

}  // namespace testing_util
}  // namespace recio

#endif  // TESTING_RECIO_TEST_UTIL_H_
