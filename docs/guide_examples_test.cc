// Every worked example of the description-language guide, checked through the attribute-list
// library: the guide cannot state an answer that the programs do not give.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guide_cases.h"
#include "guide_files.h"

namespace guide {
namespace {

const std::vector<GuideCase>& guideCases() {
  static const std::vector<GuideCase> cases = readCases(fileText(GUIDE_LANGUAGE_FILE));
  return cases;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "\n  " + l;
  return out;
}

TEST(GuideExamples, EveryCaseGivesTheAnswerTheGuideStates) {
  int expectations = 0;
  for (const GuideCase& c : guideCases()) {
    const std::vector<std::string> problems = checkCase(c);
    EXPECT_TRUE(problems.empty()) << "description-language.md, case at line " << c.line << ":"
                                  << joined(problems);
    expectations += expectationCount(c);
  }
  // The guide illustrates every rule of the language: a handful of cases would mean that the
  // fences were not recognised.
  EXPECT_GE(guideCases().size(), 40u);
  EXPECT_GE(expectations, 60);
}

// The walk-through's cases: what a fitter's result file can and cannot give cofill.
TEST(GuideExamples, EveryWalkThroughCaseGivesTheAnswerItStates) {
  const std::vector<GuideCase> cases = readCases(fileText(GUIDE_WALKTHROUGH_FILE));
  for (const GuideCase& c : cases) {
    const std::vector<std::string> problems = checkCase(c);
    EXPECT_TRUE(problems.empty()) << "README.md, case at line " << c.line << ":" << joined(problems);
  }
  EXPECT_GE(cases.size(), 3u);
}

// The checker itself must notice a wrong answer, a wrong normalised text, an entry it does not
// know and an expectation without the record it is about; otherwise the test above proves nothing.
TEST(GuideExamples, AWrongExampleIsReported) {
  const std::vector<GuideCase> cases = readCases(
      "text\n"
      "```case\npattern: <A(1)>\ncandidate: <A(1),B(2)>\nfits: no\n```\n"
      "```case\nrecord: <  A  (x)>\nnormalised: <A(x)>\n```\n"
      "```case\nrecord: <A(x)>\nnormalized: <A(x)>\n```\n"
      "```case\npattern: <A(1)>\nmatches: da\n```\n"
      "```case\nspecial: %\nrecord: <%A(1)>\nnormalised: <A%(1)>\n```\n");
  ASSERT_EQ(cases.size(), 5u);
  EXPECT_EQ(cases[0].line, 2);
  for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(checkCase(cases[i]).empty()) << "case " << i;
  EXPECT_TRUE(checkCase(cases[4]).empty()) << joined(checkCase(cases[4]));
}

TEST(GuideExamples, AnUnclosedFenceIsReported) {
  const std::vector<GuideCase> cases = readCases("```case\nrecord: <A(x)>\nnormalised: <A(x)>\n");
  ASSERT_EQ(cases.size(), 1u);
  EXPECT_FALSE(checkCase(cases[0]).empty());
}

}  // namespace
}  // namespace guide
