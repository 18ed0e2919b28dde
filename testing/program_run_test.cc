// The expected console layout the end-to-end tests derive their echo lines from.
#include "program_run.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tools::testing {
namespace {

std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> lines;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(ConsoleTextWrite, LaysOutNameEchoes) {
  struct Case {
    std::vector<size_t> itemLengths;
    std::vector<size_t> lineLengths;  // each line counts its leading blank
  };
  const Case cases[] = {
      {{479}, {80, 80, 80, 80, 80, 80, 6}},
      {{479, 32}, {80, 80, 80, 80, 80, 80, 38}},
      {{479, 479}, {80, 80, 80, 80, 80, 80, 6, 80, 80, 80, 80, 80, 80, 6}},
      {{3}, {4}},
      {{40, 39}, {80}},
      {{40, 40}, {41, 41}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> items;
    char fill = 'a';
    for (size_t n : c.itemLengths) items.push_back(std::string(n, fill++));
    std::vector<std::string> lines = splitLines(consoleTextWrite(items));
    ASSERT_EQ(lines.size(), c.lineLengths.size());
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size(), c.lineLengths[i]) << "line " << i;
      ASSERT_FALSE(lines[i].empty());
      EXPECT_EQ(lines[i][0], ' ');
      joined += lines[i].substr(1);
    }
    std::string all;
    for (const std::string& it : items) all += it;
    EXPECT_EQ(joined, all);
  }
}

TEST(ConsoleTextWrite, NameEchoesHoldTheNameAtItsFullLength) {
  std::vector<std::string> lines = splitLines(nameEcho("ab"));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], " ab" + std::string(77, ' '));
  EXPECT_EQ(lines[6], std::string(6, ' '));
  lines = splitLines(nameEcho("ab", "<da>"));
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[7], " <da>" + std::string(75, ' '));
}

TEST(FirstLine, KeepsItsLineFeedAndIsEmptyWithoutOne) {
  EXPECT_EQ(firstLine("one\ntwo\n"), "one\n");
  EXPECT_EQ(firstLine("\nrest"), "\n");
  EXPECT_EQ(firstLine("no line feed"), "");
  EXPECT_EQ(firstLine(""), "");
}

TEST(WorkDir, RunsAProgramThereAndKeepsItsConsoleApart) {
  WorkDir dir;
  RunResult r = runProgram("/bin/pwd", dir);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, dir.path() + "\n");
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace tools::testing
