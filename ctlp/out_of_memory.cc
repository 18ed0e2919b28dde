#include "out_of_memory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace ctlp {

namespace {

// The report line, composed while memory is still given. It begins with a line end: the console
// may stand in the middle of a line (an evaluation block is printed point by point).
char g_line[512];
std::size_t g_line_length = 0;

void WriteLineAndExit() {
  std::fflush(stdout);
  for (std::size_t done = 0; done < g_line_length;) {
    ssize_t put = ::write(STDOUT_FILENO, g_line + done, g_line_length - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  std::_Exit(kOutOfMemoryStatus);
}

}  // namespace

OutOfMemoryReport::OutOfMemoryReport() {
  int length = std::snprintf(g_line, sizeof g_line,
                             "\nError Not enough memory for the run GetLastError = %d in file: %s "
                             "at line: %d\n",
                             ENOMEM, __FILE__, __LINE__);
  g_line_length = length > 0 ? static_cast<std::size_t>(length) : 0;
  if (g_line_length >= sizeof g_line) g_line_length = sizeof g_line - 1;
  previous_ = std::set_new_handler(&WriteLineAndExit);
}

OutOfMemoryReport::~OutOfMemoryReport() { std::set_new_handler(previous_); }

}  // namespace ctlp
