// ordix run end to end in a working directory of its own: the row pattern file and the console
// output byte for byte, and the runs that must end with a diagnostic and write nothing.
#include <gtest/gtest.h>

#include <cstdio>

#include "program_run.h"

namespace {

using tools::testing::fileLines;
using tools::testing::firstLine;
using tools::testing::nameEcho;
using tools::testing::RunResult;
using tools::testing::WorkDir;

// Locates the program under test through programPath and the ORDIX_PROGRAM build definition.
std::string ordixPath() { return tools::testing::programPath("ordix", ORDIX_PROGRAM); }

const char* const kControl =
    "'unused'\n'ext.par'\n'struct.dat'\n'prod.dat'\n'const.dat'\n'x'\n'cols.dat'\n'rows.dat'\n";

// 12 columns, 11 rows: an empty column (3), a pair named twice (row 4 of column 4), lists that
// wrap over lines on input (13 pointers, 15 rows) and output (12 pointers, 14 columns).
const char* const kParameters = "  100.0\n    1.0\n     3\n    12\n    11\n     0\n     0\n     0\n";
// Column pattern in three parts: a block list, an NTOT/LAST line whose NTOT is the entry count 15,
// then 13 column pointers (0-based, columns + 1) and 15 row numbers. The first lines end in CR LF
// and the rest in LF, so both line ends must be accepted. Column c owns positions pointer[c-1]+1
// to pointer[c]; for example, column 4 owns positions 4 and 5, both row 4.
const char* const kColumns =
    "BLOCKS\r\n"
    "      1      2      3\r\n"
    "NTOT = " "     15" " LAST= " "     99\r\n"
    "POINTERS\n"
    "      0      2      3      3      5      7      8      9     10     11\n"
    "     12     14     15\n"
    "ROWS\n"
    "      1     11      2      4      4      5      1      6      7      8\n"
    "      9     10     11      1      3";  // last line without a line feed

// Writes only the control, parameter and column files; the row file is what the run itself
// creates.
void writeFixture(const WorkDir& dir) {
  dir.write("FILE_N3_.MOD", kControl);
  dir.write("ext.par", kParameters);
  dir.write("cols.dat", kColumns);
}

TEST(OrdixRun, WritesTheRowPatternAndEchoesItsThreeNames) {
  WorkDir dir;
  writeFixture(dir);
  RunResult r = tools::testing::runProgram(ordixPath(), dir);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, nameEcho("ext.par") + nameEcho("cols.dat") + nameEcho("rows.dat"));
  // Transposing the columns: row 1 collects columns 1, 5 and 11; row 3 holds only column 12; row 4
  // holds column 4 once, though the pair is listed twice; row 11 holds columns 1 and 11. So 15
  // entries become NTNP 14, and the 12 row pointers (rows + 1) run 0, 3, 4 up to 12, 14.
  EXPECT_EQ(dir.read("rows.dat"),
            fileLines({" NTNP=     14",
                       " NONP=",
                       "      0      3      4      5      6      7      8      9     10     11",
                       "     12     14",
                       " NPSPJ=",
                       "      1      5     11      2     12      4      5      6      7      8",
                       "      9     10      1     11"}));
  // Nothing but the row pattern file is added to the directory.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"FILE_N3_.MOD", "cols.dat", "ext.par", "rows.dat"}));
}

// Blank and CR LF control lines are passed over, since the eight names are still found. With 2
// columns, 2 rows and 0 entries, the row file holds three zero pointers and an empty NPSPJ line.
// The old 5000-byte file is replaced whole, not overwritten in part.
TEST(OrdixRun, EmptyPatternAndBlankControlLinesReplaceAnOldRowFile) {
  WorkDir dir;
  dir.write("FILE_N3_.MOD",
            "'unused'\r\n\r\n'ext.par'\r\n'struct.dat'\r\n  \r\n'prod.dat'\r\n'const.dat'\r\n'x'\r\n"
            "'cols.dat'\r\n'rows.dat'\r\n");
  dir.write("ext.par", "  1.0\n  1.0\n     0\n     2\n     2\n     0\n     0\n     0\n");
  // Each empty list is its label line and one empty line.
  dir.write("cols.dat", "B\n\nNTOT = " "      0" " LAST= " "      0\nP\n      0      0      0\nR\n\n");
  dir.write("rows.dat", std::string(5000, 'z'));
  RunResult r = tools::testing::runProgram(ordixPath(), dir);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, nameEcho("ext.par") + nameEcho("cols.dat") + nameEcho("rows.dat"));
  EXPECT_EQ(dir.read("rows.dat"), fileLines({" NTNP=      0", " NONP=", "      0      0      0", " NPSPJ=", ""}));
}

