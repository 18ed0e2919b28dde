/*
 * Tests the line and name readers used on the model's control files, and the model functional
 * CKvadrFuncUE that writes time requests and control values, runs the model program and reads its
 * result file. The readers are checked with tables of good and bad input and the exact reports
 * they print. The model functional is checked from its initial run through later evaluations: the
 * request and control lines it writes, the backup copies named with "d_", and the result values it
 * reads back. The failure tests check which write or read failures end the run with
 * ControlFileWriteError, which fail only the evaluation, and that no model runs after a failed
 * write.
 */
#include "PoiskCtlpTask.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "testing/test_support.h"
#include "unprivileged_user.h"

namespace ctlp {
namespace {

using testing::CapturedConsole;
using testing::FileExists;
using testing::ModelRunLog;
using testing::ReadFile;
using testing::Report;
using testing::ScopedWorkDir;
using testing::TestModelBinary;
using testing::TestPlatform;
using testing::WriteFile;

TEST(ReadLineTest, LinesLimitsAndLastLine) {
  CapturedConsole console;
  std::string ok1023(1023, 'a'), long1024(1024, 'b');
  // A CRLF line, an empty line, a line of 1023 characters, one of 1024, then two short lines, the
  // last with no line end.
  std::istringstream in("first\r\n\n" + ok1023 + "\n" + long1024 + "\nafter\nlast");
  std::string line = "unchanged";
  bool too_long = false;
  ASSERT_TRUE(ReadLine(line, in));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(ReadLine(line, in));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(ReadLine(line, in));
  EXPECT_EQ(line, ok1023);
  // A 1024-character line is refused and the output keeps its previous value; the report shows the
  // first 1023 characters.
  EXPECT_FALSE(ReadLine(line, in, &too_long));
  EXPECT_TRUE(too_long);
  EXPECT_EQ(line, ok1023);
  EXPECT_EQ(console.masked(), Report("Parser: Intup line is too big", std::string(1023, 'b')));
  // Reading goes on with the next line, and the rest of the long line is dropped.
  ASSERT_TRUE(ReadLine(line, in, &too_long));
  EXPECT_FALSE(too_long);
  EXPECT_EQ(line, "after");
  ASSERT_TRUE(ReadLine(line, in));  // a last line without a line end is delivered
  EXPECT_EQ(line, "last");
  // The end of the stream gives false without setting too_long.
  EXPECT_FALSE(ReadLine(line, in, &too_long));
  EXPECT_FALSE(too_long);
}

// On success the text becomes what lies between its first two quotes, so "a'b'c'd'" gives "b".
// Without a first quote the text stays as it was; without a second quote it becomes the part after
// the first quote.
TEST(ExtractQuotedTest, Table) {
  struct Case {
    std::string text;
    bool ok;
    std::string result;
    std::string report;
  } cases[] = {
      {"  'name' rest", true, "name", ""},
      {"'with blanks inside ' x", true, "with blanks inside ", ""},
      {"''", true, "", ""},
      {"a'b'c'd'", true, "b", ""},
      {"no quote", false, "no quote",
       Report("Parser Error: Can't find first ' symbol in string ", "no quote")},
      {"one 'quote", false, "quote",
       Report("Parser Error: Can't find second ' symbol in string ", "quote")},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    std::string text = c.text;
    EXPECT_EQ(ExtractQuoted(text), c.ok) << c.text;
    EXPECT_EQ(text, c.result) << c.text;
    EXPECT_EQ(console.masked(), c.report) << c.text;
  }
}

using Reader = bool (*)(std::string&);

TEST(FileNameReadersTest, EachReaderItsLine) {
  ScopedWorkDir dir;
  // The fourth line names the products file and the fifth the constants file; a name may hold
  // blanks and be followed by other text.
  WriteFile("FILE_N3_.MOD", "'one'\n'ext'\n'struct'\n'my products' x\n'const.dat'\n'six'\n");
  // The second, third and sixth lines are read; the leading blank and the CRLF line ends do not
  // change the names.
  WriteFile("file_n5_.mod", "'l1'\r\n 'vrc.###'\r\n'vrp.###'\r\n'l4'\r\n'l5'\r\n'_di_.###'");
  struct Case {
    Reader reader;
    std::string name;
  } cases[] = {{ReadDinproName, "my products"},
               {ReadConstName, "const.dat"},
               {ReadVrcEvolName, "vrc.###"},
               {ReadVrpEvolName, "vrp.###"},
               {ReadDiName, "_di_.###"}};  // the last line has no line end
  CapturedConsole console;
  for (const Case& c : cases) {
    std::string name;
    EXPECT_TRUE(c.reader(name));
    EXPECT_EQ(name, c.name);
  }
  // Good input prints nothing.
  EXPECT_EQ(console.text(), "");
}

TEST(FileNameReadersTest, Failures) {
  struct Case {
    std::string file_n5;  // "" = no file
    Reader reader;
    bool ok;
    std::string name;  // the output afterwards (starts as "old")
    std::string reports;
  } cases[] = {
      {"", ReadDiName, false, "old", Report("Can't open file:", "file_n5_.mod")},
      {"a\nb\nc\nd\ne\n", ReadDiName, false, "old", ""},  // too few lines: no report of its own
      {"a\n'only one\n", ReadVrcEvolName, false, "only one",
       Report("Parser Error: Can't find second ' symbol in string ", "only one") +
           Report("Parser Error: Can't get vrc_evol.### filename from string: ", "only one")},
      {"a\nb\nno quotes\n", ReadVrpEvolName, false, "no quotes",
       Report("Parser Error: Can't find first ' symbol in string ", "no quotes") +
           Report("Parser Error: Can't get vrp_evol.### filename from string: ", "no quotes")},
      {"a\n'" + std::string(1022, 'x') + "'\n", ReadVrcEvolName, false, "old",
       Report("Parser: Intup line is too big", "'" + std::string(1022, 'x'))},
      {"a\n''\n", ReadVrcEvolName, true, "", ""},
  };
  // A fresh directory for each case, so that the no-file case really has no file.
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    if (!c.file_n5.empty()) WriteFile("file_n5_.mod", c.file_n5);
    CapturedConsole console;
    std::string name = "old";
    // A 1024-character line fails before any quote is looked for, so the name keeps "old". An
    // empty pair of quotes is accepted and gives an empty name.
    EXPECT_EQ(c.reader(name), c.ok) << c.file_n5;
    EXPECT_EQ(name, c.name) << c.file_n5;
    EXPECT_EQ(console.masked(), c.reports) << c.file_n5;
  }
}

// File names are matched without regard to case. Two matches count as no file, and the report
// gives the name in lower case.
TEST(FileNameReadersTest, TwoCandidatesWithoutRegardToCaseIsNoFile) {
  ScopedWorkDir dir;
  WriteFile("FILE_N3_.MOD", "1\n2\n3\n'p'\n'c'\n");
  WriteFile("File_N3_.mod", "1\n2\n3\n'p'\n'c'\n");
  CapturedConsole console;
  std::string name;
  EXPECT_FALSE(ReadConstName(name));
  EXPECT_EQ(console.masked(), Report("Can't open file:", "file_n3_.mod"));
}

TEST(ReadScriptNameTest, Table) {
  struct Case {
    std::string file_n1;
    std::string template_line;  // "" = no template file
    bool ok;
    std::string name;
    std::string reports;
  } cases[] = {
      {"1\n2\n3\n4\n'tpl' 'tpl.lst' '<no>'\n", " 0.0 '<REC(x),B(y)>'  tail\n", true,
       "'<REC(x),B(y)>'", ""},
      {"1\n2\n3\n4\n'tpl'\n", "1.5\t'<A(x), B(y)>'\n", true, "'<A(x),", ""},
      {"1\n2\n3\n4\n'tpl'\n", "0.1-119 token", true, "token", ""},
      {"1\n2\n3\n4\n'tpl'\n", "7\n", false, "old",
       Report("Parser: can't assignt scriptname string from", "7")},
      {"1\n2\n3\n4\n'tpl'\n", "word '<A(x)>'\n", false, "old",
       Report("Parser: can't assignt scriptname string from", "word '<A(x)>'")},
      {"1\n2\n3\n4\n'tpl'\n", "1 " + std::string(512, 't') + "\n", false, "old",
       Report("Parser: can't assignt scriptname string from", "1 " + std::string(512, 't'))},
      {"1\n2\n3\n4\n'tpl'\n", "", false, "old", Report("Can't open file:", "tpl")},
      {"1\n2\n3\n4\n", " 0.0 'x'\n", false, "old", ""},
      {"1\n2\n3\n4\ntpl\n", " 0.0 'x'\n", false, "old",
       Report("Parser Error: Can't find first ' symbol in string ", "tpl") +
           Report("Parser Error: Can't get scriptname filename from string: ", "tpl")},
  };
  // The template line must start with a number, which may be in the "0.1-119" form, followed by a
  // token of fewer than 512 characters. The token ends at the first blank, so "'<A(x), B(y)>'"
  // gives "'<A(x),".
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    WriteFile("FILE_N1_.MOD", c.file_n1);
    if (!c.template_line.empty()) WriteFile("tpl", c.template_line);
    CapturedConsole console;
    std::string name = "old";
    EXPECT_EQ(ReadScriptName(name), c.ok) << c.template_line;
    EXPECT_EQ(name, c.name) << c.template_line;
    EXPECT_EQ(console.masked(), c.reports) << c.template_line;
  }
}

