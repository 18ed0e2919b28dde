// The built programs in a temporary working directory: the shipped `ctlp` on every failure path
// of its main routine, and `ctlp_seeded` (the same program on a fixed seed and clock, without the
// pause) fitting the example model with the test model-run program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "testing/test_support.h"

namespace ctlp {
namespace {

using testing::CtlpBinary;
using testing::MaskReports;
using testing::ModelRunLog;
using testing::ReadFile;
using testing::ReadLines;
using testing::Report;
using testing::RunCommand;
using testing::ScopedWorkDir;
using testing::SeededBinary;
using testing::ShellQuote;
using testing::TestModelBinary;
using testing::WriteFile;

namespace fs = std::filesystem;

const std::string kStars = std::string(62, '*') + "\n";

void CopyExample() {
  fs::path example = fs::path(CTLP_EXAMPLE_DIR);
  for (const auto& entry : fs::directory_iterator(example))
    if (entry.is_regular_file() && entry.path().filename() != "README.md")
      fs::copy_file(entry.path(), entry.path().filename());
}

TEST(ShippedProgramTest, FailuresOfMain) {
  struct Case {
    std::string arguments;  // as they stand on the shell command line
    std::string setup;      // "example", "badvar", "silent" or ""
    std::string start;      // expected start of the masked output
    std::string end;        // expected end of the masked output
  } cases[] = {
      {"", "", "Simprg path:\n",
       Report("You must set simprg filename as the first argument!")},
      {ShellQuote(std::string(260, 'm')), "", Report("simprg name is too big!"),
       Report("simprg name is too big!")},
      {ShellQuote(std::string(129, 'a')) + " " + ShellQuote(std::string(129, 'b')), "",
       "Simprg path:" + std::string(129, 'a') + " " + std::string(129, 'b') + "\n" + kStars,
       Report("Can't open file:", "file_n3_.mod") + Report("Task initialize error!")},
      {"model", "badvar", "Simprg path:model\n" + kStars,
       Report("Ctlp vector Init error") + Report("Task initialize error!")},
      {ShellQuote(TestModelBinary()), "silent", "Simprg path:" + TestModelBinary() + "\n",
       Report("Can't open file", "_di_.###") + Report("Task initialize error!")},
  };
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    if (!c.setup.empty()) CopyExample();
    if (c.setup == "badvar")
      WriteFile("const.dat",
                " 0.1E+01 '<NAME(k),U(ctlp),LB(0),RB(2),T0(0),TF(10),EPS(0),MAXINT(1)>'\r\n");
    if (c.setup == "silent") WriteFile("testmodel.mode", "silent\n");
    testing::ProgramResult result = RunCommand(ShellQuote(CtlpBinary()) + " " + c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    std::string out = MaskReports(result.out);
    ASSERT_GE(out.size(), std::max(c.start.size(), c.end.size())) << out;
    EXPECT_EQ(out.substr(0, c.start.size()), c.start);
    EXPECT_EQ(out.substr(out.size() - c.end.size()), c.end);
    EXPECT_FALSE(testing::FileExists("res")) << "no evaluation may have run";
  }
}

// The reports of a normal run (the example has no AFTER values) name their source file by its
// path within the project: relative, and found from the project's top directory.
TEST(ShippedProgramTest, ReportsNameTheirSourceFileWithinTheProject) {
  ScopedWorkDir dir;
  CopyExample();
  WriteFile("testmodel.mode", "silent\n");  // the initialisation ends the run before the search
  testing::ProgramResult result =
      RunCommand(ShellQuote(CtlpBinary()) + " " + ShellQuote(TestModelBinary()));
  EXPECT_EQ(result.status, 1);
  const fs::path project = fs::path(CTLP_EXAMPLE_DIR) / ".." / "..";
  std::regex report(" in file: (.*) at line: [0-9]+\n");
  int reports = 0;
  for (std::sregex_iterator it(result.out.begin(), result.out.end(), report), end; it != end;
       ++it) {
    ++reports;
    const std::string file = (*it)[1];
    EXPECT_FALSE(fs::path(file).is_absolute()) << file;
    EXPECT_EQ(file.rfind("ctlp/", 0), 0u) << file;
    EXPECT_TRUE(fs::is_regular_file(project / file)) << file;
  }
  EXPECT_GE(reports, 4) << result.out;  // two AFTER lookups, the result file, the end of the run
}

// A control or data file that is a pipe or an endless device is refused when ctlp comes to read
// it: the run ends with its report and status 1, never waits for a writer or reads without end,
// and the model never runs. A stuck run is ended by the time limit (with every process it
// started) and fails the test.
TEST(ShippedProgramTest, InputsThatAreNotRegularFilesAreRefused) {
  struct Case {
    std::string file;      // replaced by a pipe or a link to /dev/zero
    std::string reported;  // the reports that end the run, before "Task initialize error!"
  } cases[] = {
      {"FILE_N3_.MOD", Report("File is not a regular file: ", "FILE_N3_.MOD")},
      {"file_n5_.mod", Report("File is not a regular file: ", "file_n5_.mod")},
      {"FILE_N1_.MOD", Report("File is not a regular file: ", "FILE_N1_.MOD")},
      {"tpl", Report("File is not a regular file: ", "tpl")},
      {"const.dat", Report("File is not a regular file: ", "const.dat")},
      {"dinpro.dat",
       Report("File is not a regular file: ", "dinpro.dat") + Report("Ctlp vector Init error")},
      {"x.dat", Report("Data file is not a regular file: ", "x.dat") +
                    Report("Experimental varible init with string error: ",
                           " 0.100000000000000E+01 '<NAME(x),DECAY(k),E|(exp),"
                           "Expfilename(x.dat)>'") +
                    "Experimental vector Init error!\n"},
  };
  for (const Case& c : cases) {
    for (const std::string kind : {"pipe", "device"}) {
      ScopedWorkDir dir;
      CopyExample();
      fs::remove(c.file);
      if (kind == "pipe")
        ASSERT_EQ(::mkfifo(c.file.c_str(), 0600), 0);
      else
        fs::create_symlink("/dev/zero", c.file);
      testing::RunLimits limits;
      limits.seconds = tools::testing::kRunWaitSeconds;
      testing::ProgramResult result =
          RunCommand(ShellQuote(CtlpBinary()) + " " + ShellQuote(TestModelBinary()), limits);
      ASSERT_FALSE(result.timed_out) << c.file << " " << kind << ": the run waits or reads without end";
      EXPECT_EQ(result.status, 1) << c.file << " " << kind;
      std::string tail = c.reported + Report("Task initialize error!");
      std::string out = MaskReports(result.out);
      ASSERT_GE(out.size(), tail.size()) << out;
      EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << c.file << " " << kind;
      EXPECT_TRUE(ModelRunLog().empty()) << c.file << " " << kind;
      EXPECT_EQ(fs::symlink_status(c.file).type(),
                kind == "pipe" ? fs::file_type::fifo : fs::file_type::symlink);
    }
  }
}

// A run the system gives no more memory (a grid of 100000 points under a 30 MB limit) ends with
// one report line and status 1, never with a signal, and the user's files stay as they were.
TEST(ShippedProgramTest, RunningOutOfMemoryEndsWithItsReport) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than any such limit allows";
#endif
  ScopedWorkDir dir;
  CopyExample();
  WriteFile("const.dat",
            " 0.100000000000000E+01 '<NAME(k),U(ctlp),LB(0),RB(2),T0(0),TF(10),EPS(0.0001),"
            "MAXINT(100000)>'\r\n  0.0   '<I(++++)>' CONSTANTS\r\n");
  std::map<std::string, std::string> before;
  for (const auto& entry : fs::directory_iterator("."))
    before[entry.path().filename().string()] = ReadFile(entry.path().string());
  testing::RunLimits limits;
  limits.address_space_bytes = 30 << 20;
  testing::ProgramResult result =
      testing::RunWithLimits({CtlpBinary(), TestModelBinary()}, limits);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 1);
  const std::string tail = "\n" + Report("Not enough memory for the run");
  std::string out = MaskReports(result.out);
  ASSERT_GE(out.size(), tail.size()) << out.substr(0, 2000);
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out.substr(out.size() - 500);
  for (const auto& file : before) EXPECT_EQ(ReadFile(file.first), file.second) << file.first;
}

