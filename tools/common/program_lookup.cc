/*
 * Answers questions about files by name through stat(), following links, and finds the file to
 * start for a program name. locateProgram and programExists share one walk along PATH,
 * firstAlongPath, and differ only in the predicate each gives it. locateProgram asks for an
 * executable regular file and programExists for anything that exists. Both give up at once on a
 * name holding a NUL byte, before any system call sees it.
 */
#include "program_lookup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace tools {

bool isRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isNonRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

bool isPipe(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

namespace {

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The first of "<directory>/name" along PATH for which `wanted` holds; "" when none does.
template <typename Predicate>
std::string firstAlongPath(const std::string& name, Predicate wanted) {
  // An unset PATH falls back to "/bin:/usr/bin". A PATH that is set but empty is one empty entry,
  // searched as the working directory.
  const char* variable = std::getenv("PATH");
  const std::string path = variable ? variable : "/bin:/usr/bin";
  for (size_t from = 0;;) {
    const size_t end = path.find(':', from);
    // For "a::c" the entries are "a", "" and "c". The last entry runs to the end of the string,
    // because substr with npos takes the rest.
    std::string directory = path.substr(from, end == std::string::npos ? end : end - from);
    const std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
    if (wanted(candidate)) return candidate;
    if (end == std::string::npos) return "";
    from = end + 1;
  }
}

}  // namespace

bool holdsNul(const std::string& name) { return name.find('\0') != std::string::npos; }

std::string locateProgram(const std::string& name) {
  if (holdsNul(name)) return "";
  if (name.empty() || name.find('/') != std::string::npos) return name;
  // A regular file in the working directory is taken ahead of PATH without checking its run bit.
  if (isRegularFile(name)) return "./" + name;
  return firstAlongPath(name, [](const std::string& candidate) {
    return isRegularFile(candidate) && access(candidate.c_str(), X_OK) == 0;
  });
}

bool programExists(const std::string& name) {
  if (name.empty() || holdsNul(name)) return false;
  if (exists(name)) return true;
  // A name with a slash that is not found as it stands is never looked for along PATH.
  return name.find('/') == std::string::npos && !firstAlongPath(name, exists).empty();
}

}  // namespace tools