TEST(ReadScriptNameTest, MissingFirstControlFile) {
  ScopedWorkDir dir;
  CapturedConsole console;
  std::string name;
  // No FILE_N1_.MOD at all gives the open report with the lower-case name.
  EXPECT_FALSE(ReadScriptName(name));
  EXPECT_EQ(console.masked(), Report("Can't open file:", "file_n1_.mod"));
}

// ---------------------------------------------------------------------------------------------
// The model functional with the test model-run program.

const char kProducts[] =
    " 0.1E+01 '<NAME(x),DECAY(k)>'\r\n"
    " 0.5E+00 '<NAME(u),U(ctlp),LB(0),RB(1),T0(0),TF(10),EPS(0.01),MAXINT(2)>'\r\n"
    " 0.0E+00 '<NAME(m),SRC(u),E|(exp),Expfilename(m.dat)>'\r\n"
    " 0.0E+00 '<NAME(r),SRC(u),E|(ogr),OGRTYPE(<0),SI(1),EI(0.5),Ogrfilename(r.dat)>'\r\n"
    "  0.0  '<I(++++)>'  PRODUCTS\r\n";
// The constant control k, with start 0.3, bounds [0, 2] and one point; its line comes first in the
// vrc file on every evaluation.
const char kConstants[] =
    " 0.3E+00 '<NAME(k),U(ctlp),LB(0),RB(2),T0(0),TF(1),EPS(0.001),MAXINT(1)>'\r\n"
    "  0.0   '<I(++++)>' CONSTANTS\r\n";