// A data file the reader stops in before its end (one 1 MB line without a line end, random
// bytes, a word on the first line) is named with its line in one report; the run goes on with
// the records before that line, as it does for an empty file, and the file stays as it was.
TEST(SeededProgramTest, DataFileReadThatStopsEarlySaysWhere) {
  std::string noise = "#";
  std::uint32_t state = 11;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1103515245u + 12345u;
    noise += static_cast<char>(state >> 24);
  }
  struct Case {
    std::string file, content, line;
  } cases[] = {
      {"x.dat", std::string(1 << 20, '1'), "1"},
      {"x.dat", "time value\n1 6.065306597126334e-01\n", "1"},
      {"x.dat", "1 6.065306597126334e-01\n2 3.678794411714423e-01\n" + noise, "3"},
      {"z.dat", noise, "1"},
      {"z.dat", "1 0 1\r\n6 0 1\r\nend of limits\r\n", "3"},
  };
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    CopyExample();
    WriteFile(c.file, c.content);
    testing::ProgramResult result = testing::RunWithLimits({SeededBinary(), TestModelBinary()}, {});
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0) << c.file << " " << c.line;
    std::string out = MaskReports(result.out);
    std::string report = Report("Parser: Data file read stopped before its end: ", c.file, c.line);
    std::size_t at = out.find(report);
    EXPECT_NE(at, std::string::npos) << c.file << " " << c.line;
    EXPECT_EQ(out.find(report, at + 1), std::string::npos);
    EXPECT_NE(out.find("func minimum: "), std::string::npos);
    EXPECT_EQ(ReadFile(c.file), c.content);
  }
}

