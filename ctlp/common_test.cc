/*
 * Tests the helpers of common.h through their visible results: captured report lines, table-driven
 * cases for both number scanners with their end positions and refusals, the two real formats, and
 * line and number reading from string streams and /dev/zero. The attribute lookups are tested with
 * the exact reports of each failure. A value preset before each call (-99, -1, 7, "unchanged")
 * shows whether a failed call left its output untouched.
 */
#include "common.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "testing/test_support.h"

namespace ctlp {
namespace {

using testing::CapturedConsole;
using testing::Report;

TEST(ReportTest, LineFormWithZeroOneAndTwoArguments) {
  CapturedConsole console;
  // CTLP_REPORT reads errno at the report site, so 2 appears as GetLastError in the first line.
  errno = 2;
  CTLP_REPORT("Plain message");
  // __LINE__ - 1 is the line of the report above, which the report must name exactly.
  int line_of_report = __LINE__ - 1;
  CTLP_REPORT("Can't open file:", "file_n5_.mod");
  CTLP_REPORT("Parser: Can't assign tag's value from the string!", "LB", "<LB(x)>");
  std::string text = console.text();
  // Only the first line is compared in full; all three lines are compared below in masked form.
  std::string first = text.substr(0, text.find('\n') + 1);
  EXPECT_EQ("Error Plain message GetLastError = 2 in file: " + std::string(__FILE__) +
                " at line: " + std::to_string(line_of_report) + "\n",
            first);
  EXPECT_EQ(Report("Plain message") + Report("Can't open file:", "file_n5_.mod") +
                Report("Parser: Can't assign tag's value from the string!", "LB", "<LB(x)>"),
            console.masked());
}

TEST(ReportTest, MessageEndingInBlankShowsTwoBlanksAndNumbersUseConsolePrecision) {
  CapturedConsole console;
  Console().precision(6);
  // The message ends in a blank and " p1" adds another, hence the two blanks in the expected line.
  CTLP_REPORT("Exception: ", 1.0 / 3.0);
  Console().precision(14);
  // The report copies the console's precision at the moment of the call: 6 gives 0.333333 and 14
  // gives 0.33333333333333.
  CTLP_REPORT("Exception: ", 1.0 / 3.0);
  // Restored to the stream default of 6, so later output does not depend on this test.
  Console().precision(6);
  EXPECT_EQ("Error Exception:  p1 = 0.333333 @\nError Exception:  p1 = 0.33333333333333 @\n",
            console.masked());
}

TEST(CRealTest, MapFindsOnlyExactKeysInAscendingOrder) {
  std::map<CReal, CReal> map;
  map[2.5] = 1.0;
  map[0.1] = 2.0;
  map[1.0 / 3.0] = 3.0;
  EXPECT_EQ(map.count(0.1), 1u);
  // A key near 0.1 but not equal to it is not found, because CReal compares by exact less-than
  // only.
  EXPECT_EQ(map.count(0.1 + 1e-17 + 1e-16), 0u);
  std::vector<double> keys;
  for (auto& p : map) keys.push_back(p.first);
  // Iteration follows plain less-than on the held reals.
  EXPECT_EQ(keys, (std::vector<double>{0.1, 1.0 / 3.0, 2.5}));
}

struct ScanCase {
  const char* text;
  bool ok;
  double value;
  std::size_t end;
};

TEST(ScanDoubleTest, Table) {
  // Each case gives its expected end position: "12abc" stops at 2, "-0.5+101 x" takes the
  // letterless exponent and ends at 8, and the tab case ends at 22 because the tab counts.
  const ScanCase cases[] = {
      {"1.5", true, 1.5, 3},
      {"  -2.5e-7 rest", true, -2.5e-7, 9},
      {"\t0.100000000000000E+01 '<A(x)>'", true, 1.0, 22},
      {"0.100000000000000-119", true, 1e-120, 21},  // letterless exponent
      {"-0.5+101 x", true, -0.5e101, 8},
      {"12abc", true, 12.0, 2},
      {"1.0e+5-3", true, 1e5, 6},  // an exponent with a letter is not extended
      {"abc", false, 0.0, 0},
      {"", false, 0.0, 0},
      {"   ", false, 0.0, 0},
      {"1-", true, 1.0, 1},
  };
  for (const ScanCase& c : cases) {
    // Preset so that a failed scan can be shown to leave value untouched.
    double value = -99.0;
    std::size_t end = 0;
    bool ok = ScanDouble(c.text, 0, value, &end);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (!ok) {
      EXPECT_EQ(value, -99.0) << c.text;
      continue;
    }
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
}

TEST(ScanIntTest, Table) {
  // The cases cover the int limits, with 2147483647 and -2147483648 accepted and one past refused.
  // They also cover forms that are no whole integer: fraction, exponent, trailing text, inner
  // blank, hex, doubled sign, nan and inf.
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"12", true, 12},          {" 12.5", false, 0},   {"3.9", false, 0},
               {"-7x", false, 0},         {"+4", true, 4},       {"x4", false, 0},
               {"", false, 0},            {"-", false, 0},       {"99999999999", false, 0},
               {"2147483647", true, 2147483647},                 {"-2147483648", true, -2147483648},
               {"2147483648", false, 0},  {" -3 ", true, -3},    {"\t7\r", true, 7},
               {"1e3", false, 0},         {"1e400", false, 0},   {"1 2", false, 0},
               {"nan", false, 0},         {"inf", false, 0},     {"0x10", false, 0},
               {"+-4", false, 0},         {"4.", false, 0},      {"99999999999999999999999", false, 0}};
  for (const auto& c : cases) {
    // Only successful cases are checked for their value.
    int value = -1;
    EXPECT_EQ(ScanInt(c.text, 0, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(ReadNumberTest, ReadsAcrossLinesAndFailsAtEndOrOnWords) {
  // Covers a CRLF line end, a tab separator, the letterless exponent "-0.25-002" (-0.0025) and a
  // blank line before the word.
  std::istringstream in("1.5\r\n 2e3\t-0.25-002\n\nword 7");
  double v = 0;
  ASSERT_TRUE(ReadNumber(in, v));
  EXPECT_EQ(v, 1.5);
  ASSERT_TRUE(ReadNumber(in, v));
  EXPECT_EQ(v, 2000.0);
  ASSERT_TRUE(ReadNumber(in, v));
  EXPECT_DOUBLE_EQ(v, -0.0025);
  // "word" is no number, so the read fails and sets the fail state.
  EXPECT_FALSE(ReadNumber(in, v));
  EXPECT_EQ(v, -0.0025);  // a failed read leaves the value
  EXPECT_TRUE(in.fail());
  std::istringstream empty("  \n");
  // Only blanks and a line end leave the token empty, so the read fails.
  EXPECT_FALSE(ReadNumber(empty, v));
}

TEST(FormatLeTest, ThreeExponentDigits) {
  // Every exponent comes out with three digits: two-digit ones are padded, "+300" and "-100" keep
  // theirs, and negative zero keeps its sign.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1.5, "1.500000000000000e+000"},     {0.0, "0.000000000000000e+000"},
      {-0.0, "-0.000000000000000e+000"},   {1e-300, "1.000000000000000e-300"},
      {1e300, "1.000000000000000e+300"},   {123.456, "1.234560000000000e+002"},
      {-2.5e-7, "-2.500000000000000e-007"}, {10.0 / 3.0, "3.333333333333333e+000"},
      {2.5e-100, "2.500000000000000e-100"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLe(c.value), c.text);
}

TEST(FormatRealTest, DefaultFormWithSignificantDigits) {
  EXPECT_EQ(FormatReal(0.1, 6), "0.1");
  EXPECT_EQ(FormatReal(1.0 / 3.0, 6), "0.333333");
  EXPECT_EQ(FormatReal(1.0 / 3.0, 14), "0.33333333333333");
  // Small values switch to exponent form with two exponent digits here, unlike FormatLe.
  EXPECT_EQ(FormatReal(1e-5, 6), "1e-05");
  EXPECT_EQ(FormatReal(2.0, 14), "2");
}

TEST(ReadRawLineTest, LineEndsAndLastLineWithoutEnd) {
  // A lone '\r' inside a line is kept; only one right before the line end is dropped, so "\r\n"
  // alone gives an empty line.
  std::istringstream in("a\r\n\r\nb\rc\nlast");
  std::string line;
  std::vector<std::string> lines;
  while (ReadRawLine(in, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b\rc", "last"}));
  std::istringstream none("");
  // An empty stream yields no line at all.
  EXPECT_FALSE(ReadRawLine(none, line));
}

// A reader with a line limit holds at most one character past it, also for a line that never
// ends (a link to /dev/zero), and a line within the limit still loses its carriage return.
TEST(ReadRawLineTest, LimitedLinesAreNeverHeldWhole) {
  // Case two shows a line cut by its '\r' keeping four characters. Case three shows the character
  // that causes the cut being dropped, and case four shows a 100000-character line yielding only
  // max_kept + 1 characters.
  struct Case {
    std::string text;
    std::size_t max_kept;
    std::string line;
  } cases[] = {
      {"abc\r\nnext", 3, "abc"},
      {"abcd\r\nnext", 3, "abcd"},
      {"abcde\nnext", 3, "abcd"},
      {std::string(100000, 'x') + "\nnext", 10, std::string(11, 'x')},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    std::string line;
    ASSERT_TRUE(ReadRawLine(in, line, c.max_kept));
    EXPECT_EQ(line, c.line);
    // A small capacity shows the long line was never held whole.
    EXPECT_LT(line.capacity(), 1024u);
  }
  std::istringstream in("abc\r\nnext");
  std::string line;
  ASSERT_TRUE(ReadRawLine(in, line, 3));
  // The first read consumed the line end of "abc\r\n", so this read starts at "next".
  ASSERT_TRUE(ReadRawLine(in, line, 3));
  EXPECT_EQ(line, "next");
  std::ifstream zero("/dev/zero", std::ios::binary);
  // /dev/zero has no line end, so with limit 1023 the read stops after 1024 NUL bytes.
  ASSERT_TRUE(ReadRawLine(zero, line, 1023));
  EXPECT_EQ(line.size(), 1024u);
}

TEST(ReadNumberTest, TokenPastItsLimitIsNoNumber) {
  // One digit plus kMaxNumberToken zeros is one character too many, so the read fails and v stays
  // 7.
  std::istringstream in("1" + std::string(kMaxNumberToken, '0') + " 5");
  double v = 7;
  EXPECT_FALSE(ReadNumber(in, v));
  EXPECT_EQ(v, 7);
  // kMaxNumberToken - 2 zeros plus "12" fill the limit exactly and still read as 12.
  std::istringstream fits(std::string(kMaxNumberToken - 2, '0') + "12 5");
  EXPECT_TRUE(ReadNumber(fits, v));
  EXPECT_EQ(v, 12);
  std::ifstream zero("/dev/zero", std::ios::binary);
  // NUL bytes are not blanks, so the endless token fails at the limit instead of growing.
  EXPECT_FALSE(ReadNumber(zero, v));
}

struct AttrCase {
  const char* name;
  const char* line;
  bool ok;
  const char* value;
  const char* report;  // the report's message, or "" for none
};

TEST(GetAttrValueTest, Table) {
  // The last two cases exercise both failure reports, each naming the attribute and the whole line
  // as its two arguments.
  const AttrCase cases[] = {
      {"LB", "<NAME(k),LB(0.5),RB(2)>", true, "0.5", ""},
      {"EI", "<NAME(WEI),K(3),EI(0.1)>", true, "3", ""},  // first occurrence, inside a word
      {"T0", "<T0( 1 2 )>", true, " 1 2 ", ""},             // blanks kept
      {"AFTER", "<AFTER(5", true, "5", ""},                  // no ")": rest of the line
      {"X", "<X()>", true, "", ""},
      {"AFTER", "<LB(1)>", false, "", "Parser: can't find attribute in the varible string"},
      {"LB", "<NAME(x),LB>", false, "", "Parser: can't find '(' symbol in the varible string"},
  };
  for (const AttrCase& c : cases) {
    CapturedConsole console;
    // Preset to show that a failed lookup leaves value unchanged.
    std::string value = "unchanged";
    EXPECT_EQ(GetAttrValue(c.name, c.line, value), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.line;
      EXPECT_EQ(console.text(), "") << c.line;
    } else {
      EXPECT_EQ(value, "unchanged");
      EXPECT_EQ(console.masked(), Report(c.report, c.name, c.line));
    }
  }
}

TEST(GetTagTest, NumbersAndTheirFailures) {
  CapturedConsole console;
  double d = 0;
  int i = 0;
  // A double tag takes the leading number of its value and ignores the rest.
  EXPECT_TRUE(GetTagDouble("EPS", "<EPS(0.01abc)>", d));
  EXPECT_EQ(d, 0.01);
  EXPECT_TRUE(GetTagDouble("LB", "<LB(0.1-119)>", d));
  EXPECT_DOUBLE_EQ(d, 1e-120);
  EXPECT_TRUE(GetTagInt("MAXINT", "<MAXINT( 39 )>", i));
  EXPECT_EQ(i, 39);
  EXPECT_EQ(console.text(), "");

  // Reset to a sentinel so the failed reads below are seen not to write it.
  d = 7;
  EXPECT_FALSE(GetTagDouble("LB", "<LB(low)>", d));
  EXPECT_EQ(d, 7);
  EXPECT_FALSE(GetTagInt("MAXINT", "<MAXINT()>", i));
  EXPECT_FALSE(GetTagInt("MAXINT", "<MAXINT(3.9)>", i));  // never cut to 3
  EXPECT_EQ(i, 39);
  EXPECT_FALSE(GetTagDouble("RB", "<LB(1)>", d));  // lookup failure: its own report only
  // The reports come in call order: three value failures, then the single lookup report for RB.
  EXPECT_EQ(console.masked(),
            Report("Parser: Can't assign tag's value from the string!", "LB", "<LB(low)>") +
                Report("Parser: Can't assign tag's value from the string!", "MAXINT",
                       "<MAXINT()>") +
                Report("Parser: Can't assign tag's value from the string!", "MAXINT",
                       "<MAXINT(3.9)>") +
                Report("Parser: can't find attribute in the varible string", "RB", "<LB(1)>"));
}

}  // namespace
}  // namespace ctlp
