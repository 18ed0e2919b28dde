/*
 * Tests the experimental-variable code of Evec.h: CEvec::Init sorting products-file declarations
 * into restrictions, measured variables and terms, each kind's data-file reader, the numbered time
 * requests, the result-file reads into currentRun or initialRun, and each kind's Value. Every test
 * works in its own ScopedWorkDir, writes its inputs with WriteFile and compares captured console
 * text against Report strings. Many tests build variables directly by setting index, measured,
 * limits or times, which skips Init and isolates the reading or value code under test. Value is
 * always checked on maps filled by hand or by a preceding ReadResults.
 */
#include "Evec.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "testing/test_support.h"

namespace ctlp {
namespace {

using testing::CapturedConsole;
using testing::ReadFile;
using testing::Report;
using testing::ScopedWorkDir;
using testing::WriteFile;

// Declaration lines of each kind, plus one carrying both exp and func markers; tests compare the
// whole line, leading number included, as the variable's name.
const std::string kExp = " 0.1E+01 '<NAME(x),E|(exp),Expfilename(x.dat)>'";
const std::string kOgr =
    " 0.0E+00 '<NAME(y),E|(ogr),OGRTYPE(+-),SI(2.5),EI(0.01),Ogrfilename(y.dat)>'";
const std::string kFunc = " 0.0E+00 '<NAME(z),E|(func),FUNCTYPE(ADD),Funcfilename(z.dat)>'";
const std::string kBoth =
    " 0.0E+00 '<NAME(w),E|(exp),E|(func),FUNCTYPE(MULT),Expfilename(x.dat),Funcfilename(z.dat)>'";

// The first products line has no E| marker, so it yields no variable but still counts toward the
// 0-based index: kExp gets index 1, kOgr 2, kFunc 3 and kBoth 4.
TEST(CEvecInitTest, DeclarationsOfEachKindInFileOrder) {
  ScopedWorkDir dir;
  WriteFile("x.dat", "1 10\n2 20\n");
  WriteFile("y.dat", "0.5 -1 1\n");
  WriteFile("z.dat", "3\n");
  // The last declaration stands on a last line without a line end.
  WriteFile("pro", " 0.1E+01 '<NAME(a)>'\r\n" + kExp + "\r\n" + kOgr + "\r\n" + kFunc + "\r\n" +
                       kBoth);
  CapturedConsole console;
  CEvec evec;
  ASSERT_TRUE(evec.Init("pro"));
  // One report per variable created, in file order; kBoth yields two, the measured one before the
  // term.
  EXPECT_EQ(console.text(), "Experimental varible found: " + kExp + "\n" +
                                "Ogr-Experimental varible found: " + kOgr + "\n" +
                                "Func-Experimental varible found: " + kFunc + "\n" +
                                "Experimental varible found: " + kBoth + "\n" +
                                "Func-Experimental varible found: " + kBoth + "\n");
  ASSERT_EQ(evec.measured.size(), 2u);
  ASSERT_EQ(evec.restrictions.size(), 1u);
  ASSERT_EQ(evec.functionals.size(), 2u);
  EXPECT_EQ(evec.measured[0].index, 1);
  EXPECT_EQ(evec.measured[0].name, kExp);
  EXPECT_EQ(evec.restrictions[0].index, 2);
  // OGRTYPE(+-) selects kBetween, and SI and EI are taken exactly as written.
  EXPECT_EQ(evec.restrictions[0].type, CEvarOgr::kBetween);
  EXPECT_EQ(evec.restrictions[0].SI, 2.5);
  EXPECT_EQ(evec.restrictions[0].EI, 0.01);
  EXPECT_EQ(evec.functionals[0].index, 3);
  EXPECT_EQ(evec.functionals[0].type, CEvarFunc::kAdd);
  EXPECT_EQ(evec.measured[1].index, 4);
  // A line with both markers gives one entry in each list, and both carry the same index.
  EXPECT_EQ(evec.functionals[1].index, 4);
  EXPECT_EQ(evec.functionals[1].type, CEvarFunc::kMult);
  EXPECT_EQ(evec.functionals[1].name, kBoth);
}

// Declarations are written as func, exp, ogr, yet times come back as restrictions, measured,
// terms.
TEST(CEvecInitTest, CollectTimesVisitsRestrictionsMeasuredThenTerms) {
  ScopedWorkDir dir;
  WriteFile("x.dat", "5 1\n4 1\n");
  WriteFile("y.dat", "3 0 1\n2 0 1\n");
  WriteFile("z.dat", "9\n1\n");
  WriteFile("pro", kFunc + "\n" + kExp + "\n" + kOgr + "\n");
  CapturedConsole console;
  CEvec evec;
  ASSERT_TRUE(evec.Init("pro"));
  // The leading -1 shows that CollectTimes appends rather than replaces.
  std::vector<double> times = {-1};
  evec.CollectTimes(times);
  // Trace: y.dat times 3, 2 sit in a map, giving 2, 3; x.dat 5, 4 gives 4, 5; z.dat keeps its file
  // order 9, 1.
  EXPECT_EQ(times, (std::vector<double>{-1, 2, 3, 4, 5, 9, 1}));
}

// Each refused line still prints its "found" report first, then a specific report, then the
// general init-error report quoting the whole line; a single bad declaration makes the whole Init
// fail.
TEST(CEvecInitTest, RefusedDeclarations) {
  struct Case {
    std::string line;
    std::string reports;  // after the "found" line
  } cases[] = {
      {"0 '<E|(ogr),OGRTYPE( <0),SI(1),EI(1),Ogrfilename(y.dat)>'",
       Report("Invalid argument in 'TYPE' attribute")},
      {"0 '<E|(ogr),OGRTYPE(<0),SI(one),EI(1),Ogrfilename(y.dat)>'",
       Report("Parser: Can't assign tag's value from the string!", "SI",
              "0 '<E|(ogr),OGRTYPE(<0),SI(one),EI(1),Ogrfilename(y.dat)>'")},
      {"0 '<E|(ogr),OGRTYPE(<0),SI(1),EI(1)>'",
       Report("Parser: can't find attribute in the varible string", "Ogrfilename",
              "0 '<E|(ogr),OGRTYPE(<0),SI(1),EI(1)>'")},
      {"0 '<E|(func),FUNCTYPE(SUM),Funcfilename(z.dat)>'",
       Report("Invalid argument in 'TYPE' attribute in the varible name",
              "0 '<E|(func),FUNCTYPE(SUM),Funcfilename(z.dat)>'")},
      {"0 '<E|(exp),Expfilename(nofile.dat)>'", Report("Can't open file", "nofile.dat")},
      {"0 '<E|(exp)>'", Report("Parser: can't find attribute in the varible string",
                               "Expfilename", "0 '<E|(exp)>'")},
  };
  for (const Case& c : cases) {
    // A fresh directory per case, so no data file left by one case can satisfy another.
    ScopedWorkDir dir;
    WriteFile("y.dat", "1\n");
    WriteFile("z.dat", "1\n");
    WriteFile("pro", c.line + "\n");
    CapturedConsole console;
    CEvec evec;
    EXPECT_FALSE(evec.Init("pro")) << c.line;
    std::string masked = console.masked();
    // Cuts the text after the first newline, which ends the "found" report that every case prints.
    std::string found = masked.substr(0, masked.find('\n') + 1);
    EXPECT_EQ(masked.substr(found.size()),
              c.reports + Report("Experimental varible init with string error: ", c.line))
        << c.line;
  }
}

// Neither line of 'a' or 'b' declares a variable, so only the length limit decides: 511 characters
// pass, 512 exceed kMaxDeclarationLine and fail the whole Init with one report naming the file.
TEST(CEvecInitTest, MissingFileAndTooLongLine) {
  ScopedWorkDir dir;
  {
    CapturedConsole console;
    CEvec evec;
    EXPECT_FALSE(evec.Init("nothing"));
    EXPECT_EQ(console.masked(), Report("Can't open file", "nothing"));
  }
  WriteFile("pro", "0 '<A(x)>'\n" + std::string(511, 'a') + "\n" + std::string(512, 'b') + "\n");
  CapturedConsole console;
  CEvec evec;
  EXPECT_FALSE(evec.Init("pro"));
  EXPECT_EQ(console.masked(), Report("Parser: Input line too big in file ", "pro"));
}

// The measured, restriction and term readers, each on files that end without a newline or with
// leftover numbers.
TEST(DataFileTest, EveryCompleteRecordIsKept) {
  ScopedWorkDir dir;
  // Measured pairs: a later pair replaces, the last pair without a line end counts, a lone
  // number at the end is dropped.
  WriteFile("m.dat", "1 10\n2 20\r\n1 11\n3\t30");
  WriteFile("m2.dat", "1 10\n2");
  WriteFile("r.dat", "0.5 -1 1\n0.5 -2 2\n1.5 -3 3");  // "+-": last triple without line end
  WriteFile("r2.dat", "1 -1 1\n2 -2");                 // incomplete triple dropped
  WriteFile("s.dat", "2\n1\n2\n3");                    // "<0": single times, repeats ignored
  WriteFile("t.dat", "3 1 3\n2");                      // time list: file order, repeats kept
  CapturedConsole console;
  CEvarExp m, m2;
  ASSERT_TRUE(m.Init("0 '<Expfilename(m.dat)>'", 0));
  ASSERT_TRUE(m2.Init("0 '<Expfilename(m2.dat)>'", 0));
  // Trace of m.dat: (1,10), then (2,20) after a CRLF, then (1,11) replaces the first pair, and
  // (3,30) after a tab is kept though no line end follows it.
  EXPECT_EQ(m.measured, (TimeMap{{1, 11}, {2, 20}, {3, 30}}));
  EXPECT_EQ(m2.measured, (TimeMap{{1, 10}}));
  CEvarOgr r, r2, s;
  ASSERT_TRUE(r.Init("0 '<OGRTYPE(+-),SI(1),EI(1),Ogrfilename(r.dat)>'", 0));
  ASSERT_TRUE(r2.Init("0 '<OGRTYPE(+-),SI(1),EI(1),Ogrfilename(r2.dat)>'", 0));
  ASSERT_TRUE(s.Init("0 '<OGRTYPE(<0),SI(1),EI(1),Ogrfilename(s.dat)>'", 0));
  using Limits = std::map<CReal, std::pair<CReal, CReal>>;
  // The second triple at 0.5 replaces the first, just as a repeated measured time does.
  EXPECT_EQ(r.limits, (Limits{{0.5, {-1, 1}}, {1.5, {-3, 3}}}));
  EXPECT_EQ(r2.limits, (Limits{{1, {-1, 1}}}));
  // "<0" files hold one time per line and get zero limits; the map collapses the repeated 2.
  EXPECT_EQ(s.limits, (Limits{{1, {0, 0}}, {2, {0, 0}}, {3, {0, 0}}}));
  CEvarFunc t;
  ASSERT_TRUE(t.Init("0 '<FUNCTYPE(ADD),Funcfilename(t.dat)>'", 0));
  // Terms keep a plain list, so file order and repeats survive.
  EXPECT_EQ(t.times, (std::vector<double>{3, 1, 3, 2}));
  std::vector<double> times;
  // AddTimes appends the term's list as is, then the restriction's times in ascending map order.
  t.AddTimes(times);
  s.AddTimes(times);
  EXPECT_EQ(times, (std::vector<double>{3, 1, 3, 2, 1, 2, 3}));
  // Dropping an incomplete last record is silent; a report appears only when a read stops at a
  // word.
  EXPECT_EQ(console.text(), "");
}

// A read that stops at a word before the end of a data file keeps the records before it (as if
// the file ended there) and says in one report line which file and which line it stopped at.
TEST(DataFileTest, AReadThatStopsBeforeTheEndSaysWhere) {
  ScopedWorkDir dir;
  // The noise line begins with a letter so the reader stops at its first byte instead of taking
  // part of it as a number.
  std::string noise = "z";  // random bytes, beginning with a letter
  // A fixed seed makes the bytes the same on every run.
  std::uint32_t state = 7;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1103515245u + 12345u;
    noise += static_cast<char>(state >> 24);
  }
  struct Case {
    std::string kind;  // "exp", "+-" (triples) or "func" (times)
    std::string content;
    std::vector<double> times;  // the times kept
    // Report lines are counted from 1, and blank lines count too.
    int line;                   // the line of the report; 0: read to the end, no report
  } cases[] = {
      {"exp", "time value\n1 10\n", {}, 1},
      {"exp", "1 10\n2 20\n# measured 2026\n", {1, 2}, 3},
      {"exp", "1 10\r\n2 20\r\n" + noise, {1, 2}, 3},
      {"exp", std::string(1 << 20, '7'), {}, 1},  // one 1 MB line without a line end
      {"exp", std::string(1 << 20, 'x'), {}, 1},
      {"exp", "1 10\n\n\n2 nan\n", {1}, 4},
      {"exp", "1 10\n2 1e400\n3 30\n", {1}, 2},
      {"exp", "1 10\n-inf 20\n", {1}, 2},
      {"exp", "1 10\n2", {1}, 0},  // an incomplete pair at the end: dropped without a word
      {"+-", "1 -1 1\n2 low 3\n", {1}, 2},
      {"+-", "1 -1 1\n" + noise, {1}, 2},
      {"func", "3\n1\ninf\n", {3, 1}, 3},
      {"func", "3 1 3 2", {3, 1, 3, 2}, 0},
  };
  // The same d.dat is rewritten for each case; the kept times are observed through AddTimes.
  for (const Case& c : cases) {
    WriteFile("d.dat", c.content);
    CapturedConsole console;
    std::vector<double> times;
    if (c.kind == "exp") {
      CEvarExp v;
      ASSERT_TRUE(v.Init("0 '<Expfilename(d.dat)>'", 0));
      v.AddTimes(times);
    } else if (c.kind == "+-") {
      CEvarOgr v;
      ASSERT_TRUE(v.Init("0 '<OGRTYPE(+-),SI(1),EI(1),Ogrfilename(d.dat)>'", 0));
      v.AddTimes(times);
    } else {
      CEvarFunc v;
      ASSERT_TRUE(v.Init("0 '<FUNCTYPE(ADD),Funcfilename(d.dat)>'", 0));
      v.AddTimes(times);
    }
    // Only the first 40 characters name the case, which keeps failure messages short for the 1 MB
    // inputs.
    EXPECT_EQ(times, c.times) << c.content.substr(0, 40);
    EXPECT_EQ(console.masked(),
              c.line == 0 ? "" : Report("Parser: Data file read stopped before its end: ", "d.dat",
                                        std::to_string(c.line)))
        << c.content.substr(0, 40);
  }
}

// An empty file is accepted: no times are requested and Value is 0, unlike kFailedValue when
// points exist but results are missing.
TEST(DataFileTest, EmptyMeasuredFileRequestsNothingAndContributesNothing) {
  ScopedWorkDir dir;
  WriteFile("m.dat", "");
  CEvarExp m;
  ASSERT_TRUE(m.Init("0 '<Expfilename(m.dat)>'", 0));
  std::vector<double> times;
  m.AddTimes(times);
  EXPECT_TRUE(times.empty());
  EXPECT_EQ(m.Value(), 0.0);
}

// Restrictions come first even though the measured variable is declared first, and the request
// counter runs on across variables.
TEST(TimeRequestTest, NumberedFromOneAcrossVariablesInSequenceOrder) {
  ScopedWorkDir dir;
  WriteFile("a.dat", "2.5\n0.5\n");
  WriteFile("b.dat", "1 0 1\n-1e-7 0 1\n");
  WriteFile("m.dat", "1 5\n3 5\n1e10 5\n");
  WriteFile("pro", "0 '<E|(exp),Expfilename(m.dat)>'\n"
                   "0 '<E|(ogr),OGRTYPE(<0),SI(1),EI(1),Ogrfilename(a.dat)>'\n"
                   "0 '<E|(ogr),OGRTYPE(+-),SI(1),EI(1),Ogrfilename(b.dat)>'\n");
  CapturedConsole console;
  CEvec evec;
  ASSERT_TRUE(evec.Init("pro"));
  WriteFile("vrc", "keep\r\n");
  ASSERT_TRUE(evec.WriteTimeRequests("vrc"));
  // Trace: a.dat "<0" sorted gives 0.5, 2.5 (e1, e2); b.dat "+-" gives -1e-7, 1 (e3, e4); m.dat
  // gives 1, 3, 1e10 (e5 to e7). Each line is a 15-digit mantissa with a three-digit exponent, a
  // tab, the tag and CRLF, appended after the existing "keep" line.
  EXPECT_EQ(ReadFile("vrc"),
            "keep\r\n"
            "5.000000000000000e-001\t'<u(time_out)u(e1)>'\r\n"
            "2.500000000000000e+000\t'<u(time_out)u(e2)>'\r\n"
            "-1.000000000000000e-007\t'<u(time_out)u(e3)>'\r\n"
            "1.000000000000000e+000\t'<u(time_out)u(e4)>'\r\n"
            "1.000000000000000e+000\t'<u(time_out)u(e5)>'\r\n"
            "3.000000000000000e+000\t'<u(time_out)u(e6)>'\r\n"
            "1.000000000000000e+010\t'<u(time_out)u(e7)>'\r\n");
  // A path that cannot be opened returns false and names the file in its report.
  EXPECT_FALSE(evec.WriteTimeRequests("nodir/vrc"));
  EXPECT_NE(console.masked().find(Report("Can't open file", "nodir/vrc")), std::string::npos);
}

// A small result file: four header lines, then rows "time v1 v2 v3".
const char kResult[] =
    "header 1\nheader 2\nheader 3\nheader 4\n"
    "0.0 1 2 3\n"
    "1.0 4 5 6\n"
    "2.00000000005 7 8 9\r\n"
    "3.0 10 11 12\n";

// Each test gets its own directory and one console capture that lasts the whole test.
class ReadResultTest : public ::testing::Test {
 protected:
  ScopedWorkDir dir_;
  CapturedConsole console_;
};

// index selects the column after the time: 0 is the first value column.
TEST_F(ReadResultTest, ColumnsAndTimeMatching) {
  WriteFile("res", kResult);
  CEvec evec;
  CEvarExp a;  // column 1, times 0 (exact), 2 (within 1e-10)
  a.index = 0;
  a.measured = {{0.0, 1}, {2.0, 1}};
  CEvarExp b;  // last column, then the next row must still be found
  b.index = 2;
  b.measured = {{1e-10, 1}, {1.0, 1}, {3.0, 1}};
  CEvarFunc f;  // column 2
  f.index = 1;
  f.times = {1.0, 3.0};
  evec.measured = {a, b};
  evec.functionals = {f};
  ASSERT_TRUE(evec.ReadResults("res"));
  // Time 2.0 matches row 2.00000000005 because they differ by 5e-11, within the 1e-10 tolerance.
  EXPECT_EQ(evec.measured[0].currentRun, (TimeMap{{0.0, 1}, {2.0, 7}}));
  // Time 1e-10 matches row 0.0 at exactly the tolerance, and column 3 is read for all three rows.
  EXPECT_EQ(evec.measured[1].currentRun, (TimeMap{{1e-10, 3}, {1.0, 6}, {3.0, 12}}));
  EXPECT_EQ(evec.functionals[0].currentRun, (TimeMap{{1.0, 5}, {3.0, 11}}));
  // ReadResults fills only currentRun; initialRun stays empty until ReadInitialResults.
  EXPECT_TRUE(evec.measured[0].initialRun.empty());
  ASSERT_TRUE(evec.ReadInitialResults("res"));
  EXPECT_EQ(evec.measured[0].initialRun, (TimeMap{{0.0, 1}, {2.0, 7}}));
  EXPECT_EQ(console_.text(), "");
}

// r finds 1.0 (value 4) but not 1.5, so the read fails and reports 1.5.
TEST_F(ReadResultTest, MissingRowStopsTheReadAndClearsLaterVariables) {
  WriteFile("res", kResult);
  CEvec evec;
  CEvarOgr r;
  r.index = 0;
  r.limits = {{1.0, {0, 0}}, {1.5, {0, 0}}};
  CEvarExp later;
  later.index = 0;
  later.measured = {{0.0, 1}};
  later.currentRun = {{0.0, 99}};  // from an earlier evaluation
  evec.restrictions = {r};
  evec.measured = {later};
  EXPECT_FALSE(evec.ReadResults("res"));
  EXPECT_EQ(console_.masked(), Report("Parser: Can't find necessary time value", "1.5"));
  EXPECT_EQ(evec.restrictions[0].currentRun, (TimeMap{{1.0, 4}}));
  // A variable after the failure has its stale currentRun cleared, so an older run's values cannot
  // reach Value.
  EXPECT_TRUE(evec.measured[0].currentRun.empty());
}

// Unsorted or repeated time lists read only their distinct times, 1 and 3, giving column-1 values
// 4 and 10.
TEST_F(ReadResultTest, TimeListsOutOfOrderOrWithRepeatsReadTheirDistinctTimes) {
  WriteFile("res", kResult);
  for (std::vector<double> times : {std::vector<double>{3.0, 1.0}, std::vector<double>{1.0, 1.0, 3.0},
                                    std::vector<double>{3.0, 1.0, 3.0, 1.0}}) {
    CEvec evec;
    CEvarFunc f;
    f.index = 0;
    f.times = times;
    CEvarFunc later = f;  // still read after the first
    later.times = {2.0};
    evec.functionals = {f, later};
    EXPECT_TRUE(evec.ReadResults("res"));
    EXPECT_EQ(evec.functionals[0].currentRun, (TimeMap{{1.0, 4}, {3.0, 10}}));
    // The second variable still finds time 2, which lies before the first variable's last time 3.
    EXPECT_EQ(evec.functionals[1].currentRun, (TimeMap{{2.0, 7}}));
  }
  EXPECT_EQ(console_.text(), "");
}

TEST_F(ReadResultTest, TimeJustOutsideToleranceIsNotFound) {
  WriteFile("res", "h\nh\nh\nh\n1e-10 5\n");
  CEvec evec;
  CEvarFunc f;
  f.times = {-1e-11};  // differs by 1.1e-10
  evec.functionals = {f};
  EXPECT_FALSE(evec.ReadResults("res"));
}

// A failed read in each case clears the earlier currentRun value 42 as well as reporting.
TEST_F(ReadResultTest, ShortRowOrMissingFileOrNoRows) {
  struct Case {
    std::string content;  // "" = no file
    std::string reports;
  } cases[] = {
      {"h\nh\nh\nh\n1.0 5\n2.0 6 7\n", Report("Parser Error: Can't assign double value")},
      {"", Report("Can't open file", "res")},
      {"h\nh\nh\nh\n", Report("Parser: Can't find necessary time value", "1")},
      {"h\nh\n", Report("Parser: Can't find necessary time value", "1")},
  };
  for (const Case& c : cases) {
    // Removes the previous case's file; an empty content string means no file at all.
    std::remove("res");
    if (!c.content.empty()) WriteFile("res", c.content);
    CapturedConsole console;
    CEvec evec;
    CEvarExp m;
    m.index = 1;
    m.measured = {{1.0, 1}};
    m.currentRun = {{1.0, 42}};
    evec.measured = {m};
    EXPECT_FALSE(evec.ReadResults("res"));
    EXPECT_TRUE(evec.measured[0].currentRun.empty());
    EXPECT_EQ(console.masked(), c.reports);
  }
}

// Whatever stands in the result file's place, the read ends with a report and bounded memory:
// a row or header line past the limit, a device that never ends, a pipe, a directory.
TEST_F(ReadResultTest, ResultFilesThatCannotBeReadInBoundedMemory) {
  // The line is four characters plus kMaxResultLine sevens plus the newline, so it exceeds the
  // limit; the report quotes only its first 1023 characters.
  const std::string long_row = "1.0 " + std::string(kMaxResultLine, '7') + "\n";
  struct Case {
    std::string setup;    // "file", "zero", "fifo" or "dir"
    std::string content;  // of the file
    std::string reports;
  } cases[] = {
      {"file", "h\nh\nh\nh\n" + long_row,
       Report("Parser: Intup line is too big", long_row.substr(0, 1023))},
      {"file", std::string(kMaxResultLine + 5, 'h') + "\nh\nh\nh\n1.0 5\n",
       Report("Parser: Intup line is too big", std::string(1023, 'h'))},
      {"zero", "", Report("Can't open file", "res")},
      {"fifo", "", Report("Can't open file", "res")},
      {"dir", "", Report("Can't open file", "res")},
  };
  // The "zero", "fifo" and "dir" cases all expect only the open-failure report, the same as a
  // missing file.
  for (const Case& c : cases) {
    std::filesystem::remove_all("res");
    if (c.setup == "file") WriteFile("res", c.content);
    if (c.setup == "zero") std::filesystem::create_symlink("/dev/zero", "res");
    if (c.setup == "fifo") {
      ASSERT_EQ(::mkfifo("res", 0600), 0);
    }
    if (c.setup == "dir") std::filesystem::create_directory("res");
    CapturedConsole console;
    CEvec evec;
    CEvarExp m;
    m.index = 0;
    m.measured = {{1.0, 1}};
    evec.measured = {m};
    EXPECT_FALSE(evec.ReadResults("res")) << c.setup;
    // resultRows stays false in every case, so the run counts as failed as a whole.
    EXPECT_FALSE(evec.resultRows) << c.setup;
    EXPECT_TRUE(evec.measured[0].currentRun.empty());
    EXPECT_EQ(console.masked(), c.reports) << c.setup;
  }
}

// Blank and whitespace-only lines after the header are passed over; the "end of rows" line ends
// the scan, so row 2.0 beyond it is never reached.
TEST_F(ReadResultTest, BlankRowsArePassedOverAWordRowEndsTheScan) {
  WriteFile("res", "h\nh\nh\nh\n\n \t\r\n1.0 5 6\nend of rows\n2.0 7 8\n");
  CEvec evec;
  CEvarFunc f;
  f.index = 1;
  f.times = {1.0, 2.0};
  evec.functionals = {f};
  EXPECT_FALSE(evec.ReadResults("res"));
  EXPECT_EQ(evec.functionals[0].currentRun, (TimeMap{{1.0, 6}}));
  EXPECT_EQ(console_.masked(), Report("Parser: Can't find necessary time value", "2"));
}

// With no variables, only the file's presence decides: missing fails, empty succeeds.
TEST_F(ReadResultTest, NoVariablesStillNeedsTheFile) {
  CEvec evec;
  EXPECT_FALSE(evec.ReadResults("res"));
  WriteFile("res", "");
  EXPECT_TRUE(evec.ReadResults("res"));
}

TEST(ValueTest, MeasuredVariable) {
  CapturedConsole console;
  CEvarExp m;
  m.name = "EXPNAME";
  m.measured = {{1.0, 2.0}, {2.0, -4.0}};
  m.currentRun = {{1.0, 1.0}, {2.0, -5.0}};
  // Both points are off by 1, and the expected sum is 1/2 + 1/4, divided by the measured values 2
  // and 4.
  EXPECT_DOUBLE_EQ(m.Value(), 0.5 + 0.25);
  EXPECT_EQ(console.text(), "");
  // 2 + 1e-9 is outside the 1e-10 tolerance; the points are still paired in order, but a mismatch
  // report names the variable.
  m.currentRun = {{1.0, 1.0}, {2.0 + 1e-9, -5.0}};
  EXPECT_DOUBLE_EQ(m.Value(), 0.75);  // pair used all the same
  EXPECT_EQ(console.masked(), Report("RunTime: times in exp varibles mismatch!", "EXPNAME"));
}

TEST(ValueTest, MissingPointsOrNonFiniteTermsNeverLookLikeAFit) {
  CapturedConsole console;
  CEvarExp m;
  m.name = "M";
  m.measured = {{1.0, 2.0}, {2.0, 4.0}};
  m.currentRun = {{1.0, 2.0}};
  // One point missing and then none each give kFailedValue and one dot-count report naming M.
  EXPECT_EQ(m.Value(), kFailedValue);
  m.currentRun = {};
  EXPECT_EQ(m.Value(), kFailedValue);
  CEvarExp zero;
  zero.measured = {{1.0, 0.0}};
  zero.currentRun = {{1.0, 0.0}};  // 0/0
  // A 0/0 term gives kFailedValue without a report, which is why only the two M reports are
  // expected.
  EXPECT_EQ(zero.Value(), kFailedValue);
  CEvarOgr r;
  r.name = "R";
  r.type = CEvarOgr::kBelowZero;
  r.EI = 0.1;
  r.SI = 1;
  r.limits = {{1.0, {0, 0}}};
  r.initialRun = {{1.0, 0.0}};
  r.currentRun = {{1.0, 1.0}};  // 1/0
  // A reference value of 0 makes the ratio 1/0, which also becomes kFailedValue.
  EXPECT_EQ(r.Value(), kFailedValue);
  EXPECT_EQ(console.masked(),
            Report("RunTime: number of dots in experimental varibles mismatch!", "M") +
                Report("RunTime: number of dots in experimental varibles mismatch!", "M"));
}

// Restrictions and functional terms pair the points they have: a point missing from the latest
// run (or from the reference run) adds nothing, and the others keep their own times.
TEST(ValueTest, RestrictionsAndTermsPairThePointsTheyHave) {
  CapturedConsole console;
  CEvarOgr r;
  r.type = CEvarOgr::kBelowZero;
  r.EI = 0.5;
  r.SI = 1;
  r.limits = {{1.0, {0, 0}}, {2.0, {0, 0}}, {3.0, {0, 0}}};
  r.initialRun = {{1.0, 1.0}, {2.0, 2.0}, {3.0, 4.0}};
  r.currentRun = {{1.0, 1.0}, {3.0, 8.0}};  // r = 1 and 2; the point at 2 is missing
  // Trace: r = 1/1 at time 1 and 8/4 = 2 at time 3, both above EI 0.5, so (1 + 4) / 0.5^2 * SI 1;
  // time 2 adds nothing.
  EXPECT_DOUBLE_EQ(r.Value(), (1.0 + 4.0) / 0.25);
  r.currentRun = {};
  // An empty latest run gives 0 here, not kFailedValue as for measured variables.
  EXPECT_EQ(r.Value(), 0.0);
  r.currentRun = {{3.0, 8.0}};
  r.initialRun = {{1.0, 1.0}};  // no reference at 3
  EXPECT_EQ(r.Value(), 0.0);
  CEvarFunc f;
  f.type = CEvarFunc::kAdd;
  f.times = {2.0, 1.0, 2.0};
  f.currentRun = {{1.0, 3.0}, {2.0, 0.5}};
  // The repeated 2 in times counts once: 3 + 0.5.
  EXPECT_EQ(f.Value(), 3.5);
  f.currentRun = {{1.0, 3.0}};
  EXPECT_EQ(f.Value(), 3.0);
  EXPECT_EQ(console.text(), "");
}

TEST(ValueTest, RestrictionsOfEachType) {
  struct Case {
    int type;
    double EI, SI;
    std::vector<double> initial, current, lower, upper;
    double expected;
  } cases[] = {
      // "<0": r = B/A summed as r*r where r > EI, then / EI^2 * SI.
      {CEvarOgr::kBelowZero, 0.5, 3, {2, 2, 2}, {2, 0.5, 1.2}, {0, 0, 0}, {0, 0, 0},
       (1.0 + 0.36) / 0.25 * 3},
      {CEvarOgr::kBelowZero, 0.5, 3, {2, 2}, {1, -4}, {0, 0}, {0, 0}, 0.0},  // r == EI: nothing
      // "+-": (L-B)^2/A^2 where L-B > EI, (B-U)^2/A^2 where B-U > EI.
      {CEvarOgr::kBetween, 0.1, 2, {2, 2, 2}, {-1, 0.5, 3}, {0, 0, 0}, {1, 1, 1},
       (1.0 / 4 + 4.0 / 4) / 0.01 * 2},
      {CEvarOgr::kBetween, 0.1, 2, {1, 1}, {-0.05, 1.05}, {0, 0}, {1, 1}, 0.0},
      // "=0": q = sum |B/A| / EI; SI*(q-0.5)^2 when q >= 0.5.
      {CEvarOgr::kEqualZero, 0.5, 4, {2, -2}, {1, 1}, {0, 0}, {0, 0}, 4 * (2.0 - 0.5) * (2.0 - 0.5)},
      {CEvarOgr::kEqualZero, 4, 4, {2, -2}, {1, 1}, {0, 0}, {0, 0}, 0.0},  // q = 0.25
      {CEvarOgr::kEqualZero, 2, 4, {2, -2}, {1, 1}, {0, 0}, {0, 0}, 0.0},  // q = 0.5: 0
  };
  // Each case uses times 0 to n-1 in the limits, the reference run and the latest run alike, so
  // every point pairs.
  for (const Case& c : cases) {
    CEvarOgr r;
    r.type = c.type;
    r.EI = c.EI;
    r.SI = c.SI;
    for (std::size_t i = 0; i < c.initial.size(); ++i) {
      double t = static_cast<double>(i);
      r.limits[t] = {c.lower[i], c.upper[i]};
      r.initialRun[t] = c.initial[i];
      r.currentRun[t] = c.current[i];
    }
    EXPECT_DOUBLE_EQ(r.Value(), c.expected) << "type " << c.type;
  }
}

TEST(ValueTest, FunctionalTerms) {
  CEvarFunc add;
  add.type = CEvarFunc::kAdd;
  add.times = {1, 2, 3};
  add.currentRun = {{1, 2.5}, {2, -1}, {3, 0.5}};
  // kAdd sums the latest values: 2.5 - 1 + 0.5 = 3.
  EXPECT_EQ(add.Value(), 3.0);
  CEvarFunc mult = add;
  mult.type = CEvarFunc::kMult;
  EXPECT_EQ(mult.Value(), 0.0);
}

TEST(ReadNthDoubleTest, KeepsTheLastNumber) {
  std::istringstream in("1 2 3 4");
  double v = 0;
  // n = 2 consumes three numbers and keeps the third, 3.
  EXPECT_TRUE(ReadNthDouble(in, 2, v));
  EXPECT_EQ(v, 3);
  // The second call reads 4, then finds no second number and returns false; value keeps the last
  // number read.
  EXPECT_FALSE(ReadNthDouble(in, 1, v));
  EXPECT_EQ(v, 4);
}

}  // namespace
}  // namespace ctlp