// The vrc and vrp names are the second and third lines of file_n5_.mod, so tests can point them
// elsewhere.
void WriteModel(const std::string& vrc = "vrc_evol.###", const std::string& vrp = "vrp_evol.###") {
  WriteFile("FILE_N3_.MOD", "'n3'\n'ext'\n'struct'\n'pro'\n'const'\n");
  WriteFile("file_n5_.mod", "'n5'\n'" + vrc + "'\n'" + vrp + "'\n'pro'\n'const'\n'_di_.###'\n");
  WriteFile("pro", kProducts);
  WriteFile("const", kConstants);
  // The time 1 is given twice, and the model functional keeps it once.
  WriteFile("m.dat", "1 0.5\n1.0 0.5\n6 0.25\n");        // times 1, 6
  // The times are given out of order and come out sorted in the requests.
  WriteFile("r.dat", "6\n1.00000000005\n2.0\n");       // times 1.00000000005, 2, 6
}

// One request line: the time, then the tag with the request number.
std::string Request(const std::string& time, int number) {
  return time + "\t'<u(time_out)u(e" + std::to_string(number) + ")>'\r\n";
}

class ModelFunctionalTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteModel(); }
  ScopedWorkDir dir_;
  CapturedConsole console_;
  TestPlatform platform_;
};

