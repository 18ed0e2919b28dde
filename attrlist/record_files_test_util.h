// Helpers for the record-file, dictionary and constants-file tests: a fresh working directory
// per test (the programs open their control files by fixed names there), files written and read
// byte for byte, and records parsed as the programs parse them.
#ifndef ATTRLIST_RECORD_FILES_TEST_UTIL_H_
#define ATTRLIST_RECORD_FILES_TEST_UTIL_H_

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "parser.h"
#include "recio.h"
#include "run_tables.h"

namespace attrlist {
namespace files_test {

/// Parses `record` from its first "<" as the programs do.
inline PackedList parse(std::string_view record) {
  Field line(record);
  PackedList out;
  int32_t j = 0;
  ISCHBU(j, line, '<');
  POLNIM(j, line, out);
  return out;
}

/// Joins lines with the CR LF ending every record the programs write.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

/// A test that runs in a fresh working directory with empty run tables and no unit connected.
class InWorkDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    home_ = cwd;
    std::string tmpl = "/tmp/recfilesXXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    recio::closeAll();
    resetRunTables();
  }
  void TearDown() override {
    recio::closeAll();
    resetRunTables();
    ASSERT_EQ(chdir(home_.c_str()), 0);
    for (const std::string& n : entries()) unlink((dir_ + "/" + n).c_str());
    rmdir(dir_.c_str());
  }

  std::string path(std::string_view name) const { return dir_ + "/" + std::string(name); }
  void write(std::string_view name, std::string_view content) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  std::string read(std::string_view name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool exists(std::string_view name) const {
    struct stat st;
    return lstat(path(name).c_str(), &st) == 0;
  }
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

  std::string home_;
  std::string dir_;
};

}  // namespace files_test
}  // namespace attrlist

#endif  // ATTRLIST_RECORD_FILES_TEST_UTIL_H_