TEST(OrdixRun, FailuresEndWithTheirDiagnosticAndNoRowFile) {
  struct Case {
    const char* what;
    std::string control, parameters, columns;
    int status;
    std::string diagnostic;  // without the path part
    const char* file;        // the file the diagnostic names
    int echoes;              // echo writes before the failure
  };
  // rfind locates the last seven-character field "      3", the final row number (column 12's
  // row), so each copy changes only that entry.
  std::string rowZero = kColumns;
  rowZero.replace(rowZero.rfind("      3"), 7, "      0");
  std::string rowAbove = kColumns;
  rowAbove.replace(rowAbove.rfind("      3"), 7, "     12");
  std::string rowAboveTable = kColumns;
  rowAboveTable.replace(rowAboveTable.rfind("      3"), 7, "   5001");
  std::string rowBeyondShort = kColumns;
  // 40000 does not fit a short integer, and the run is expected to fail with a conversion error
  // rather than a bound error.
  rowBeyondShort.replace(rowBeyondShort.rfind("      3"), 7, "  40000");
  std::string letters = kColumns;
  // The first "     14" is a column pointer, so the letters land in the POINTERS list.
  letters.replace(letters.find("     14"), 7, "    1x4");
  std::string noLineEight = kControl;
  noLineEight.erase(noLineEight.rfind("'rows.dat'"));
  const std::string p = kParameters;
  std::string manyBlocks = p, manyColumns = p, manyEntries = kColumns;
  manyBlocks.replace(manyBlocks.find("     3\n"), 7, "  450001\n");
  manyColumns.replace(manyColumns.find("    12\n"), 7, "    5000\n");
  // Raising NTOT beyond the row list makes the entry count the bound that fails.
  manyEntries.replace(manyEntries.find("     15"), 7, " 500001");
  std::string negativeBlocks = p, negativeColumns = p, negativeRows = p, negativeEntries = kColumns;
  negativeBlocks.replace(negativeBlocks.find("     3\n"), 7, "    -1\n");
  negativeColumns.replace(negativeColumns.find("    12\n"), 7, "    -1\n");
  negativeRows.replace(negativeRows.find("    11\n"), 7, "    -1\n");
  negativeEntries.replace(negativeEntries.find("     15"), 7, "     -1");
  // Every bound failure, whether above the table or below zero, expects status 161 with no file
  // name. It comes after the parameter and column names are echoed, but before the row name is.
  const Case cases[] = {
      {"block count beyond the passed-over list", kControl, manyBlocks, kColumns, 161,
       "recio: severe (161): Program Exception - array bounds exceeded", nullptr, 2},
      {"column count beyond the column pointers", kControl, manyColumns, kColumns, 161,
       "recio: severe (161): Program Exception - array bounds exceeded", nullptr, 2},
      {"entry count beyond the row list", kControl, p, manyEntries, 161,
       "recio: severe (161): Program Exception - array bounds exceeded", nullptr, 2},
      {"block count below zero", kControl, negativeBlocks, kColumns, 161,
       "recio: severe (161): Program Exception - array bounds exceeded", nullptr, 2},
      {"column count below zero", kControl, negativeColumns, kColumns, 161,
       "recio: severe (161): Program Exception - array bounds exceeded", nullptr, 2},
      {"row count below zero", kControl, negativeRows, kColumns, 161,
       "recio: severe (161): Program Exception - array bounds exceeded", nullptr, 2},
      {"entry count below zero", kControl, p, negativeEntries, 161,
       "recio: severe (161): Program Exception - array bounds exceeded", nullptr, 2},
      {"parameter file of seven lines", kControl, p.substr(0, p.rfind("     0\n")), kColumns, 24,
       "recio: severe (24): end-of-file during read, unit 1, file ", "ext.par", 1},
      {"letters in a pointer field", kControl, p, letters, 64,
       "recio: severe (64): input conversion error, unit 1, file ", "cols.dat", 2},
      {"row number 0", kControl, p, rowZero, 161, "recio: severe (161): Program Exception - array bounds exceeded",
       nullptr, 2},
      {"row number above the row count", kControl, p, rowAbove, 161,
       "recio: severe (161): Program Exception - array bounds exceeded", nullptr, 2},
      {"row number above the table", kControl, p, rowAboveTable, 161,
       "recio: severe (161): Program Exception - array bounds exceeded", nullptr, 2},
      {"row number beyond a short integer", kControl, p, rowBeyondShort, 64,
       "recio: severe (64): input conversion error, unit 1, file ", "cols.dat", 2},
      {"control file without line 8", noLineEight, p, kColumns, 24,
       "recio: severe (24): end-of-file during read, unit 2, file ", "FILE_N3_.MOD", 2},
  };
  for (const Case& c : cases) {
    WorkDir dir;
    dir.write("FILE_N3_.MOD", c.control);
    dir.write("ext.par", c.parameters);
    dir.write("cols.dat", c.columns);
    RunResult r = tools::testing::runProgram(ordixPath(), dir);
    EXPECT_EQ(r.exitStatus, c.status) << c.what;
    // The diagnostic ends with the full path of the named file from pathOf, and only the first
    // stderr line is compared.
    std::string wantErr = c.diagnostic + (c.file != nullptr ? dir.pathOf(c.file) : std::string()) + "\n";
    EXPECT_EQ(firstLine(r.err), wantErr) << c.what;
    std::string wantOut;
    const char* names[] = {"ext.par", "cols.dat", "rows.dat"};
    // Echoes are counted in control-file order, so echoes 2 means the row file name had not yet
    // been echoed.
    for (int i = 0; i < c.echoes; ++i) wantOut += nameEcho(names[i]);
    EXPECT_EQ(r.out, wantOut) << c.what;
    // No failure may leave a row file behind, not even a partial or empty one.
    EXPECT_FALSE(dir.exists("rows.dat")) << c.what;
  }
}