TEST_F(ModelFunctionalTest, InitWritesRequestsFromOneAndRunsTheModelOnce) {
  // A result file left over from earlier is removed before the model runs, which the log reports
  // as "stale no".
  WriteFile("_di_.###", "stale result\n");
  CKvadrFuncUE model(platform_);
  ASSERT_TRUE(model.Init(TestModelBinary()));
  // Init numbers its requests from 1: first r's sorted times, then m's, with no merging. That
  // gives 5 requests, although 1.00000000005 and 1 lie within 1e-10 and 6 appears twice.
  EXPECT_EQ(ReadFile("vrc_evol.###"),
            Request("1.000000000050000e+000", 1) + Request("2.000000000000000e+000", 2) +
                Request("6.000000000000000e+000", 3) + Request("1.000000000000000e+000", 4) +
                Request("6.000000000000000e+000", 5) + " 0.0\t\t'<I(++++)>' CONSTANTS\r\n");
  // At Init the control-value file holds only the terminator.
  EXPECT_EQ(ReadFile("vrp_evol.###"), " 0.0   '<I(++++)>' '<I(++++)>' CONSTANTS\r\n");
  EXPECT_EQ(ReadFile("d_vrc_evol.###"), ReadFile("vrc_evol.###"));
  EXPECT_EQ(ReadFile("d_vrp_evol.###"), ReadFile("vrp_evol.###"));
  EXPECT_EQ(platform_.runs, std::vector<std::string>{TestModelBinary()});
  EXPECT_EQ(ModelRunLog(), std::vector<std::string>{
                            "run 1: requests 5, rows 3, points 0, stale no, copies ok, format ok"});
  CEvec evec = model.GetEvec();
  ASSERT_EQ(evec.restrictions.size(), 1u);
  // Without control values the model takes the products file's numbers: u = 0.5.
  EXPECT_EQ(evec.restrictions[0].initialRun,
            (TimeMap{{1.00000000005, 0.5}, {2.0, 0.5}, {6.0, 0.5}}));
  // Both measured lines at time 1 collapse into one entry.
  EXPECT_EQ(evec.measured[0].initialRun, (TimeMap{{1.0, 0.5}, {6.0, 0.5}}));
  EXPECT_EQ(console_.text(),
            "Experimental varible found:  0.0E+00 '<NAME(m),SRC(u),E|(exp),Expfilename(m.dat)>'\n"
            "Ogr-Experimental varible found: "
            " 0.0E+00 '<NAME(r),SRC(u),E|(ogr),OGRTYPE(<0),SI(1),EI(0.5),Ogrfilename(r.dat)>'"
                "\n");
}

TEST_F(ModelFunctionalTest, EvaluateWritesControlsAndDistinctRequestsFromZero) {
  CKvadrFuncUE model(platform_);
  ASSERT_TRUE(model.Init(TestModelBinary()));
  CUvec u;
  ASSERT_TRUE(u.Init("const", "pro", "'<SCR>'"));
  // u's second point, at time 5 on its [0, 10] grid of two points.
  u.vars[1].points[5.0] = 0.25;  // the second point of u
  for (int evaluation = 1; evaluation <= 2; ++evaluation) {
    CEvec evec = model.Evaluate(u);
    std::string k = "NAME(k),U(ctlp),LB(0),RB(2),T0(0),TF(1),EPS(0.001),MAXINT(1)";
    std::string un = "NAME(u),U(ctlp),LB(0),RB(1),T0(0),TF(10),EPS(0.01),MAXINT(2)";
    // The constant k comes first, then the three distinct times numbered from 0. The time
    // 1.00000000005 is merged into 1.
    EXPECT_EQ(ReadFile("vrc_evol.###"),
              ControlLines(0.0, 0, 0.3, k, "") + Request("1.000000000000000e+000", 0) +
                  Request("2.000000000000000e+000", 1) + Request("6.000000000000000e+000", 2) +
                  " 0.0\t\t'<I(++++)>' CONSTANTS\r\n");
    // u's two points, each followed by the script text.
    EXPECT_EQ(ReadFile("vrp_evol.###"), ControlLines(0.0, 1, 0.5, un, "\t'<SCR>'") +
                                            ControlLines(5.0, 2, 0.25, un, "\t'<SCR>'") +
                                            " 0.0   '<I(++++)>' '<I(++++)>' CONSTANTS\r\n");
    EXPECT_EQ(ReadFile("d_vrc_evol.###"), ReadFile("vrc_evol.###"));
    EXPECT_EQ(ReadFile("d_vrp_evol.###"), ReadFile("vrp_evol.###"));
    // Each evaluation adds one run to Init's single run.
    EXPECT_EQ(platform_.runs.size(), 1u + evaluation);
    EXPECT_EQ(ModelRunLog().back(), "run " + std::to_string(1 + evaluation) +
                                     ": requests 3, rows 3, points 3, stale no, copies ok, "
                                     "format ok");
    ASSERT_EQ(evec.measured.size(), 1u);
    EXPECT_EQ(evec.measured[0].currentRun, (TimeMap{{1.0, 0.5}, {6.0, 0.25}}));
    // The restriction at 1.00000000005 takes the value found at time 1, since the two requests
    // were merged.
    EXPECT_EQ(evec.restrictions[0].currentRun,
              (TimeMap{{1.00000000005, 0.5}, {2.0, 0.5}, {6.0, 0.25}}));
  }
}

