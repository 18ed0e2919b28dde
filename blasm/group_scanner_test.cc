/*
 * Checks the group scanner and splitter with a table of template groups. Each case feeds
 * blank-padded 480-column lines to one scanner until a line reports the group's end. It then
 * compares the number of lines taken, the records opened per line and the texts the splitter cuts.
 * Further tests show that the scanner's state crosses lines inside a group but start resets it,
 * and that the buffer overflows only at the first character past its capacity.
 */
#include "group_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace blasm {
namespace {

// A template line as the reader holds it: blank padded to 480 columns.
std::string line480(const std::string& text) {
  std::string l = text.substr(0, 480);
  l.resize(480, ' ');
  return l;
}

struct GroupCase {
  const char* name;
  std::vector<std::string> lines;
  size_t linesScanned;                 // lines the group took (it ends on the last)
  std::vector<std::string> records;    // what the splitter cuts from the buffer
  std::vector<int> opened;             // records opened per scanned line
};

std::vector<std::string> splitToStrings(const std::string& buffer) {
  std::vector<std::string> out;
  for (std::string_view r : splitGroup(buffer)) out.emplace_back(r);
  return out;
}

class GroupScannerTable : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupScannerTable, ScansAndSplits) {
  const GroupCase& c = GetParam();
  GroupScanner scanner;
  scanner.start();
  size_t scanned = 0;
  std::vector<int> opened;
  for (const std::string& l : c.lines) {
    GroupScanner::LineResult r = scanner.scanLine(line480(l));
    ++scanned;
    opened.push_back(r.opened);
    // Every case fits the default buffer, so an overflow fails the case outright.
    ASSERT_FALSE(r.overflow);
    // Stops at the line that ends the group; linesScanned counts that line, and anything after its
    // "." is never scanned.
    if (r.groupEnded) break;
  }
  EXPECT_EQ(scanned, c.linesScanned);
  EXPECT_EQ(opened, c.opened);
  EXPECT_EQ(splitToStrings(scanner.buffer()), c.records);
}

const std::string kLongRecordLine = " <A(" + std::string(470, 'v') + ")>";  // ")" in column 475
const std::string kColumn480Line = std::string(479, ' ') + ".";           // "." in column 480

// In RecordRunningPastLineKeepsBlanks, "<P(x)" fills columns 2 to 6, and the blanks of columns 7
// to 479, 473 of them, stay in the record, because column 480 is never scanned.
INSTANTIATE_TEST_SUITE_P(
    Groups, GroupScannerTable,
    ::testing::Values(
        GroupCase{"TwoRecordsAndStopOnOneLine", {" <P(x)> <P(y)>.  trailing <Q(z)>"}, 1,
                  {"<P(x)>", "<P(y)>"}, {2}},
        GroupCase{"SameRecordsOnTwoLines", {" <P(x)>", " <P(y)> ."}, 2, {"<P(x)>", "<P(y)>"}, {1, 1}},
        GroupCase{"SemicolonEndsTheLineAndLosesTheRest", {" <P(x)>; <P(lost)>", " <P(y)>;", " ."}, 3,
                  {"<P(x)>", "<P(y)>"}, {1, 1, 0}},
        GroupCase{"GreaterInsideParenthesesIsValue", {" <P(a>b),Q(c)>."}, 1, {"<P(a>b),Q(c)>"}, {1}},
        GroupCase{"DotInsideRecordDoesNotEndGroup", {" <P(1.5).x>", " ."}, 2, {"<P(1.5).x>"}, {1, 0}},
        GroupCase{"GreaterFollowedByOpenCutsRecord", {" <P(a><b)>."}, 1, {"<P(a>", "<b)>"}, {1}},
        GroupCase{"RecordContinuedWithSemicolon", {" <P(x),;", "Q(y)>."}, 2, {"<P(x),Q(y)>"}, {1, 0}},
        GroupCase{"RecordRunningPastLineKeepsBlanks", {" <P(x)", ">."}, 2,
                  {"<P(x)" + std::string(473, ' ') + ">"}, {1, 0}},
        GroupCase{"Column480NeverScanned", {kColumn480Line, " <P(x)>."}, 2, {"<P(x)>"}, {0, 1}},
        GroupCase{"LongRecordKeptWhole", {kLongRecordLine, "."}, 2,
                  {"<A(" + std::string(470, 'v') + ")>"}, {1, 0}},
        GroupCase{"EmptyGroup", {" ."}, 1, {}, {0}},
        GroupCase{"TextOutsideRecordsIgnored", {"/* <P(x)> comment", "  words . more"}, 2, {"<P(x)>"}, {1, 0}}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST(GroupScanner, StatesCarryOverLinesWithinAGroupOnly) {
  GroupScanner scanner;
  scanner.start();
  EXPECT_FALSE(scanner.scanLine(line480(" <P(open")).groupEnded);
  // Inside parentheses ">" and "." are value characters, so the group goes on.
  EXPECT_FALSE(scanner.scanLine(line480(" still>.)")).groupEnded);
  // The ">" at the line's start closes the record left open, so the "." after it stands outside
  // and ends the group.
  EXPECT_TRUE(scanner.scanLine(line480(">.")).groupEnded);
  scanner.start();
  EXPECT_TRUE(scanner.buffer().empty());
  // After start the scanner stands outside any record again: "." ends the group at once.
  EXPECT_TRUE(scanner.scanLine(line480(" .")).groupEnded);
}

TEST(GroupScanner, OverflowsAtTheFirstCharacterPastTheBuffer) {
  // Capacity 6 is exactly the length of "<P(x)>", so it fits and the "." still ends the group;
  // with 5 the sixth character overflows and the buffer keeps the first five.
  GroupScanner exact(6);
  exact.start();
  GroupScanner::LineResult r = exact.scanLine(line480(" <P(x)>."));
  EXPECT_FALSE(r.overflow);
  EXPECT_TRUE(r.groupEnded);
  EXPECT_EQ(exact.buffer(), "<P(x)>");

  GroupScanner small(5);
  small.start();
  r = small.scanLine(line480(" <P(x)>."));
  EXPECT_TRUE(r.overflow);
  EXPECT_EQ(small.buffer(), "<P(x)");
}

}  // namespace
}  // namespace blasm
