// Helpers for the attribute-list tests: records written in text form turned into packed and
// unpacked lists, name lists as fields, run tables reset per test, and stops observed through
// death tests (the console copied to standard error so that the message can be matched).
#ifndef ATTRLIST_ATTR_TEST_UTIL_H_
#define ATTRLIST_ATTR_TEST_UTIL_H_

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "attrlist.h"

namespace attrlist {
namespace testing_util {

/// Parses `record` (from its first "<") as the programs do.
inline PackedList parse(std::string_view record) {
  Field line(record);
  PackedList out;
  int32_t j = 0;
  ISCHBU(j, line, '<');
  POLNIM(j, line, out);
  return out;
}

/// The unpacked form of `record`.
inline std::unique_ptr<UnpackedList> unpack(std::string_view record) {
  auto out = std::make_unique<UnpackedList>();
  RZLJA1(parse(record), *out);
  return out;
}

/// The attributes of a packed list as "name=value" texts, for comparisons.
inline std::vector<std::string> attributes(const PackedList& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.na; ++i)
    out.push_back(std::string(list.name(i)) + "=" + std::string(list.value(i)));
  return out;
}

/// The slots of an unpacked list as "name=value" texts.
inline std::vector<std::string> slots(const UnpackedList& list, int32_t count) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < count; ++i)
    out.push_back(std::string(list.name(i)) + "=" + std::string(list.value(i)));
  return out;
}

/// A list of names as fields with their lengths.
struct NameList {
  Fields names;
  Lengths lengths{};
  int32_t count = 0;
};

inline std::unique_ptr<NameList> names(std::initializer_list<std::string_view> items) {
  auto out = std::make_unique<NameList>();
  for (std::string_view item : items) {
    out->names[static_cast<size_t>(out->count)] = item;
    out->lengths[static_cast<size_t>(out->count)] = static_cast<int32_t>(item.size());
    ++out->count;
  }
  return out;
}

/// A regular expression matching exactly `text` (the whole output of a death test).
inline std::string exactly(std::string_view text) {
  std::string out = "^";
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out + "$";
}

/// Sends the console to standard error, where a death test can match it.
inline void consoleToStandardError() { dup2(2, 1); }

/// The capacity diagnostic line.
constexpr std::string_view kCapacityLine =
    "recio: severe (161): Program Exception - array bounds exceeded";

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Each test starts with empty run tables.
class AttrTest : public ::testing::Test {
 protected:
  void SetUp() override { resetRunTables(); }
  void TearDown() override { resetRunTables(); }
};

/// As AttrTest, in a fresh temporary working directory (for files a stop leaves behind).
class AttrDirTest : public AttrTest {
 protected:
  void SetUp() override {
    AttrTest::SetUp();
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    oldDir_ = buf;
    std::string pattern = ::testing::TempDir() + "attrlist-test-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    dir_ = pattern;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(oldDir_.c_str()), 0);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    AttrTest::TearDown();
  }
  std::string dir_;
  std::string oldDir_;
};

}  // namespace testing_util
}  // namespace attrlist

#endif  // ATTRLIST_ATTR_TEST_UTIL_H_