// Restarting from control-value files: one of random bytes ends the run with a report and
// status 1 before any model run, never a silent fresh start; the files stay as they were.
TEST(ShippedProgramTest, RestartFromUnreadableControlValuesEndsTheRun) {
  ScopedWorkDir dir;
  CopyExample();
  std::string constants = ReadFile("const.dat");
  constants.replace(constants.find(" 0.000000000000000E+00 '<I(UseOldCtlp)>'"), 22,
                    " 0.100000000000000E+01");
  WriteFile("const.dat", constants);
  std::string noise;
  std::uint32_t state = 3;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1103515245u + 12345u;
    char byte = static_cast<char>(state >> 24);
    noise += (i % 100 == 99) ? '\n' : byte;
  }
  WriteFile("vrc_evol.###", noise);
  WriteFile("vrp_evol.###", "");
  testing::RunLimits limits;
  testing::ProgramResult result =
      testing::RunWithLimits({CtlpBinary(), TestModelBinary()}, limits);
  EXPECT_EQ(result.status, 1);
  std::string tail = Report("Old ctlp values not found in: ", "vrc_evol.###") +
                     Report("Old ctlp read error") + Report("Task initialize error!");
  std::string out = MaskReports(result.out);
  ASSERT_GE(out.size(), tail.size()) << out;
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  EXPECT_NE(out.find("Use old ctlp = 1"), std::string::npos);
  EXPECT_TRUE(ModelRunLog().empty());
  EXPECT_EQ(ReadFile("vrc_evol.###"), noise);
  EXPECT_EQ(ReadFile("const.dat"), constants);
}

