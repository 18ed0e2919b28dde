// Test support: a fresh temporary directory (named by its canonical path), removed with everything
// in it at the end of a test.
#ifndef GAFIT_SCRATCH_DIR_H_
#define GAFIT_SCRATCH_DIR_H_

#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

#include "temp_dir.h"

namespace gafit {

class ScratchDir {
 public:
  ScratchDir() : path_(tools::testing::makeTempDir("gafit-test-")) {}
  ~ScratchDir() { tools::testing::removeTree(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  /// The directory's absolute path.
  const std::string& path() const { return path_; }
  /// The absolute path of `name` inside the directory.
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  /// Writes `text` to `name` inside the directory; returns its path.
  std::string write(const std::string& name, const std::string& text, bool executable = false) const {
    std::string p = file(name);
    std::ofstream(p, std::ios::binary) << text;
    if (executable) chmod(p.c_str(), 0755);
    return p;
  }
  /// The whole content of `name` inside the directory ("" when it does not exist).
  std::string read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  /// True when `name` exists inside the directory.
  bool exists(const std::string& name) const {
    struct stat info;
    return stat(file(name).c_str(), &info) == 0;
  }

 private:
  std::string path_;
};

}  // namespace gafit

#endif  // GAFIT_SCRATCH_DIR_H_