// Feeds the column file through a pipe in three ways: whole, from a writer that starts after
// ordix, and cut off before the POINTERS part. The cut-off stream must end with end of file on
// unit 1.
TEST(OrdixRun, AColumnPatternFromAPipeIsReadToItsEnd) {
  using tools::testing::Arrival;  // the writer waits for ordix, or ordix waits for the writer
  const std::string full = kColumns;
  tools::testing::runEachPipeFeed(
      ordixPath(), writeFixture, "cols.dat",
      {
          {"the whole pattern", full, Arrival::kAtOnce, 0},
          {"the whole pattern from a writer that comes late", full, Arrival::kLate, 0},
          {"a stream that ends after part 2", full.substr(0, full.find("POINTERS")), Arrival::kAtOnce, 24},
      },
      [](const tools::testing::PipeFeed& c, const RunResult& r, const WorkDir& dir) {
        if (c.status == 0) {
          // Only the first line is compared; its CR LF ending shows the row file is written with
          // CR LF line ends.
          EXPECT_EQ(dir.read("rows.dat").substr(0, 15), " NTNP=     14\r\n") << c.what;
        } else {
          EXPECT_EQ(firstLine(r.err), tools::testing::endOfFileLine(1, dir.pathOf("cols.dat"))) << c.what;
          EXPECT_FALSE(dir.exists("rows.dat")) << c.what;
        }
      });
}

TEST(OrdixRun, ARowFileBeyondTheFileSizeLimitIsAWriteError) {
  WorkDir dir;
  writeFixture(dir);
  tools::testing::RunLimits limits;
  limits.fileSizeBytes = 100;  // the row pattern file needs about 230 bytes
  RunResult r = tools::testing::runProgram(ordixPath(), dir, limits);
  // Signal 0 means exceeding the limit does not kill the run; it ends instead with write error
  // status 38.
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitStatus, 38);
  EXPECT_EQ(firstLine(r.err), "recio: severe (38): error during write, unit 1, file " + dir.pathOf("rows.dat") + "\n");
}

TEST(OrdixRun, MissingFilesAreCreatedEmptyAndEndTheRun) {
  struct Case {
    const char* missing;
    int unit;
    int echoes;
  };
  // The control file is read on unit 2 and the others on unit 1; echoes counts the names echoed
  // before the missing file is opened.
  const Case cases[] = {{"FILE_N3_.MOD", 2, 0}, {"ext.par", 1, 1}, {"cols.dat", 1, 2}};
  for (const Case& c : cases) {
    WorkDir dir;
    writeFixture(dir);
    std::remove(dir.pathOf(c.missing).c_str());
    RunResult r = tools::testing::runProgram(ordixPath(), dir);
    EXPECT_EQ(r.exitStatus, 24) << c.missing;
    EXPECT_EQ(firstLine(r.err), "recio: severe (24): end-of-file during read, unit " + std::to_string(c.unit) +
                                    ", file " + dir.pathOf(c.missing) + "\n")
        << c.missing;
    // The missing input is expected to exist afterwards and be empty, so opening it for reading
    // creates it.
    ASSERT_TRUE(dir.exists(c.missing)) << c.missing;
    EXPECT_EQ(dir.read(c.missing), "") << c.missing;
    EXPECT_FALSE(dir.exists("rows.dat")) << c.missing;
    std::string wantOut;
    const char* names[] = {"ext.par", "cols.dat"};
    for (int i = 0; i < c.echoes; ++i) wantOut += nameEcho(names[i]);
    EXPECT_EQ(r.out, wantOut) << c.missing;
  }
}

// One pipe named as the parameter file and the column file, both read on unit 1: the parameters
// read it to its end and let it go; the column file cannot read it again and is refused at its
// open, at once, not left waiting for a writer that has gone.
TEST(OrdixRun, APipeNamedForTwoInputsIsRefusedAtItsSecondOpen) {
  WorkDir dir;
  writeFixture(dir);
  std::string control = kControl;
  for (const std::string name : {"ext.par", "cols.dat"})
    control.replace(control.find("'" + name + "'") + 1, name.size(), "shared");
  dir.write("FILE_N3_.MOD", control);
  // The parameters are written into the pipe; the column file's later open of the same pipe is
  // then expected to be refused on unit 1.
  const RunResult r =
      tools::testing::runReadingFromStream(ordixPath(), dir, "shared", tools::testing::Stream::kPipe, kParameters);
  tools::testing::expectRefusedAtOpen(r, dir, "shared", 1, tools::testing::Stream::kPipe);
  EXPECT_FALSE(dir.exists("rows.dat"));
}

}  // namespace
