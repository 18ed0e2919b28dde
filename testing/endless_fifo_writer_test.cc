#include "endless_fifo_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "program_run.h"

namespace tools::testing {
namespace {

// Reads exactly `count` bytes from `fd` (fewer only at the pipe's end).
std::string readBytes(int fd, size_t count) {
  std::string got;
  char buffer[4096];
  while (got.size() < count) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - got.size()));
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// The writer gives its prefix, then its filler again and again, far past what a pipe holds; once
// the reader closes the pipe the writer ends by the broken pipe.
TEST(EndlessFifoWriter, WritesItsPrefixThenItsFillerUntilTheReaderCloses) {
  WorkDir dir;
  EndlessFifoWriter writer(dir.pathOf("in"), "first\nsecond\n", "y\n");
  const int fd = open(dir.pathOf("in").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const size_t fillers = 100000;  // 200 KB: more than a pipe's buffer
  const std::string got = readBytes(fd, 13 + 2 * fillers);
  close(fd);
  std::string expected = "first\nsecond\n";
  for (size_t i = 0; i < fillers; ++i) expected += "y\n";
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(writer.endedByBrokenPipe());
}

// A writer no reader ever met waits in its open: it is not taken for one the reader cut off.
TEST(EndlessFifoWriter, AWriterNoReaderMetHasNotEnded) {
  WorkDir dir;
  EndlessFifoWriter writer(dir.pathOf("in"), "first\n");
  EXPECT_FALSE(writer.endedByBrokenPipe());
}

}  // namespace
}  // namespace tools::testing
