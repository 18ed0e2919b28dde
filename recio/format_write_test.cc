/*
 * Checks formatted write by writing through unit 8 to a temporary file and reading the bytes back,
 * with each CR LF record end shown as "|". The cases fix how literals, skips, slashes and
 * reversion split records, and what is written when items run out before the layout does. They
 * also cover asterisks with report 63 for values too wide, arrays of mixed numeric kinds, and bare
 * line feeds on the console.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recio.h"
#include "recio_test_util.h"

namespace recio {
namespace {

using testing_util::readFile;

class FormattedWrite : public testing_util::TempDirTest {
 protected:
  // What one formatted write of `items` through `notation` puts into a fresh file, with the
  // record ends shown as "|".
  std::string written(const char* notation, const std::vector<OutItem>& items) {
    Layout layout(notation);
    open(8, "out.txt");
    write(8, layout, items);
    close(8);
    std::string bytes = readFile("out.txt");
    // Removing the file lets each call start from a fresh file of the same name.
    std::remove("out.txt");
    std::string shown;
    // Only CR followed by LF becomes "|", so a record ended in any other way still shows in the
    // comparison.
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        shown += '|';
        ++i;
      } else {
        shown += bytes[i];
      }
    }
    return shown;
  }
};

// When items run out, output continues through literals up to the next data descriptor and stops
// there: " tail" is written but " more" is not. A layout with no items still writes one record,
// which may be empty.
TEST_F(FormattedWrite, Layouts) {
  const double v = 12345.678, one = 1.0, tmod = 1.5;
  const int32_t n = 42, neg = -7;
  int32_t twentyThree[23];
  for (int i = 0; i < 23; ++i) twentyThree[i] = i + 1;
  struct Case { const char* notation; std::vector<OutItem> items; std::string want; };
  const std::vector<Case> cases = {
      {"(E22.15,1X,A)", {v, "'<NAME(k1),B(7)>'"}, " 0.123456780000000E+05 '<NAME(k1),B(7)>'|"},
      {"(1X,A)", {"'<A(x)>'     {bl}"}, " '<A(x)>'     {bl}|"},
      {"(1X,I10)", {n}, "         42|"},
      {"(' <',F10.4,'>=TMOD',/,' <',I6,'>=IDR')", {tmod, neg}, " <    1.5000>=TMOD| <    -7>=IDR|"},
      {"(' KPRINT=',I4)", {n}, " KPRINT=  42|"},
      {"(' METKA=')", {}, " METKA=|"},
      {"(10I7)", {}, "|"},
      {"(17X,100(E22.15))", {}, "                 |"},
      {"(1X,*(A))", {}, " |"},
      {"(I3,' tail')", {n}, " 42 tail|"},
      {"(I3,' tail',I3,' more')", {n}, " 42 tail|"},
      {"(A5,'|',A2,'|',A)", {"abc", "abc", "ab  "}, "  abc|ab|ab  |"},
      {"(1X,*(A))", {"a", "b", "c"}, " abc|"},
      {"(2X,F10.4,/,2X,I6)", {one, n}, "      1.0000|      42|"},
      {"(/,/,I2)", {n}, "||42|"},
      // Reversion resumes at the last outermost group, with its repeat count.
      {"(I2,2(I3))", {n, n, n, n, n, n}, "42 42 42| 42 42| 42|"},
      {"(' head',/,(I3))", {n, n}, " head| 42| 42|"},
      {"(I3,' x')", {n, n}, " 42 x| 42 x|"},
      {"(E10.3)", {one}, " 0.100E+01|"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written(c.notation, c.items), c.want) << c.notation;
  }
  // Twenty-three items through 10I7 give two full records of ten and a third record of three, each
  // field %7d wide.
  std::string tens;
  for (int i = 0; i < 23; ++i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%7d", i + 1);
    tens += buf;
    if (i == 9 || i == 19 || i == 22) tens += '|';
  }
  EXPECT_EQ(written("(10I7)", {OutItem::array(twentyThree, 23)}), tens);
}

// Each field too wide becomes asterisks while the rest of the statement is still written. Each
// also prints one report 63 line on stderr naming the unit and the file.
TEST_F(FormattedWrite, ValuesTooWideGiveAsterisksAndCarryOn) {
  const double big = 123456.0;
  const int32_t wide = 123456;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(written("(' <',F10.4,'>=TMOD')", {big}), " <**********>=TMOD|");
  EXPECT_EQ(written("(I4,1X,I6)", {wide, wide}), "**** 123456|");
  std::string err = ::testing::internal::GetCapturedStderr();
  const std::string line = "recio: error (63): output conversion error, unit 8, file " + dir_ + "/out.txt\n";
  EXPECT_EQ(err, line + line);
}

TEST_F(FormattedWrite, RecordsHaveNoLengthLimit) {
  std::vector<double> values(100, 0.5);
  std::string want(17, ' ');
  for (int i = 0; i < 100; ++i) want += " 0.500000000000000E+00";
  EXPECT_EQ(written("(17X,100(E22.15))", {OutItem::array(values.data(), values.size())}), want + "|");
}

// An int16_t array, a float through F and a double through I (cut to 2) share one statement. The
// text array of three two-character items goes through the unlimited group one item at a time.
TEST_F(FormattedWrite, ArraysAndMixedNumericItems) {
  const int16_t small[3] = {1, -2, 3};
  const float f = 0.5f;
  const double d = 2.9;
  EXPECT_EQ(written("(3I3)", {OutItem::array(small, 3)}), "  1 -2  3|");
  EXPECT_EQ(written("(F5.2,I3)", {f, d}), " 0.50  2|");
  const char texts[] = "ab" "cd" "ef";
  EXPECT_EQ(written("(1X,*(A,','))", {OutItem::textArray(texts, 2, 3)}), " ab,cd,ef,|");
}

// Writing to kConsole goes to stdout, and the record ends with a bare line feed instead of CR LF.
TEST_F(FormattedWrite, ConsoleGetsLineFeedsOnly) {
  static const Layout kValueLine("(E22.15,1X,A)");
  ::testing::internal::CaptureStdout();
  const double one = 1.0;
  write(kConsole, kValueLine, {one, "x"});
  close(kConsole);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), " 0.100000000000000E+01 x\n");
}

}  // namespace
}  // namespace recio
