// Reading the extended run-parameter file through its fixed layout.
#include "third_control_file.h"

#include <gtest/gtest.h>

#include "program_run.h"
#include "recio.h"

namespace tools {
namespace {

using testing::fileLines;
using testing::WorkDir;

// Turns a path in the test directory into the blank-padded control item that the readers take as a
// file name.
ControlItem nameOf(const WorkDir& dir, const char* file) { return ControlItem(dir.pathOf(file)); }

TEST(ExtendedRunParameters, ReadsEveryFieldFromItsColumns) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    ExtendedRunParameters want;
  };
  // Each case checks the layout's fixed columns. With no decimal point, F10.4 applies four implied
  // decimals, so "       10000" reads 1.0 and "  1" reads 0.0001. Blanks inside a field are
  // dropped, so "  1 2" reads 12, and an empty line gives an all-blank I6 of 0. Text past the
  // field, like " extra", is ignored. In the first case, 2X skips " <" and the ten columns "
  // 100.0000" read 100.0. A trailing CR stays out of every field.
  const Case cases[] = {
      {"run-parameter line form",
       {" <  100.0000>=TMOD", " <    0.5000>=TPRINT", " <     3>=IDR", " <    12>=NCOL", " <    11>=NROW",
        " <    40>=IDP", " <     7>=NPMR", " <    25>=NSR", " <    2.5000>=FACTOR"},
       {100.0, 0.5, 3, 12, 11, 40, 7, 25, 2.5}},
      {"implied decimals, blanks inside fields, blank integer field",
       {"       10000", "  1", "  1 2", "", "  -4", "      9 extra", "     0", "  150000", "       10000"},
       {1.0, 0.0001, 12, 0, -4, 9, 0, 150000, 1.0}},
      {"CR LF records and an exponent",
       {"   1.5E+02\r", "  -0.25\r", "  1\r", "  2\r", "  3\r", "  4\r", "  5\r", "  6\r", "  1.0E-1"},
       {150.0, -0.25, 1, 2, 3, 4, 5, 6, 0.1}},
  };
  for (const Case& c : cases) {
    WorkDir dir;
    std::string content;
    // Every value goes on a line of its own, so each "/" of the layout moves on to the next one.
    for (const std::string& l : c.lines) content += l + "\n";
    dir.write("ext.par", content);
    ExtendedRunParameters got;
    // Nine lines, so the units factor is read as well.
    readExtendedRunParameters(1, nameOf(dir, "ext.par"), 9, got);
    EXPECT_DOUBLE_EQ(got.modelTime, c.want.modelTime) << c.what;
    EXPECT_DOUBLE_EQ(got.printInterval, c.want.printInterval) << c.what;
    EXPECT_EQ(got.blockCount, c.want.blockCount) << c.what;
    EXPECT_EQ(got.columnCount, c.want.columnCount) << c.what;
    EXPECT_EQ(got.rowCount, c.want.rowCount) << c.what;
    EXPECT_EQ(got.productCount, c.want.productCount) << c.what;
    EXPECT_EQ(got.npmLength, c.want.npmLength) << c.what;
    EXPECT_EQ(got.constantCount, c.want.constantCount) << c.what;
    EXPECT_DOUBLE_EQ(got.unitsFactor, c.want.unitsFactor) << c.what;
  }
}

TEST(ExtendedRunParameters, EightLinesAreEnoughWithoutTheFactor) {
  WorkDir dir;
  dir.write("ext.par", fileLines({"  1.0", "  2.0", "     3", "     4", "     5", "     6", "     7", "     8"}));
  ExtendedRunParameters got;
  // A value no eight-line read touches: it must come back as set here.
  got.unitsFactor = 42.0;
  readExtendedRunParameters(1, nameOf(dir, "ext.par"), 8, got);
  EXPECT_EQ(got.constantCount, 8);
  EXPECT_EQ(got.rowCount, 5);
  EXPECT_DOUBLE_EQ(got.unitsFactor, 42.0);
}

TEST(ExtendedRunParameters, ConstantCountAloneComesFromLineEight) {
  WorkDir dir;
  dir.write("ext.par", fileLines({"x", "y", "z", "", "  99999", "  1", "  2", "      17xxxx", "junk"}));
  EXPECT_EQ(readConstantCount(10, nameOf(dir, "ext.par")), 17);
}

TEST(ExtendedRunParametersDeathTest, ShortOrMalformedFilesEndTheRun) {
  WorkDir dir;
  dir.write("short.par", fileLines({"  1.0", "  2.0", "     3"}));
  dir.write("bad.par", fileLines({"  1.0", "  2.0", "  x3"}));
  ExtendedRunParameters got;
  // Three lines meet end of file at the fourth value, giving status 24. "x3" in an integer field
  // is a conversion error, status 64. A file that does not exist is reported as end of file on its
  // unit as well.
  EXPECT_EXIT(readExtendedRunParameters(1, nameOf(dir, "short.par"), 9, got), ::testing::ExitedWithCode(24),
              "recio: severe \\(24\\): end-of-file during read, unit 1, file .*short.par");
  EXPECT_EXIT(readExtendedRunParameters(1, nameOf(dir, "bad.par"), 9, got), ::testing::ExitedWithCode(64),
              "recio: severe \\(64\\): input conversion error, unit 1, file .*bad.par");
  EXPECT_EXIT(readConstantCount(10, nameOf(dir, "missing.par")), ::testing::ExitedWithCode(24),
              "unit 10, file .*missing.par");
}

}  // namespace
}  // namespace tools