TEST_F(ModelFunctionalTest, RequestsWithinTenToTheMinusTenAreOne) {
  // Times closer than 1e-10 in one variable could not all be found in the result rows; here
  // they come from three variables.
  WriteFile("pro", std::string(kProducts) +
                       " 0.0E+00 '<NAME(f),SRC(u),E|(func),FUNCTYPE(ADD),Funcfilename(f.dat)>'\r\n");
  WriteFile("m.dat", "1 1\n1 1\n2 1\n3 1\n");
  WriteFile("r.dat", "2.00000000005\n3.00000000016\n");
  WriteFile("f.dat", "1\n3.00000000008\n");
  CKvadrFuncUE model(platform_);
  ASSERT_TRUE(model.Init(TestModelBinary()));
  CUvec u;
  // An empty control vector writes no control lines, only the requests.
  model.Evaluate(u);
  // Merging compares each time with the request already kept. 2.00000000005 joins 2 and
  // 3.00000000008 joins 3. 3.00000000016 lies 1.6e-10 from 3, so it stays separate even though it
  // is within 1e-10 of 3.00000000008.
  EXPECT_EQ(ReadFile("vrc_evol.###"),
            Request("1.000000000000000e+000", 0) + Request("2.000000000000000e+000", 1) +
                Request("3.000000000000000e+000", 2) + Request("3.000000000160000e+000", 3) +
                " 0.0\t\t'<I(++++)>' CONSTANTS\r\n");
}

TEST_F(ModelFunctionalTest, ModelThatWritesNothingIsAFailedRead) {
  CKvadrFuncUE model(platform_);
  ASSERT_TRUE(model.Init(TestModelBinary()));
  CUvec u;
  ASSERT_TRUE(u.Init("const", "pro", "s"));
  CEvec good = model.Evaluate(u);
  EXPECT_FALSE(good.measured[0].currentRun.empty());
  // The model now writes no result.
  WriteFile("testmodel.mode", "silent\n");
  std::string before = console_.masked();
  CEvec failed = model.Evaluate(u);
  // The earlier result file was removed before the run, so no stale result is read.
  EXPECT_FALSE(FileExists("_di_.###"));
  EXPECT_TRUE(failed.measured[0].currentRun.empty());
  EXPECT_TRUE(failed.restrictions[0].currentRun.empty());
  EXPECT_EQ(failed.measured[0].Value(), kFailedValue);
  EXPECT_EQ(console_.masked().substr(before.size()),
            Report("Can't open file", "_di_.###") +
                Report("RunTime: number of dots in experimental varibles mismatch!",
                       failed.measured[0].name));
  // The third run: Init's, the good evaluation's and this one.
  EXPECT_EQ(ModelRunLog().back().substr(0, 6), "run 3:");
}

