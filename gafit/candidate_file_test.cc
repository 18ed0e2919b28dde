/*
 * Checks the exact text writeCandidate produces for given genes and names, that writeCandidateFile
 * replaces an existing file's contents, that it returns the error number of a failed open or
 * write, and that a named pipe gets the text. Each file test works in its own ScratchDir.
 */
#include "candidate_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace gafit {
namespace {

TEST(CandidateFile, ValuesInSixDigitFormThenTheTerminator) {
  const struct Case {
    std::vector<double> genes;
    std::vector<std::string> names;
    std::string text;
  } cases[] = {
      {{0.5, 1234567.891}, {"a", "b"}, "0.5\ta\n1.23457e+06\tb\n0.0\t'<i(++++)>'\n"},
      {{-0.000012345678, 100000, 1e-5}, {"'<I(K1)>'", "k2", "k3"},
       "-1.23457e-05\t'<I(K1)>'\n100000\tk2\n1e-05\tk3\n0.0\t'<i(++++)>'\n"},
      {{0.0, -2.0}, {}, "0\t\n-2\t\n0.0\t'<i(++++)>'\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    writeCandidate(out, c.genes.data(), int(c.genes.size()), c.names);
    EXPECT_EQ(out.str(), c.text);
  }
}

TEST(CandidateFile, RewritesTheFileFromItsStart) {
  ScratchDir dir;
  // The 500-byte file is longer than the new text, so any leftover 'z' would show it was not cut.
  const std::string path = dir.write("cand.txt", std::string(500, 'z'));
  const double genes[] = {3.25};
  ASSERT_EQ(writeCandidateFile(path, genes, 1, {"x"}), 0);
  EXPECT_EQ(dir.read("cand.txt"), "3.25\tx\n0.0\t'<i(++++)>'\n");
}

TEST(CandidateFile, UnwritableFileIsReportedWithItsCause) {
  ScratchDir dir;
  const double genes[] = {1.0};
  EXPECT_EQ(writeCandidateFile(dir.file("no/such/dir/cand.txt"), genes, 1, {"x"}), ENOENT);
  EXPECT_EQ(writeCandidateFile(dir.path(), genes, 1, {"x"}), EISDIR);  // A directory.
  struct stat full;
  // Runs only where /dev/full exists; it opens fine, and only the write fails.
  if (stat("/dev/full", &full) == 0 && S_ISCHR(full.st_mode)) {
    EXPECT_EQ(writeCandidateFile("/dev/full", genes, 1, {"x"}), ENOSPC);  // Fails on write.
  }
}

// A named pipe is written to its reader, and has no length to cut.
TEST(CandidateFile, APipeIsWrittenToItsReader) {
  ScratchDir dir;
  const std::string path = dir.file("cand.fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Held for reading and writing here, the open for writing finds a reader and does not wait.
  const int held = open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  const double genes[] = {2.5};
  EXPECT_EQ(writeCandidateFile(path, genes, 1, {"x"}), 0);
  // Zeroed, and read gets one byte less than the buffer, so EXPECT_STREQ sees a terminated string.
  char got[64] = {};
  EXPECT_EQ(read(held, got, sizeof got - 1), ssize_t(std::string("2.5\tx\n0.0\t'<i(++++)>'\n").size()));
  EXPECT_STREQ(got, "2.5\tx\n0.0\t'<i(++++)>'\n");
  close(held);
}

}  // namespace
}  // namespace gafit