// A control-value file that cannot be written in full ends the run with a report and status 1,
// and the model never runs on it: at the start (the file is a link to a full device; its backup
// copy must not grow from the device without end) and during the search (the file-size limit
// refuses the evaluation's larger file; the initialisation's run fits; the limit's signal is
// never what ends the run).
TEST(ShippedProgramTest, ControlValueFileThatCannotBeWrittenEndsTheRun) {
  {
    ScopedWorkDir dir;
    CopyExample();
    fs::create_symlink("/dev/full", "vrc_evol.###");
    testing::RunLimits limits;
    limits.seconds = tools::testing::kRunWaitSeconds;
    testing::ProgramResult result =
        RunCommand(ShellQuote(CtlpBinary()) + " " + ShellQuote(TestModelBinary()), limits);
    ASSERT_FALSE(result.timed_out) << "the backup copy grows from the device";
    EXPECT_EQ(result.status, 1);
    std::string tail = Report("Can't write file", "vrc_evol.###") + Report("Task initialize error!");
    std::string out = MaskReports(result.out);
    ASSERT_GE(out.size(), tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_TRUE(ModelRunLog().empty());
    EXPECT_FALSE(fs::exists("d_vrc_evol.###"));
  }
  {
    ScopedWorkDir dir;
    CopyExample();
    WriteFile("const.dat",
              " 0.100000000000000E+01 '<NAME(k),U(ctlp),LB(0),RB(2),T0(0),TF(10),EPS(0.0001),"
              "MAXINT(40)>'\r\n  0.0   '<I(++++)>' CONSTANTS\r\n");
    testing::ProgramResult result =
        testing::RunWithFileSizeLimit({SeededBinary(), TestModelBinary()}, 4096);
    EXPECT_EQ(result.status, 1);
    std::string tail = Report("Can't write file", "vrc_evol.###") + Report("Run method error!");
    std::string out = MaskReports(result.out);
    ASSERT_GE(out.size(), tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_EQ(ModelRunLog().size(), 1u);
    EXPECT_EQ(out.find("func minimum"), std::string::npos);
    EXPECT_EQ(out.find("Current functional value"), std::string::npos);
  }
}

// The value the console shows for a real with 14 significant digits.
std::string Real14(double v) {
  std::ostringstream out;
  out.precision(14);
  out << v;
  return out.str();
}

// A number as it comes back from a file written with "%.15e".
double Through15e(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15e", v);
  return std::strtod(buffer, nullptr);
}

// The block of one evaluation of the example at k (constant control), u0 and u1 (the two points
// of the dynamic control), all in the model's units, with the unit-box coordinates x.
std::string ExampleBlock(double xk, double xu0, double xu1) {
  double k = 2 * xk, u0 = xu0, u1 = xu1;
  double exp_x = 0.0;
  for (int t = 1; t <= 4; ++t) {
    double measured = Through15e(std::exp(-0.5 * t));
    double model = Through15e(1.0 * std::exp(-k * t));
    exp_x += std::fabs((measured - model) / measured);
  }
  double exp_y = 0.0;
  for (int t : {1, 2, 6, 7}) {
    double measured = t < 5 ? 0.3 : 0.8;
    double model = t < 5 ? u0 : u1;
    exp_y += std::fabs((measured - model) / measured);
  }
  const std::string x = " 0.100000000000000E+01 '<NAME(x),DECAY(k),E|(exp),Expfilename(x.dat)>'";
  const std::string y = " 0.000000000000000E+00 '<NAME(y),SRC(u),E|(exp),Expfilename(y.dat)>'";
  const std::string z = " 0.000000000000000E+00 '<NAME(z),SRC(u),E|(ogr),OGRTYPE(+-),SI(1),"
                        "EI(0.01),Ogrfilename(z.dat)>'";
  return "\n\n\n u[0] " + Real14(xk) + "(" + Real14(k) + ")  \n u[1] " + Real14(xu0) + "(" +
         Real14(u0) + ")   u[2] " + Real14(xu1) + "(" + Real14(u1) + ")  \n" +
         "<-- Restrictions values -->\n 0. " + z + "\n\t0\n<-- End of Restrictions values -->\n" +
         "0. EXP(" + x + ") = \n" + Real14(exp_x) + "\n1. EXP(" + y + ") = \n" + Real14(exp_y) +
         "\nS(FUNC) = 1\nS(EXP) = " + Real14(exp_x + exp_y) +
         "\n\nCurrent functional value = " + Real14(1 + exp_x + exp_y) + "\n";
}

std::string ExampleInit(const std::string& path) {
  const std::string k = "NAME(k),U(ctlp),LB(0),RB(2),T0(0),TF(10),EPS(0.0001),MAXINT(1)";
  const std::string u = "NAME(u),U(ctlp),LB(0),RB(1),T0(0),TF(10),EPS(0.0001),MAXINT(2)";
  return "Simprg path:" + path + "\n" + kStars + "CTLP programm init:\n" +
         "Common parameters:\nUse old ctlp = 0\nParametrs for \"POISK\":\nEpsilon = 0.005\n"
         "Iteration number = 1\nOmega(bounce) = 0.2\nSigma(cone's angel) = 0.05\n"
         "Initial step = 1\nTeta(Scaning angel) = 0.377\n"
         "Const ctlp varible found: 0.100000000000000E+01 '<" + k + ">'\n" +
         Report("Parser: can't find attribute in the varible string", "AFTER", k) +
         "Not using AFTER() value\n"
         "Dinamic ctlp varible found:  0.500000000000000E+00 '<" + u + ">'\n" +
         Report("Parser: can't find attribute in the varible string", "AFTER", u) +
         "Not using AFTER() value\n"
         "Experimental varible found:  0.100000000000000E+01 '<NAME(x),DECAY(k),E|(exp),"
         "Expfilename(x.dat)>'\n"
         "Experimental varible found:  0.000000000000000E+00 '<NAME(y),SRC(u),E|(exp),"
         "Expfilename(y.dat)>'\n"
         "Ogr-Experimental varible found:  0.000000000000000E+00 '<NAME(z),SRC(u),E|(ogr),"
         "OGRTYPE(+-),SI(1),EI(0.01),Ogrfilename(z.dat)>'\n"
         "Dots number = 3\n";
}

TEST(SeededProgramTest, FitsTheExampleToItsKnownOptimum) {
  ScopedWorkDir dir;
  CopyExample();
  testing::ProgramResult result =
      RunCommand(ShellQuote(SeededBinary()) + " " + ShellQuote(TestModelBinary()));
  ASSERT_EQ(result.status, 0) << result.out.substr(result.out.size() > 3000 ? result.out.size() - 3000 : 0);
  std::string out = MaskReports(result.out);

  // Everything up to the first evaluation of the search is independent of the random draws:
  // the start point evaluated by the construction of the search and again by its run.
  std::string start = ExampleBlock(0.5, 0.5, 0.5);
  std::string expected = ExampleInit(TestModelBinary()) + start +
                         "***********Init Poisk*************\n******x0***********\n0.5\n0.5\n"
                         "0.5\n***********Run Poisk*************\n" + start;
  ASSERT_GE(out.size(), expected.size());
  EXPECT_EQ(out.substr(0, expected.size()), expected);

  // The end: the block at the point found, the minimum and the times.
  std::smatch m;
  std::regex tail(
      "\n u\\[0\\] ([-0-9.e]+)\\(([-0-9.e]+)\\)  \n u\\[1\\] ([-0-9.e]+)\\(([-0-9.e]+)\\)   "
      "u\\[2\\] ([-0-9.e]+)\\(([-0-9.e]+)\\)  \n(?:(?!u\\[)[\\s\\S])*Current functional value = ([-0-9.e]+)\n"
      "func minimum: ([-0-9.e]+)\nStart Time: 5/3/2008 9:7\nEnd Time: 5/3/2008 9:7\n$");
  std::string last_block = out.substr(out.rfind("\n\n\n u[0] ") + 2);
  ASSERT_TRUE(std::regex_search(last_block, m, tail)) << last_block;
  EXPECT_NEAR(std::stod(m[2]), 0.5, 1e-3);  // decay rate
  EXPECT_NEAR(std::stod(m[4]), 0.3, 1e-3);  // input before t = 5
  EXPECT_NEAR(std::stod(m[6]), 0.8, 1e-3);  // input from t = 5
  EXPECT_NEAR(std::stod(m[8]), 1.0, 1e-3);
  EXPECT_EQ(m[7], m[8]);  // the final evaluation is at the point found

  // One model run per evaluation block plus the one of the initialisation; every run found its
  // result file removed, the backups identical and the files in form.
  int blocks = 0;
  for (std::size_t at = out.find("Current functional value"); at != std::string::npos;
       at = out.find("Current functional value", at + 1))
    ++blocks;
  int runs = 0;
  for (const std::string& line : ModelRunLog()) {
    ++runs;
    std::string prefix = "run " + std::to_string(runs) + ": requests " +
                         (runs == 1 ? "10, rows 6, points 0" : "6, rows 6, points 3");
    EXPECT_EQ(line, prefix + ", stale no, copies ok, format ok");
  }
  EXPECT_EQ(runs, blocks + 1);
  EXPECT_GT(blocks, 20);
  EXPECT_EQ(ReadFile("d_vrc_evol.###"), ReadFile("vrc_evol.###"));
  EXPECT_EQ(ReadFile("d_vrp_evol.###"), ReadFile("vrp_evol.###"));
  // The control-value files hold the point found: the value line of point 0 (the third line).
  std::vector<std::string> vrc = ReadLines("vrc_evol.###");
  ASSERT_GE(vrc.size(), 3u);
  const std::string& line = vrc[2];
  EXPECT_EQ(line.substr(line.find('\t')), "\t'<u(0)NAME(k),U(ctlp),LB(0),RB(2),T0(0),TF(10),"
                                          "EPS(0.0001),MAXINT(1)>'\r");
  EXPECT_NEAR(std::stod(line), std::stod(m[2]), 1e-12);
}

}  // namespace
}  // namespace ctlp
