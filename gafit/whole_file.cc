#include "whole_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gafit {
namespace {

// 0, or the error of the first write that failed.
int writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += size_t(n);
  }
  return 0;
}

// A regular file keeps no bytes of its earlier, longer content; a pipe or device has no length.
int cutToLength(int fd, size_t length) {
  struct stat info;
  if (fstat(fd, &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return 0;
  return ftruncate(fd, off_t(length)) == 0 ? 0 : errno;
}

}  // namespace

int writeWholeFile(const std::string& path, const std::string& content) {
  // The file is overwritten from its start and then cut to the new length, rather than emptied
  // first: on ext4 a file emptied and written again is flushed to disk at its close, which costs
  // milliseconds per evaluation. The result is the same file holding exactly the new text.
  int fd;
  do {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  int error = writeAll(fd, content);
  if (error == 0) error = cutToLength(fd, content.size());
  if (close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

}  // namespace gafit