TEST_F(ModelFunctionalTest, WriteFailureRunsNoModelAndEndsTheRun) {
  CKvadrFuncUE model(platform_);
  ASSERT_TRUE(model.Init(TestModelBinary()));
  CUvec u;
  ASSERT_TRUE(u.Init("const", "pro", "s"));
  std::filesystem::remove("vrp_evol.###");
  // A directory cannot be opened for writing as a control-value file.
  std::filesystem::create_directory("vrp_evol.###");  // cannot be opened as a file
  std::string before = console_.masked();
  EXPECT_THROW(model.Evaluate(u), ControlFileWriteError);
  // Only Init's run: the evaluation threw before starting the model.
  EXPECT_EQ(platform_.runs.size(), 1u);
  EXPECT_EQ(console_.masked().substr(before.size()), Report("Can't open file", "vrp_evol.###"));
}

// A control-value file the user made read-only is not replaced: the evaluation ends the run with
// "Can't write file" before the model runs, as the open with truncation would, and the file stays
// as it was. Run as a user the permission bits hold for, with a copy of the test model it can run.
TEST_F(ModelFunctionalTest, ReadOnlyControlValueFileEndsTheRunAndStays) {
  // A copy of the model that the unprivileged user can run from its own directory.
  ASSERT_TRUE(std::filesystem::create_directory("user"));
  std::filesystem::copy_file(TestModelBinary(), "user/testmodel");
  ASSERT_EQ(::chmod("user/testmodel", 0755), 0);
  tools::testing::UnprivilegedUser user(std::filesystem::absolute("user").string());
  // Without such a user, the permission bits would not hold and the test could not show anything.
  if (!user.available()) GTEST_SKIP() << user.why();
  // Returns an empty string when every check holds, and otherwise the list of what went wrong.
  const auto check = [] {
    WriteModel();
    CapturedConsole console;
    TestPlatform platform;
    CKvadrFuncUE model(platform);
    if (!model.Init("./testmodel")) return "Init failed: " + console.masked();
    CUvec u;
    if (!u.Init("const", "pro", "s")) return std::string("CUvec::Init failed");
    std::string failed;
    // Each file in turn is made read-only, then given back write access after the check.
    for (const char* file : {"vrc_evol.###", "vrp_evol.###"}) {
      const std::string kept = ReadFile(file);
      ::chmod(file, 0444);
      const std::string before = console.masked();
      const std::size_t runs = platform.runs.size();
      try {
        model.Evaluate(u);
        failed += std::string(file) + ": the evaluation went on; ";
      } catch (const ControlFileWriteError&) {
      }
      if (console.masked().substr(before.size()) != Report("Can't write file", file))
        failed += std::string(file) + ": reported " + console.masked().substr(before.size());
      if (ReadFile(file) != kept) failed += std::string(file) + ": replaced; ";
      // The run count must not grow, because the write fails before the model starts.
      if (platform.runs.size() != runs) failed += std::string(file) + ": the model ran; ";
      ::chmod(file, 0644);
    }
    return failed;
  };
  // The checks run as the unprivileged user.
  user.run([&check] { EXPECT_EQ(check(), ""); });
}

// A control-value file that cannot be written in full (a full device here) fails the
// initialisation before the model runs, and no backup copy is made of it.
TEST_F(ModelFunctionalTest, FullDeviceAtInitRunsNoModel) {
  for (const char* file : {"vrc_evol.###", "vrp_evol.###"}) {
    std::filesystem::remove(file);
    // Writes to this link fail because the device is full.
    std::filesystem::create_symlink("/dev/full", file);
    CapturedConsole console;
    TestPlatform platform;
    CKvadrFuncUE model(platform);
    EXPECT_FALSE(model.Init(TestModelBinary()));
    EXPECT_EQ(console.masked(), "Experimental varible found:  0.0E+00 '<NAME(m),SRC(u),E|(exp),"
                                "Expfilename(m.dat)>'\n"
                                "Ogr-Experimental varible found:  0.0E+00 '<NAME(r),SRC(u),"
                                "E|(ogr),OGRTYPE(<0),SI(1),EI(0.5),Ogrfilename(r.dat)>'\n" +
                                    Report("Can't write file", file));
    EXPECT_TRUE(platform.runs.empty()) << file;
    // A failed write makes no backup copy of either file.
    EXPECT_FALSE(FileExists("d_vrc_evol.###"));
    EXPECT_FALSE(FileExists("d_vrp_evol.###"));
    std::filesystem::remove(file);
  }
}

