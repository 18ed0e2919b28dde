// Helpers for the attribute-list tests: records written in text form turned into packed and
// unpacked lists, name lists as fields, file lines as the programs end them, run tables reset
// per test (in a fresh working directory where files are involved), and stops observed through
// death tests (the console copied to standard error so that the message can be matched).
#ifndef TESTING_ATTR_TEST_UTIL_H_
#define TESTING_ATTR_TEST_UTIL_H_

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attrlist.h"
#include "recio_test_util.h"

namespace attrlist {
namespace testing_util {

/// Parses `record` from its first "<" as the programs do.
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

/// The join of `record`'s unpacked slots ("<A(x),B(y)>"), the plain form of its normalised text.
inline std::string joinedThroughSlots(const PackedList& record) {
  auto list = std::make_unique<UnpackedList>();
  RZLJA1(record, *list);
  Field text;
  int32_t k = 0;
  SVRIMP(*list, text, k);
  return std::string(text.view().substr(0, static_cast<size_t>(k)));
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

using recio::testing_util::readFile;

/// Joins lines with the CR LF ending every record the programs write.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

/// Each test starts with empty run tables.
class AttrTest : public ::testing::Test {
 protected:
  void SetUp() override { resetRunTables(); }
  void TearDown() override { resetRunTables(); }
};

/// As AttrTest, in a fresh temporary working directory with no unit connected (the programs
/// open their control files by fixed names there, and a stop may leave files behind).
class AttrDirTest : public recio::testing_util::TempDirTest {
 protected:
  void SetUp() override {
    recio::testing_util::TempDirTest::SetUp();
    resetRunTables();
  }
  void TearDown() override {
    resetRunTables();
    recio::testing_util::TempDirTest::TearDown();
  }
  /// Writes `content` to the file `name` of the test directory (created or replaced).
  void write(std::string_view name, std::string_view content) const {
    recio::testing_util::writeFile(path(name), content);
  }
  /// The whole content of the file `name` of the test directory.
  std::string read(std::string_view name) const { return readFile(path(name)); }
  /// True when the test directory has an entry `name` (a dangling link counts).
  bool exists(std::string_view name) const {
    struct stat st;
    return lstat(path(name).c_str(), &st) == 0;
  }
  /// Names of every entry of the test directory, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
      }
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace testing_util
}  // namespace attrlist

#endif  // TESTING_ATTR_TEST_UTIL_H_
