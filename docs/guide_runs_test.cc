// Every worked run of the blasm page, run through the built translator: the page cannot show a
// model file that `blasm` does not write.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guide_files.h"
#include "guide_runs.h"
#include "program_run.h"

namespace guide {
namespace {

std::string blasm() { return tools::testing::programPath("blasm", BLASM_BINARY); }

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "\n  " + l;
  return out;
}

TEST(GuideRuns, EveryRunOfTheBlasmPageWritesWhatThePageShows) {
  std::vector<std::string> problems;
  const std::vector<GuideRun> runs = readRuns(fileText(GUIDE_BLASM_FILE), problems);
  EXPECT_TRUE(problems.empty()) << "blasm.md:" << joined(problems);
  // The page shows the products shared between blocks and the same blocks apart.
  EXPECT_GE(runs.size(), 2u);
  for (const GuideRun& run : runs) {
    const std::vector<std::string> differences = checkRun(run, blasm(), BLASM_EXAMPLE_DIR);
    EXPECT_TRUE(differences.empty()) << "blasm.md:" << joined(differences);
  }
}

// The checker must notice a file the program writes otherwise, a file it does not write, a run
// that fails, and blocks it cannot read; otherwise the test above proves nothing.
TEST(GuideRuns, AWrongRunIsReported) {
  const std::string page =
      "```blasm-input blocks.txt\n"
      "'<NAME(alpha),MAP_ADRES(map1.txt)>'\n"
      "'<NAME(++++)>'\n"
      "```\n"
      "```blasm-output runpar.dat right\n"
      " <  100.0000>=TMOD\n <    0.5000>=TPRINT\n <     1>=IDR\n <     2>=IDP\n"
      " <     2>=NPMR\n <     3>=NSR\n <    1.0000>=mezur\n"
      "```\n"
      "```blasm-output runpar.dat wrong\n <     1>=IDR\n```\n"
      "```blasm-output nothing.dat absent\n\n```\n"
      "```blasm-input marker.txt broken\nxx\n```\n"
      "```blasm-output runpar.dat broken\n\n```\n"
      // A block without its gene map file: the run ends with status 1 and this line.
      "```blasm-input blocks.txt refused\n'<NAME(alpha)>'\n'<NAME(++++)>'\n```\n"
      "```blasm-console refused 1\n  atribut \"MAP_ADRES\" otsutstvuet\n```\n"
      "```blasm-input blocks.txt othertext\n'<NAME(alpha)>'\n'<NAME(++++)>'\n```\n"
      "```blasm-console othertext 1\n  atribut \"MOD_ADRES\" otsutstvuet\n```\n"
      "```blasm-input blocks.txt otherstatus\n'<NAME(alpha)>'\n'<NAME(++++)>'\n```\n"
      "```blasm-console otherstatus 0\n  atribut \"MAP_ADRES\" otsutstvuet\n```\n";
  std::vector<std::string> problems;
  const std::vector<GuideRun> runs = readRuns(page, problems);
  EXPECT_TRUE(problems.empty()) << joined(problems);
  ASSERT_EQ(runs.size(), 7u);
  EXPECT_EQ(runs[0].label, "right");
  ASSERT_EQ(runs[0].inputs.size(), 1u);
  EXPECT_EQ(runs[0].inputs[0].line, 1);
  EXPECT_EQ(runs[3].inputs.size(), 2u);  // the shared block list and its own marker file
  EXPECT_EQ(runs[4].status, 1);
  for (size_t i : {0, 4}) {
    const std::vector<std::string> right = checkRun(runs[i], blasm(), BLASM_EXAMPLE_DIR);
    EXPECT_TRUE(right.empty()) << runs[i].label << joined(right);
  }
  for (size_t i : {1, 2, 3, 5, 6})
    EXPECT_FALSE(checkRun(runs[i], blasm(), BLASM_EXAMPLE_DIR).empty()) << "run " << runs[i].label;
}

TEST(GuideRuns, BlocksThatCannotBeReadAreReported) {
  const char* pages[] = {
      "```blasm-output runpar.dat\n\n```\n",        // an output without its run
      "```blasm-input\n\n```\n",                   // no file name
      "```blasm-input a b c\n\n```\n",             // too many words
      "```blasm-input blocks.txt only\n\n```\n",   // a run that states no output
      "```blasm-output runpar.dat r\n <\n",        // unclosed
      "```blasm-console r\n x\n```\n",            // a console without its status
      "```blasm-console r one\n x\n```\n",        // a status that is no number
  };
  for (const char* page : pages) {
    std::vector<std::string> problems;
    readRuns(page, problems);
    EXPECT_FALSE(problems.empty()) << page;
  }
}

}  // namespace
}  // namespace guide