TEST_F(ModelFunctionalTest, FullDeviceDuringTheRunEndsIt) {
  CKvadrFuncUE model(platform_);
  ASSERT_TRUE(model.Init(TestModelBinary()));
  CUvec u;
  ASSERT_TRUE(u.Init("const", "pro", "s"));
  model.Evaluate(u);
  // The backup copy made by the last good evaluation.
  std::string backup = ReadFile("d_vrc_evol.###");
  std::filesystem::remove("vrc_evol.###");
  std::filesystem::create_symlink("/dev/full", "vrc_evol.###");
  std::string before = console_.masked();
  EXPECT_THROW(model.Evaluate(u), ControlFileWriteError);
  EXPECT_EQ(console_.masked().substr(before.size()), Report("Can't write file", "vrc_evol.###"));
  EXPECT_EQ(platform_.runs.size(), 2u);
  // The failed write leaves the earlier backup as it was.
  EXPECT_EQ(ReadFile("d_vrc_evol.###"), backup);
}

// The file-size limit of the process refuses the evaluation's control-value file (larger than
// the initialisation's): the evaluation ends the run and no model runs. Measured in a child
// process, which carries the limit and ignores the signal the limit would raise.
TEST_F(ModelFunctionalTest, FileSizeLimitDuringTheRunEndsIt) {
  CKvadrFuncUE model(platform_);
  ASSERT_TRUE(model.Init(TestModelBinary()));
  CUvec u;
  ASSERT_TRUE(u.Init("const", "pro", "s"));
  std::size_t init_size = ReadFile("vrc_evol.###").size();
  // Flushes the buffered output so the child does not write it a second time.
  std::fflush(nullptr);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Ignoring the signal makes the write that passes the limit fail with an error rather than end
    // the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Ten bytes above Init's file; the evaluation's file, with k's control line added, goes past
    // it.
    struct rlimit limit = {init_size + 10, init_size + 10};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    CapturedConsole console;
    // The status stays 0 if the evaluation does not throw. 3 means the throw came with the right
    // report and 4 with another.
    int status = 0;
    try {
      model.Evaluate(u);
    } catch (const ControlFileWriteError&) {
      status = console.masked() == Report("Can't write file", "vrc_evol.###") ? 3 : 4;
    }
    ::_exit(status);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 3);
  // Init's run only; the child's evaluation started no model.
  EXPECT_EQ(ModelRunLog().size(), 1u);  // the initialisation's run only
}

// A directory with the result file's name is never removed: the model cannot write its result
// there, so the read fails.
TEST_F(ModelFunctionalTest, DirectoryInPlaceOfTheResultFileStays) {
  std::filesystem::create_directory("_di_.###");
  CKvadrFuncUE model(platform_);
  // The model cannot write its result, so the read fails.
  EXPECT_FALSE(model.Init(TestModelBinary()));
  EXPECT_TRUE(std::filesystem::is_directory("_di_.###"));
  // The model still ran once.
  EXPECT_EQ(ModelRunLog().size(), 1u);
}

// Only a regular file gets a backup copy: a link to a device does not (its copy would never
// end), a link to a regular file does.
TEST_F(ModelFunctionalTest, BackupsOfRegularFilesOnly) {
  WriteFile("target", "");
  // Writes to this link succeed but the link is not a regular file, so no backup copy is made.
  std::filesystem::create_symlink("/dev/zero", "vrc_evol.###");
  std::filesystem::create_symlink("target", "vrp_evol.###");
  // The run is recorded but the model program is not started.
  platform_.run_real = false;
  CKvadrFuncUE model(platform_);
  EXPECT_FALSE(model.Init(TestModelBinary()));  // no model ran, so no result file
  EXPECT_EQ(platform_.runs.size(), 1u);
  EXPECT_FALSE(FileExists("d_vrc_evol.###"));
  // The link to a regular file gets its backup copy.
  EXPECT_EQ(ReadFile("d_vrp_evol.###"), " 0.0   '<I(++++)>' '<I(++++)>' CONSTANTS\r\n");
  // The write went through the link to the target.
  EXPECT_EQ(ReadFile("target"), ReadFile("d_vrp_evol.###"));
}

