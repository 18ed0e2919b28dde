#include "candidate_file.h"

#include <sys/stat.h>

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
  const std::string path = dir.write("cand.txt", std::string(500, 'z'));
  const double genes[] = {3.25};
  ASSERT_TRUE(writeCandidateFile(path, genes, 1, {"x"}));
  EXPECT_EQ(dir.read("cand.txt"), "3.25\tx\n0.0\t'<i(++++)>'\n");
}

TEST(CandidateFile, UnwritableFileIsReported) {
  ScratchDir dir;
  const double genes[] = {1.0};
  EXPECT_FALSE(writeCandidateFile(dir.file("no/such/dir/cand.txt"), genes, 1, {"x"}));
  EXPECT_FALSE(writeCandidateFile(dir.path(), genes, 1, {"x"}));  // A directory.
  struct stat full;
  if (stat("/dev/full", &full) == 0 && S_ISCHR(full.st_mode)) {
    EXPECT_FALSE(writeCandidateFile("/dev/full", genes, 1, {"x"}));  // Fails on write.
  }
}

}  // namespace
}  // namespace gafit
