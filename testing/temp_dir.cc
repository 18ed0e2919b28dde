#include "temp_dir.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tools::testing {
namespace {

// `base` + "/" + `prefix` + "XXXXXX", as mkdtemp and mkstemp want it, writable.
std::vector<char> templateIn(const std::string& base, const std::string& prefix) {
  const std::string text = base + "/" + prefix + "XXXXXX";
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  return buffer;
}

// The canonical form of the existing `path`.
std::string canonical(const char* path) {
  char resolved[PATH_MAX];
  if (realpath(path, resolved) == nullptr) {
    throw std::runtime_error(std::string("cannot resolve scratch path ") + path + ": " + std::strerror(errno));
  }
  return resolved;
}

// The build tree's directory for scratch directories, made on first use.
std::string noexecFallback() {
  const std::string dir = TOOLCHAIN_TEST_SCRATCH_FALLBACK;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    throw std::runtime_error("cannot make the scratch directory " + dir + ": " + std::strerror(errno));
  }
  return dir;
}

}  // namespace

std::string tempDirBase() {
  const char* given = std::getenv("TMPDIR");
  const std::string base = given != nullptr && *given != '\0' ? given : "/tmp";
  // The scratch directories hold the scripts and program copies the tests run. A file system
  // mounted without the right to run programs (noexec, a common hardening of /tmp) cannot hold
  // them: the tests then work in a directory of the build tree, where the programs already run.
  struct statvfs fs;
  if (statvfs(base.c_str(), &fs) == 0 && (fs.f_flag & ST_NOEXEC) != 0) return noexecFallback();
  return base;
}

std::string makeTempDir(const std::string& prefix) {
  std::vector<char> name = templateIn(tempDirBase(), prefix);
  if (mkdtemp(name.data()) == nullptr) {
    throw std::runtime_error("cannot make a scratch directory in " + tempDirBase() + ": " + std::strerror(errno));
  }
  try {
    return canonical(name.data());
  } catch (...) {
    rmdir(name.data());
    throw;
  }
}

int makeTempFile(const std::string& prefix, std::string& path) {
  std::vector<char> name = templateIn(tempDirBase(), prefix);
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    throw std::runtime_error("cannot make a scratch file in " + tempDirBase() + ": " + std::strerror(errno));
  }
  try {
    path = canonical(name.data());
  } catch (...) {
    unlink(name.data());
    close(fd);
    throw;
  }
  return fd;
}

bool removeTree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0;
  if ((st.st_mode & S_IRWXU) != S_IRWXU) chmod(path.c_str(), st.st_mode | S_IRWXU);
  bool removed = true;
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") removed = removeTree(path + "/" + name) && removed;
    }
    closedir(d);
  }
  return rmdir(path.c_str()) == 0 && removed;
}

}  // namespace tools::testing