// A measured variable whose data file is missing, a model that writes no result, and a result
// whose last row is dropped so that the time 6 cannot be found.
TEST_F(ModelFunctionalTest, InitFailures) {
  struct Case {
    std::string products;
    std::string mode;
    std::string tail;  // the end of the console text
  } cases[] = {
      {"0 '<E|(exp),Expfilename(none)>'\n", "normal",
       Report("Experimental varible init with string error: ", "0 '<E|(exp),Expfilename(none)>'") +
           "Experimental vector Init error!\n"},
      {kProducts, "silent", Report("Can't open file", "_di_.###")},
      {kProducts, "droplast", Report("Parser: Can't find necessary time value", "6")},
  };
  for (const Case& c : cases) {
    WriteFile("pro", c.products);
    WriteFile("testmodel.mode", c.mode);
    CapturedConsole console;
    CKvadrFuncUE model(platform_);
    EXPECT_FALSE(model.Init(TestModelBinary()));
    std::string text = console.masked();
    ASSERT_GE(text.size(), c.tail.size());
    EXPECT_EQ(text.substr(text.size() - c.tail.size()), c.tail) << c.mode;
  }
  // Without file_n5_.mod, Init fails at its first read.
  std::remove("file_n5_.mod");
  CapturedConsole console;
  CKvadrFuncUE model(platform_);
  EXPECT_FALSE(model.Init(TestModelBinary()));
  EXPECT_EQ(console.masked(), Report("Can't open file:", "file_n5_.mod"));
}

TEST_F(ModelFunctionalTest, NoExperimentalVariablesStillNeedsTheResultFile) {
  // A product with no measured, restriction or functional part, so no requests are written.
  WriteFile("pro", "1 '<NAME(a)>'\n");
  CKvadrFuncUE model(platform_);
  ASSERT_TRUE(model.Init(TestModelBinary()));
  EXPECT_EQ(ReadFile("vrc_evol.###"), " 0.0\t\t'<I(++++)>' CONSTANTS\r\n");
  WriteFile("testmodel.mode", "silent");
  // Even with no requests, Init fails when the model writes no result file.
  std::remove("_di_.###");
  CKvadrFuncUE silent(platform_);
  EXPECT_FALSE(silent.Init(TestModelBinary()));
}

TEST_F(ModelFunctionalTest, PathWithBlankAndNamesWithADirectoryPart) {
  // Names with a directory part; their backups take "d_" before the whole relative name, so
  // "sub/vrc" is copied to "d_sub/vrc".
  WriteModel("sub/vrc", "sub/vrp");
  std::filesystem::create_directories("sub");
  std::filesystem::create_directories("d_sub");
  std::filesystem::create_directories("my models");
  std::filesystem::copy_file(TestModelBinary(), "my models/test model");
  CKvadrFuncUE model(platform_);
  // A model path with a blank in it runs as one path.
  ASSERT_TRUE(model.Init("my models/test model"));
  EXPECT_EQ(ReadFile("d_sub/vrc"), ReadFile("sub/vrc"));
  EXPECT_EQ(ReadFile("d_sub/vrp"), ReadFile("sub/vrp"));
  EXPECT_EQ(ModelRunLog().size(), 1u);
}

TEST_F(ModelFunctionalTest, FailingBackupCopyIsIgnored) {
  WriteModel("sub/vrc", "sub/vrp");
  std::filesystem::create_directories("sub");  // no "d_sub": the copies fail
  CKvadrFuncUE model(platform_);
  ASSERT_TRUE(model.Init(TestModelBinary()));
  // The failed copy is skipped and Init still succeeds after its one run.
  EXPECT_FALSE(FileExists("d_sub/vrc"));
  EXPECT_EQ(ModelRunLog().size(), 1u);
}

}  // namespace
}  // namespace ctlp
