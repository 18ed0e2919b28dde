#include "endless_fifo_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace tools::testing {
namespace {

// Writes all of `text` to `fd`; false when a write fails.
bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The writer process: opens the pipe, says so on `opened`, then writes for ever. The broken pipe
// ends it with its signal; a write that fails otherwise ends it with status 125.
[[noreturn]] void writeForEver(const std::string& path, const std::string& prefix,
                               const std::string& filler, int opened) {
  signal(SIGPIPE, SIG_DFL);
  const int fd = open(path.c_str(), O_WRONLY);  // waits for the reader
  if (fd < 0) _exit(126);
  // The word goes before the first byte of the pipe: whoever read from the pipe finds it here.
  const char word = 'o';
  if (::write(opened, &word, 1) != 1) _exit(124);
  close(opened);
  if (!writeAll(fd, prefix)) _exit(125);
  // The filler goes out many at a time: one write per short line would cost the reader's run
  // as much time as its reading.
  std::string block;
  while (block.size() < 16384) block += filler;
  for (;;)
    if (!writeAll(fd, block)) _exit(125);
}

}  // namespace

EndlessFifoWriter::EndlessFifoWriter(const std::string& path, std::string prefix,
                                     std::string filler) {
  if (filler.empty()) throw std::invalid_argument("an endless writer needs a filler");
  if (mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed: " + path);
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    close(channel[0]);
    writeForEver(path, prefix, filler, channel[1]);
  }
  close(channel[1]);
  opened_ = channel[0];
}

bool EndlessFifoWriter::endedByBrokenPipe() {
  if (pid_ <= 0) return false;
  // The word is written before the pipe's first byte, so a reader that read anything leaves it
  // here; without it the writer has met no reader and would wait in its open for ever.
  const int flags = fcntl(opened_, F_GETFL);
  fcntl(opened_, F_SETFL, flags | O_NONBLOCK);
  char word = 0;
  ssize_t n;
  while ((n = ::read(opened_, &word, 1)) < 0 && errno == EINTR) {
  }
  if (n != 1) return false;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  pid_ = -1;  // reaped: the destructor has nothing left to end
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE;
}

EndlessFifoWriter::~EndlessFifoWriter() {
  if (opened_ >= 0) close(opened_);
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace tools::testing
