/*
 * Pins the exact text of the result files and how they are written into a scratch directory. It
 * covers the full answer layout for a fixed configuration, the number formatting of parameter and
 * value lines, the replacement of an older, longer file, and the per-file reports when one file or
 * all of them cannot be written.
 */
#include "result_files.h"

#include <sys/stat.h>

#include <sstream>

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace gafit {
namespace {

// Only the seed, the sizes and the two names are set; the other fields keep their defaults, which
// kBlock shows as 1000 iterations, population 30, mutation 0.1 and crossover 0.6.
GaulConfiguration namedConfiguration() {
  GaulConfiguration c;
  c.randomSeed = 99;
  c.chromosomeCount = 1;
  c.chromosomeLength = 2;
  c.parameterNames = {"'<I(K1)>'", "k2"};
  return c;
}

// The configuration block that config.print writes for namedConfiguration; runs of tabs line up
// the labels.
const char kBlock[] =
    "====Configuration====\n"
    "Number of chromosomes\t=\t1\n"
    "Length of chromosome\t=\t2\n"
    "Seed\t\t\t=\t99\n"
    "Max iterations\t\t=\t1000\n"
    "Population size\t\t=\t30\n"
    "Mutation probability\t=\t0.1\n"
    "Crossover probability\t=\t0.6\n"
    "Scheme type is\t\t\t0\n"
    "Elitism type is\t\t\t1\n"
    "=====================\n";

TEST(ResultFiles, AnswerHoldsSettingsBlockAndAnswer) {
  GaulConfiguration c = namedConfiguration();
  // 1234567.891 shows the stream's default six significant digits: it prints as 1.23457e+06.
  BestCandidate best{0.25, {1.5, 1234567.891}};
  std::ostringstream out;
  writeAnswer(out, c, best);
  EXPECT_EQ(out.str(), std::string("The inverse problem was calculated with the following settings:\n"
                                   "\n") +
                           kBlock +
                           "\n"
                           "\n"
                           "===========================\n"
                           "The following value was found:\t0.25\twith the parameters\n"
                           "1.5\t'<I(K1)>'\n"
                           "1.23457e+06\tk2\n"
                           "---------------------------\n");
}

// 0.1234567 is cut to 0.123457, 1e21 prints as 1e+21, and with no names each line ends with a bare
// tab.
TEST(ResultFiles, ParametersAndValueLines) {
  const struct Case {
    double value;
    std::vector<double> parameters;
    std::vector<std::string> names;
    const char* paramsText;
    const char* valueText;
  } cases[] = {
      {0.25, {1.5, -2}, {"a", "b"}, "1.5\ta\n-2\tb\n", "0.25\n"},
      {1e21, {0.1234567}, {"x"}, "0.123457\tx\n", "1e+21\n"},
      {0.0, {3, 4}, {}, "3\t\n4\t\n", "0\n"},  // Parameters without names.
  };
  for (const Case& c : cases) {
    BestCandidate best;
    best.value = c.value;
    best.parameters = c.parameters;
    std::ostringstream params, value;
    writeParametersFound(params, c.names, best);
    writeValue(value, best);
    EXPECT_EQ(params.str(), c.paramsText);
    EXPECT_EQ(value.str(), c.valueText);
  }
}

TEST(ResultFiles, WritesTheThreeFilesReplacingOldContent) {
  ScratchDir dir;
  // The old file holds 100 bytes, longer than the new "0.5\n", so an exact match proves the file
  // was truncated and not written over in place.
  dir.write("value.inv", std::string(100, 'o'));
  GaulConfiguration c = namedConfiguration();
  BestCandidate best{0.5, {1, 2}};
  std::ostringstream diagnostics;
  EXPECT_TRUE(writeResultFiles(dir.path(), c, best, diagnostics));
  EXPECT_EQ(diagnostics.str(), "");
  std::ostringstream answer;
  // The answer is compared with writeAnswer's own output because its layout is pinned in the first
  // test.
  writeAnswer(answer, c, best);
  EXPECT_EQ(dir.read("answer.inv"), answer.str());
  EXPECT_EQ(dir.read("paramsFound.inv"), "1\t'<I(K1)>'\n2\tk2\n");
  EXPECT_EQ(dir.read("value.inv"), "0.5\n");
}

TEST(ResultFiles, AFileThatCannotBeWrittenIsReportedAndTheOthersAreStillWritten) {
  ScratchDir dir;
  // A directory standing at the file's path makes only that one write fail, with EISDIR.
  ASSERT_EQ(mkdir(dir.file("paramsFound.inv").c_str(), 0755), 0);  // In the way of the file.
  GaulConfiguration c = namedConfiguration();
  std::ostringstream diagnostics;
  EXPECT_FALSE(writeResultFiles(dir.path(), c, BestCandidate{0.5, {1, 2}}, diagnostics));
  EXPECT_EQ(diagnostics.str(), "gafit: cannot write 'paramsFound.inv': Is a directory\n");
  // answer.inv comes before the failing file and value.inv after it, so both checks show the loop
  // went on.
  EXPECT_NE(dir.read("answer.inv"), "");
  EXPECT_EQ(dir.read("value.inv"), "0.5\n");
}

TEST(ResultFiles, NoneWritable) {
  ScratchDir dir;
  GaulConfiguration c = namedConfiguration();
  std::ostringstream diagnostics;
  // The target directory does not exist, so each of the three writes fails with ENOENT, and they
  // are reported in order.
  EXPECT_FALSE(writeResultFiles(dir.file("missing"), c, BestCandidate{0.5, {1, 2}}, diagnostics));
  EXPECT_EQ(diagnostics.str(),
            "gafit: cannot write 'answer.inv': No such file or directory\n"
            "gafit: cannot write 'paramsFound.inv': No such file or directory\n"
            "gafit: cannot write 'value.inv': No such file or directory\n");
}

}  // namespace
}  // namespace gafit
