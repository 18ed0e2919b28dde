// The built programs in a temporary working directory: the shipped `ctlp` on every failure path
// of its main routine, and `ctlp_seeded` (the same program on a fixed seed and clock, without the
// pause) fitting the example model with the test model-run program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "Evec.h"
#include "Uvec.h"
#include "common.h"
#include "pipe_helpers.h"
#include "program_run.h"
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

// The value the console shows for a real with `digits` significant digits.
std::string Real(double v, int digits) {
  std::ostringstream out;
  out.precision(digits);
  out << v;
  return out.str();
}

// The value the console shows for a real once the search has started: 14 significant digits.
std::string Real14(double v) { return Real(v, 14); }

void CopyExample() {
  fs::path example = fs::path(CTLP_EXAMPLE_DIR);
  for (const auto& entry : fs::directory_iterator(example))
    if (entry.is_regular_file() && entry.path().filename() != "README.md")
      fs::copy_file(entry.path(), entry.path().filename());
}

// Replaces the first `from` in a file by `to`; the file must hold it.
void ReplaceInFile(const std::string& file, const std::string& from, const std::string& to) {
  std::string text = ReadFile(file);
  std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << file << ": " << from;
  WriteFile(file, text.replace(at, from.size(), to));
}

// The precision of the example's control variables, and the one of the smallest search.
const char kExampleEps[] = "EPS(0.0001)";
const char kSmallSearchEps[] = "EPS(0.5)";

// Sets the search parameter that makes the run start from the control-value files.
void UseOldControlValues() {
  ReplaceInFile("const.dat", " 0.000000000000000E+00 '<I(UseOldCtlp)>'",
                " 0.100000000000000E+01 '<I(UseOldCtlp)>'");
}

// Makes the example's search the smallest that shows a case: a precision so coarse that each
// descent ends after its first pass, some fifty model runs where the whole fit takes hundreds
// (ctlp runs at the lowest priority, so on a busy machine every run waits behind other work).
// FitsTheExampleToItsKnownOptimum alone keeps the whole fit.
void MakeSearchSmall() {
  ReplaceInFile("const.dat", kExampleEps, kSmallSearchEps);
  ReplaceInFile("dinpro.dat", kExampleEps, kSmallSearchEps);
}

// Makes the example's control variables start from other values than its own (k 1.5, u 0.25):
// the search that follows writes values that differ from the example's start values.
void StartFromOtherValues() {
  ReplaceInFile("const.dat", " 0.100000000000000E+01 '<NAME(k)", " 0.150000000000000E+01 '<NAME(k)");
  ReplaceInFile("dinpro.dat", " 0.500000000000000E+00 '<NAME(u)", " 0.250000000000000E+00 '<NAME(u)");
}

// A control variable's record of the example as MakeSearchSmall leaves it.
std::string SmallSearchRecord(std::string record) {
  return record.replace(record.find(kExampleEps), std::string(kExampleEps).size(), kSmallSearchEps);
}

const std::string kConstantK = "NAME(k),U(ctlp),LB(0),RB(2),T0(0),TF(10),EPS(0.0001),MAXINT(1)";
const std::string kDynamicU = "NAME(u),U(ctlp),LB(0),RB(1),T0(0),TF(10),EPS(0.0001),MAXINT(2)";

// The model-run program of a test that sees every control value: the test model, after the two
// control-value files of each run have been added to "seen.txt".
void WriteSeeingModel() {
  WriteFile("model.sh", "#!/bin/sh\ncat vrc_evol.### vrp_evol.### >> seen.txt\nexec " +
                            ShellQuote(TestModelBinary()) + "\n");
  ASSERT_EQ(chmod("model.sh", 0755), 0);
}

// One control value a model run got: the value line's number and its variable's bounds.
struct SeenValue {
  int point;
  double value, lb, rb;
};

// Every control value of "seen.txt", in the order the model runs got them.
std::vector<SeenValue> SeenValues() {
  static const std::regex value_line(
      "^([-+0-9.e]+)\t'<u\\(([0-9]+)\\)[^>]*LB\\(([^)]*)\\),RB\\(([^)]*)\\)");
  std::vector<SeenValue> seen;
  for (const std::string& line : ReadLines("seen.txt")) {
    std::smatch m;
    if (!std::regex_search(line, m, value_line)) continue;
    seen.push_back({std::stoi(m[2]), std::stod(m[1]), std::stod(m[3]), std::stod(m[4])});
  }
  return seen;
}

// The unit-box coordinates the console shows for every evaluation (" u[i] x(v)").
std::vector<double> ConsoleCoordinates(const std::string& out) {
  static const std::regex coordinate(" u\\[[0-9]+\\] ([-+0-9.e]+)\\(");
  std::vector<double> x;
  for (std::sregex_iterator it(out.begin(), out.end(), coordinate), end; it != end; ++it)
    x.push_back(std::stod((*it)[1]));
  return x;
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

// A control or data file that is an endless device, or a pipe where ctlp reads the file more
// than once (the control files of the third and fifth kind, the constants and products files) or
// where a data file is read, is refused when ctlp comes to read it: the run ends with its report
// and status 1, never waits for a writer or reads without end, and the model never runs. (The
// first control file and the block template, read once, are read from a pipe.) A stuck run is
// ended by the time limit (with every process it started) and fails the test.
TEST(ShippedProgramTest, InputsThatAreNotRegularFilesAreRefused) {
  struct Case {
    std::string file;      // replaced by a pipe or a link to /dev/zero
    std::string reported;  // the reports that end the run, before "Task initialize error!"
    bool read_once;        // a pipe is read, so only the device is refused
  } cases[] = {
      {"FILE_N3_.MOD", Report("File is not a regular file: ", "FILE_N3_.MOD"), false},
      {"file_n5_.mod", Report("File is not a regular file: ", "file_n5_.mod"), false},
      {"FILE_N1_.MOD", Report("File is not a regular file: ", "FILE_N1_.MOD"), true},
      {"tpl", Report("File is not a regular file: ", "tpl"), true},
      {"const.dat", Report("File is not a regular file: ", "const.dat"), false},
      {"dinpro.dat",
       Report("File is not a regular file: ", "dinpro.dat") + Report("Ctlp vector Init error"),
       false},
      {"x.dat",
       Report("Data file is not a regular file: ", "x.dat") +
           Report("Experimental varible init with string error: ",
                  " 0.100000000000000E+01 '<NAME(x),DECAY(k),E|(exp),"
                  "Expfilename(x.dat)>'") +
           "Experimental vector Init error!\n",
       false},
  };
  for (const Case& c : cases) {
    for (const std::string kind : {"pipe", "device"}) {
      if (c.read_once && kind == "pipe") continue;
      ScopedWorkDir dir;
      CopyExample();
      fs::remove(c.file);
      if (kind == "pipe")
        ASSERT_EQ(::mkfifo(c.file.c_str(), 0600), 0);
      else
        fs::create_symlink("/dev/zero", c.file);
      testing::RunLimits limits;
      limits.timeoutSeconds = tools::testing::kRunWaitSeconds;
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

// Every entry of the working directory but `left_out`, with its bytes.
std::map<std::string, std::string> FilesOfTheRun(const std::string& left_out) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator("."))
    if (entry.path().filename() != left_out)
      files[entry.path().filename().string()] = ReadFile(entry.path().string());
  return files;
}

// The first control file and the block template are read once, so either may be a pipe: ctlp
// reads from it the lines it takes and closes it, and the run goes on as with the same regular
// file: the same console, the same files. A writer that goes on after those lines (here for ever)
// is cut off by a broken pipe and never keeps ctlp reading. A stream that ends before those lines,
// or whose lines are wrong, ends the run as the same short or wrong regular file does. A run that
// reads or waits for ever is ended by its limits and fails.
TEST(SeededProgramTest, FilesReadOnceAreReadFromAPipeOnlyAsFarAsNeeded) {
  const fs::path example = fs::path(CTLP_EXAMPLE_DIR);
  const std::string bad_template_line = " 0.000000000000000E+00";
  const std::string bad_template_end =
      "CTLP programm init:\n" +
      Report("Parser: can't assignt scriptname string from", bad_template_line) +
      Report("Task initialize error!");
  struct Case {
    std::string file;
    std::string content;  // what the regular file holds and the pipe's writer writes first
    bool endless;         // the writer goes on for ever after `content`
    int status;
    std::string end;      // the end of the console of a run that is refused
  } cases[] = {
      {"FILE_N1_.MOD", ReadFile((example / "FILE_N1_.MOD").string()), true, 0, ""},
      {"tpl", ReadFile((example / "tpl").string()), true, 0, ""},
      {"tpl", bad_template_line + "\r\n", true, 1, bad_template_end},
      {"FILE_N1_.MOD", "'markers.txt' '<no>'\r\n'values.syn' 'values.lst' '<no>'\r\n'names", false,
       1, "CTLP programm init:\n" + Report("Task initialize error!")},
      {"tpl", bad_template_line, false, 1, bad_template_end},
  };
  for (const Case& c : cases) {
    const std::string what = c.file + (c.endless ? " with an endless writer" : " ending early");
    testing::RunLimits limits;
    limits.timeoutSeconds = tools::testing::kRunWaitSeconds;  // a run that waits for ever
    testing::ProgramResult from_file, from_pipe;
    std::map<std::string, std::string> files_from_file, files_from_pipe;
    {
      ScopedWorkDir dir;
      CopyExample();
      MakeSearchSmall();
      WriteFile(c.file, c.content);
      from_file = testing::RunWithLimits({SeededBinary(), TestModelBinary()}, limits);
      files_from_file = FilesOfTheRun(c.file);
    }
    {
      ScopedWorkDir dir;
      CopyExample();
      MakeSearchSmall();
      fs::remove(c.file);
      if (c.endless) {
        tools::testing::EndlessFifoWriter writer(c.file, c.content);
        from_pipe = testing::RunWithLimits({SeededBinary(), TestModelBinary()}, limits);
        EXPECT_TRUE(writer.endedByBrokenPipe()) << what << ": the pipe was not read and closed";
      } else {
        tools::testing::FifoWriter writer(c.file, c.content);
        from_pipe = testing::RunWithLimits({SeededBinary(), TestModelBinary()}, limits);
        EXPECT_TRUE(writer.wroteAll(tools::testing::kRunWaitSeconds)) << what;
      }
      EXPECT_EQ(fs::symlink_status(c.file).type(), fs::file_type::fifo);
      files_from_pipe = FilesOfTheRun(c.file);
    }
    ASSERT_FALSE(from_pipe.timed_out) << what << ": the run reads or waits without end";
    EXPECT_EQ(from_file.status, c.status) << what;
    EXPECT_EQ(from_pipe.status, c.status) << what;
    EXPECT_EQ(from_pipe.out, from_file.out) << what;
    EXPECT_EQ(files_from_pipe, files_from_file) << what;
    std::string out = MaskReports(from_pipe.out);
    if (c.status == 0) {
      EXPECT_NE(out.find("func minimum: "), std::string::npos) << what;
      EXPECT_GT(std::count(files_from_pipe["testmodel.log"].begin(),
                           files_from_pipe["testmodel.log"].end(), '\n'),
                20);
    } else {
      ASSERT_GE(out.size(), c.end.size()) << out;
      EXPECT_EQ(out.substr(out.size() - c.end.size()), c.end) << what;
    }
  }
}

// A file name that holds a NUL byte, read from a control file or a declaration, is refused as a
// file that cannot be opened, never cut at that byte into the name of another file: the run
// ends with status 1 before the model runs, and the file of the cut name stays as it was. The
// console shows the byte as the two characters "\0" (never the raw byte) and, as the report's
// error number, the name's own cause (an invalid argument), not a number left from before.
TEST(ShippedProgramTest, FileNamesHoldingANulByteAreRefused) {
  const std::string nul("\0x", 2);
  const std::string shown_nul = "\\0x";
  const std::string x_line =
      " 0.100000000000000E+01 '<NAME(x),DECAY(k),E|(exp),Expfilename(x.dat" + shown_nul + ")>'";
  // The report of the name, its error number kept: only the place in the sources is masked.
  auto name_report = [](const std::string& message, const std::string& shown_name) {
    return "Error " + message + " p1 = " + shown_name + " GetLastError = " +
           std::to_string(EINVAL) + " @\n";
  };
  struct Case {
    std::string file, name;  // the name as it stands in the file, to which `nul` is added
    std::string open_failure;
    std::string after;       // the reports after the name's, before "Task initialize error!"
  } cases[] = {
      {"file_n5_.mod", "_di_.###", "Can't open file", ""},
      {"file_n5_.mod", "vrc_evol.###", "Can't open file", ""},
      {"file_n5_.mod", "vrp_evol.###", "Can't open file", ""},
      {"FILE_N3_.MOD", "const.dat", "Can't open file", ""},
      {"FILE_N3_.MOD", "dinpro.dat", "Can't open file", Report("Ctlp vector Init error")},
      {"FILE_N1_.MOD", "tpl", "Can't open file:", ""},
      {"dinpro.dat", "x.dat", "Can't open file",
       Report("Experimental varible init with string error: ", x_line) +
           "Experimental vector Init error!\n"},
  };
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    CopyExample();
    const bool quoted = c.file != "dinpro.dat";
    const std::string written = quoted ? "'" + c.name + "'" : "(" + c.name + ")";
    ReplaceInFile(c.file, written, (quoted ? "'" : "(") + c.name + nul + (quoted ? "'" : ")"));
    const std::string cut_name_content = fs::exists(c.name) ? ReadFile(c.name) : "left alone\n";
    WriteFile(c.name, cut_name_content);
    testing::ProgramResult result =
        RunCommand(ShellQuote(CtlpBinary()) + " " + ShellQuote(TestModelBinary()));
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.out.find('\0'), std::string::npos) << c.name << ": a raw NUL byte";
    const std::string report = name_report(c.open_failure, c.name + shown_nul);
    const std::string places_masked = std::regex_replace(
        result.out, std::regex(" in file: .*? at line: [0-9]+"), " @");
    EXPECT_NE(places_masked.find("\n" + report), std::string::npos) << places_masked;
    std::string tail = Report(c.open_failure, c.name + shown_nul) + c.after +
                       Report("Task initialize error!");
    std::string out = MaskReports(result.out);
    ASSERT_GE(out.size(), tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << c.name;
    EXPECT_TRUE(ModelRunLog().empty()) << c.name;
    EXPECT_EQ(ReadFile(c.name), cut_name_content) << c.name;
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
  limits.addressSpaceBytes = 30 << 20;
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
    MakeSearchSmall();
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

// A result file without the row of a requested time (t = 7, the last one of y.dat), or with a
// line too long to read: after the initialisation run there is nothing to measure the search
// against, and the run ends there; during the search only that evaluation fails, scoring 1e30,
// and the search goes on.
TEST(SeededProgramTest, UnreadableResultEndsTheInitialisationButNotTheSearch) {
  // The model-run program: the test model, with the fault named in "fault" at every run when
  // "every" exists, else at every second run (the initialisation run is the first).
  const std::string model =
      "#!/bin/sh\nn=$(cat count 2>/dev/null || echo 0)\nn=$((n + 1))\necho $n > count\n"
      "fault=normal\nif [ -e every ] || [ $((n % 2)) -eq 0 ]; then fault=$(cat fault); fi\n"
      "if [ $fault = droplast ]; then echo droplast; else echo normal; fi > testmodel.mode\n" +
      ShellQuote(TestModelBinary()) +
      "\nif [ $fault = long ]; then\n"
      "  { head -n 4 _di_.###; cat long.txt; tail -n +5 _di_.###; } > row && mv row _di_.###\nfi\n";
  const struct Case {
    std::string fault;
    std::string report;
  } cases[] = {
      {"droplast", Report("Parser: Can't find necessary time value", "7")},
      {"long", Report("Parser: Intup line is too big", std::string(1023, '1'))},
  };
  for (const Case& c : cases) {
    for (bool every : {true, false}) {
      ScopedWorkDir dir;
      CopyExample();
      MakeSearchSmall();
      WriteFile("model.sh", model);
      ASSERT_EQ(chmod("model.sh", 0755), 0);
      WriteFile("fault", c.fault);
      WriteFile("long.txt", std::string(kMaxResultLine + 1, '1') + "\n");
      if (every) WriteFile("every", "");
      testing::ProgramResult result = RunCommand(ShellQuote(SeededBinary()) + " ./model.sh");
      const std::string out = MaskReports(result.out);
      const std::size_t runs = ModelRunLog().size();
      if (every) {
        EXPECT_EQ(result.status, 1) << c.fault;
        const std::string end = c.report + Report("Task initialize error!");
        ASSERT_GE(out.size(), end.size()) << out;
        EXPECT_EQ(out.substr(out.size() - end.size()), end) << c.fault;
        EXPECT_EQ(runs, 1u) << c.fault;
        continue;
      }
      EXPECT_EQ(result.status, 0) << c.fault;
      EXPECT_NE(out.find("func minimum: "), std::string::npos) << c.fault;
      EXPECT_GT(runs, 10u) << c.fault;
      std::size_t reports = 0;
      for (std::size_t at = out.find(c.report); at != std::string::npos;
           at = out.find(c.report, at + 1)) {
        ++reports;
        // The evaluation whose result cannot be read scores the failure value.
        const std::size_t value = out.find("Current functional value = ", at);
        ASSERT_NE(value, std::string::npos) << c.fault;
        EXPECT_EQ(out.substr(value, 33), "Current functional value = 1e+30\n") << c.fault;
      }
      EXPECT_EQ(reports, runs / 2) << c.fault;
    }
  }
}

// Restarting from control-value files of no form ctlp writes there (random bytes; an empty file)
// while a variable of their kind waits for values, or from a value that is not finite, ends the
// run with a report and status 1 before any model run, never a silent fresh start; the files stay
// as they were.
TEST(ShippedProgramTest, RestartFromUnreadableControlValuesEndsTheRun) {
  std::string noise;
  std::uint32_t state = 3;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1103515245u + 12345u;
    char byte = static_cast<char>(state >> 24);
    noise += (i % 100 == 99) ? '\n' : byte;
  }
  const std::string terminator = " 0.0\t\t'<I(++++)>' CONSTANTS\r\n";
  const std::string k_point = "0.000000000000000e+000\t'<u(time_out)u(0)>'\r\n"
                              "0.000000000000000e+000\t'<u(0)i##(Start_new_Koshy_task)>'\r\n";
  const std::string nan_line = "nan\t'<u(0)" + kConstantK + ">'";
  struct Case {
    std::string vrc, vrp;
    std::string reported;  // the report before "Old ctlp read error"
  } cases[] = {
      {noise, "", Report("Old ctlp values not found in: ", "vrc_evol.###")},
      {"", terminator, Report("Old ctlp values not found in: ", "vrc_evol.###")},
      {k_point + "1.200000000000000e+000\t'<u(0)" + kConstantK + ">'\r\n" + terminator, "",
       Report("Parser: can't find attribute in the varible string", "u",
              terminator.substr(0, terminator.size() - 2)) +
           Report("Old ctlp values not found in: ", "vrp_evol.###")},
      {k_point + nan_line + "\r\n" + terminator, "",
       Report("Parser: invalid old control value in the string ", nan_line)},
  };
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    CopyExample();
    UseOldControlValues();
    const std::string constants = ReadFile("const.dat");
    WriteFile("vrc_evol.###", c.vrc);
    WriteFile("vrp_evol.###", c.vrp);
    testing::RunLimits limits;
    testing::ProgramResult result =
        testing::RunWithLimits({CtlpBinary(), TestModelBinary()}, limits);
    EXPECT_EQ(result.status, 1);
    std::string tail = c.reported + Report("Old ctlp read error") + Report("Task initialize error!");
    std::string out = MaskReports(result.out);
    ASSERT_GE(out.size(), tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_NE(out.find("Use old ctlp = 1"), std::string::npos);
    EXPECT_TRUE(ModelRunLog().empty());
    EXPECT_EQ(ReadFile("vrc_evol.###"), c.vrc);
    EXPECT_EQ(ReadFile("vrp_evol.###"), c.vrp);
    EXPECT_EQ(ReadFile("const.dat"), constants);
  }
}

// The value of the value line that holds `record` in a control-value file.
double OldValue(const std::string& file_text, const std::string& record) {
  std::size_t at = file_text.find(record);
  if (at == std::string::npos) return NAN;
  std::size_t line = file_text.rfind('\n', at);
  return std::stod(file_text.substr(line == std::string::npos ? 0 : line + 1));
}

// The console text of the restart: what ctlp writes between reading the control variables and
// reading the experimental ones.
std::string RestartText(const std::string& out) {
  std::size_t end = out.find("Experimental varible found:");
  std::size_t begin = out.rfind("Not using AFTER() value\n", end);
  if (end == std::string::npos || begin == std::string::npos) return "<not found>";
  begin += std::string("Not using AFTER() value\n").size();
  return out.substr(begin, end - begin);
}

// Restarting from the control-value files of a run of the example (a small search started from
// other values than the example's, so that every old value differs from the start value it
// replaces). With the same declarations every point takes its old value. A control variable's name holds its declaration, so after a
// user changes RB(2) to RB(3) or MAXINT(2) to MAXINT(3) the old points name no variable: they
// are passed over without a word and the search starts from the initial values. A value line
// without a number is passed over alone. Every restart runs the search to its end, status 0.
TEST(SeededProgramTest, RestartTakesThePointsOfTheVariablesStillDeclared) {
  const std::string kConstantK = SmallSearchRecord(ctlp::kConstantK);
  const std::string kDynamicU = SmallSearchRecord(ctlp::kDynamicU);
  std::string old_vrc, old_vrp;
  {
    ScopedWorkDir dir;
    CopyExample();
    MakeSearchSmall();
    StartFromOtherValues();
    testing::RunLimits limits;
    testing::ProgramResult result =
        testing::RunWithLimits({SeededBinary(), TestModelBinary()}, limits);
    ASSERT_EQ(result.status, 0);
    old_vrc = ReadFile("vrc_evol.###");
    old_vrp = ReadFile("vrp_evol.###");
  }
  const double k = OldValue(old_vrc, "'<u(0)" + kConstantK + ">'");
  const double u0 = OldValue(old_vrp, "'<u(1)" + kDynamicU + ">'");
  const double u1 = OldValue(old_vrp, "'<u(2)" + kDynamicU + ">'");
  // Each differs from the start value of the restarts below (k 1, u 0.5), so taking it back shows.
  ASSERT_TRUE(k >= 0 && k <= 2 && k != 1) << k;
  ASSERT_TRUE(u0 >= 0 && u0 <= 1 && u0 != 0.5) << u0;
  ASSERT_TRUE(u1 >= 0 && u1 <= 1 && u1 != 0.5) << u1;
  // u1 without its number: the value line of point 1 in the dynamic-variables file.
  std::string vrp_u0_text = old_vrp;
  std::size_t u0_line = vrp_u0_text.rfind('\n', vrp_u0_text.find("'<u(1)" + kDynamicU)) + 1;
  vrp_u0_text.replace(u0_line, vrp_u0_text.find('\t', u0_line) - u0_line, "none");

  // The lookup report of each terminator line, once for every time line of its file: the
  // constants file has the point of k and the 6 distinct requested times (1, 2, 3, 4, 6, 7), the
  // other the two points of u.
  const std::string vrc_end = Report("Parser: can't find attribute in the varible string", "u",
                                     " 0.0\t\t'<I(++++)>' CONSTANTS");
  const std::string vrp_end = Report("Parser: can't find attribute in the varible string", "u",
                                     " 0.0   '<I(++++)>' '<I(++++)>' CONSTANTS");
  auto accepted = [](double time, double value, const std::string& name) {
    return "Time point referenced from vrc_evol successfully accepted\ntime=" +
           Real(time, 6) + "\tval=" + Real(value, 6) + "\tname=" + name;
  };
  std::string vrc_ends, k_taken = accepted(0, k, kConstantK);
  for (int i = 0; i < 7; ++i) vrc_ends += vrc_end;
  struct Case {
    std::string what;
    std::string const_from, const_to, dinpro_from, dinpro_to;
    std::string vrp;
    std::string restart;  // the console text of the restart
    std::string x0;       // the start point of the search, in the unit box
  } cases[] = {
      {"same declarations", "", "", "", "", old_vrp,
       k_taken + vrc_ends + accepted(0, u0, kDynamicU) + vrp_end + accepted(5, u1, kDynamicU) +
           vrp_end,
       Real14(k / 2) + "\n" + Real14(u0) + "\n" + Real14(u1) + "\n"},
      {"RB and MAXINT changed", "RB(2)", "RB(3)", "MAXINT(2)", "MAXINT(3)", old_vrp,
       vrc_ends + vrp_end + vrp_end, Real14(1.0 / 3) + "\n0.5\n0.5\n0.5\n"},
      {"MAXINT changed", "", "", "MAXINT(2)", "MAXINT(3)", old_vrp,
       k_taken + vrc_ends + vrp_end + vrp_end, Real14(k / 2) + "\n0.5\n0.5\n0.5\n"},
      {"a value without a number", "", "", "", "", vrp_u0_text,
       k_taken + vrc_ends + vrp_end + accepted(5, u1, kDynamicU) + vrp_end,
       Real14(k / 2) + "\n0.5\n" + Real14(u1) + "\n"},
  };
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    CopyExample();
    MakeSearchSmall();
    UseOldControlValues();
    if (!c.const_from.empty()) ReplaceInFile("const.dat", c.const_from, c.const_to);
    if (!c.dinpro_from.empty()) ReplaceInFile("dinpro.dat", c.dinpro_from, c.dinpro_to);
    WriteFile("vrc_evol.###", old_vrc);
    WriteFile("vrp_evol.###", c.vrp);
    testing::RunLimits limits;
    testing::ProgramResult result =
        testing::RunWithLimits({SeededBinary(), TestModelBinary()}, limits);
    EXPECT_EQ(result.status, 0) << c.what;
    std::string out = MaskReports(result.out);
    EXPECT_EQ(RestartText(out), c.restart) << c.what;
    const std::string x0 = "******x0***********\n" + c.x0 + "***********Run Poisk*************\n";
    EXPECT_NE(out.find(x0), std::string::npos) << c.what << "\n" << out.substr(0, 4000);
    EXPECT_NE(out.find("func minimum: "), std::string::npos) << c.what;
  }
}

// The files of a run in which k was no control variable hold no point of the constants kind: its
// time requests and terminator only. After the user declares k a control variable, a restart
// from them takes nothing for k, which starts from its initial value, and still takes the points
// of u; the same for a file that holds its terminator line alone. Every such restart runs the
// search to its end, status 0.
TEST(SeededProgramTest, RestartFromFilesWithoutPointsOfAKindStartsThatKindAfresh) {
  const std::string kDynamicU = SmallSearchRecord(ctlp::kDynamicU);
  std::string old_vrc, old_vrp;
  {
    ScopedWorkDir dir;
    CopyExample();
    MakeSearchSmall();
    StartFromOtherValues();
    ReplaceInFile("const.dat", "'<NAME(k),U(ctlp),", "'<NAME(k),");
    testing::RunLimits limits;
    testing::ProgramResult result =
        testing::RunWithLimits({SeededBinary(), TestModelBinary()}, limits);
    ASSERT_EQ(result.status, 0) << result.out;
    old_vrc = ReadFile("vrc_evol.###");
    old_vrp = ReadFile("vrp_evol.###");
  }
  const std::string vrc_terminator = " 0.0\t\t'<I(++++)>' CONSTANTS\r\n";
  const std::string vrp_terminator = " 0.0   '<I(++++)>' '<I(++++)>' CONSTANTS\r\n";
  // The run's own file: its 6 distinct requested times (1, 2, 3, 4, 6, 7), then its terminator.
  std::string requests;
  for (int i = 0; i < 6; ++i) {
    const double times[] = {1, 2, 3, 4, 6, 7};
    requests += FormatLe(times[i]) + "\t'<u(time_out)u(e" + std::to_string(i) + ")>'\r\n";
  }
  ASSERT_EQ(old_vrc, requests + vrc_terminator);
  const double u0 = OldValue(old_vrp, "'<u(0)" + kDynamicU + ">'");
  const double u1 = OldValue(old_vrp, "'<u(1)" + kDynamicU + ">'");
  ASSERT_FALSE(std::isnan(u0) || std::isnan(u1)) << old_vrp;
  // Each differs from u's start value of the restarts below, so taking it back shows.
  ASSERT_TRUE(u0 != 0.5 && u1 != 0.5) << old_vrp;

  const std::string vrc_end = Report("Parser: can't find attribute in the varible string", "u",
                                     " 0.0\t\t'<I(++++)>' CONSTANTS");
  const std::string vrp_end = Report("Parser: can't find attribute in the varible string", "u",
                                     " 0.0   '<I(++++)>' '<I(++++)>' CONSTANTS");
  auto accepted = [&](double time, double value) {
    return "Time point referenced from vrc_evol successfully accepted\ntime=" +
           Real(time, 6) + "\tval=" + Real(value, 6) + "\tname=" + kDynamicU;
  };
  std::string vrc_ends;
  for (int i = 0; i < 6; ++i) vrc_ends += vrc_end;
  const std::string u_taken = accepted(0, u0) + vrp_end + accepted(5, u1) + vrp_end;
  const std::string u_taken_x0 = Real14(u0) + "\n" + Real14(u1) + "\n";
  struct Case {
    std::string what, vrc, vrp;
    std::string restart;  // the console text of the restart
    std::string x0;       // the start point of the search, in the unit box: k starts at 1 of 2
  } cases[] = {
      {"the run's own files", old_vrc, old_vrp, vrc_ends + u_taken, "0.5\n" + u_taken_x0},
      {"a terminator alone", vrc_terminator, old_vrp, u_taken, "0.5\n" + u_taken_x0},
      {"both terminators alone", vrc_terminator, vrp_terminator, "", "0.5\n0.5\n0.5\n"},
  };
  for (const Case& c : cases) {
    ScopedWorkDir dir;
    CopyExample();
    MakeSearchSmall();
    UseOldControlValues();
    WriteFile("vrc_evol.###", c.vrc);
    WriteFile("vrp_evol.###", c.vrp);
    testing::RunLimits limits;
    testing::ProgramResult result =
        testing::RunWithLimits({SeededBinary(), TestModelBinary()}, limits);
    EXPECT_EQ(result.status, 0) << c.what;
    std::string out = MaskReports(result.out);
    EXPECT_NE(out.find("Use old ctlp = 1"), std::string::npos) << c.what;
    EXPECT_EQ(RestartText(out), c.restart) << c.what;
    const std::string x0 = "******x0***********\n" + c.x0 + "***********Run Poisk*************\n";
    EXPECT_NE(out.find(x0), std::string::npos) << c.what << "\n" << out.substr(0, 4000);
    EXPECT_NE(out.find("func minimum: "), std::string::npos) << c.what;
  }
}

// A start value outside its variable's [LB, RB] never reaches the model: one of the constants
// file (k starts at 5 of [0, 2]) and ones taken back on a restart (u's point at time 5 saved as 8,
// the one at time 0 as -1) are moved to the nearest bound, with one console line each that names
// the variable, the point's time, the value read and the value used; the search starts there.
// From a start inside the box the search never leaves it: every value of every model run lies
// within its variable's bounds, and every coordinate the console shows within [0, 1].
TEST(SeededProgramTest, StartValuesOutsideTheBoxAreMovedToTheNearestBound) {
  const std::string k = SmallSearchRecord(kConstantK), u = SmallSearchRecord(kDynamicU);
  auto moved = [](const std::string& time, const std::string& read, const std::string& used,
                  const std::string& name) {
    return "Start value out of bounds moved to the nearest bound: time=" + time + "\tval=" +
           read + "\tused=" + used + "\tname=" + name + "\n";
  };
  auto accepted = [](const std::string& time, const std::string& value, const std::string& name) {
    return "Time point referenced from vrc_evol successfully accepted\ntime=" + time + "\tval=" +
           value + "\tname=" + name;
  };
  const std::string vrc_end = Report("Parser: can't find attribute in the varible string", "u",
                                     " 0.0\t\t'<I(++++)>' CONSTANTS");
  const std::string vrp_end = Report("Parser: can't find attribute in the varible string", "u",
                                     " 0.0   '<I(++++)>' '<I(++++)>' CONSTANTS");
  struct Case {
    std::string what;
    bool restart;
    std::string restart_text;        // the console between the control and experimental variables
    std::string x0;                  // the start point of the search, in the unit box
    std::vector<double> first_run;   // the values of the first evaluation's model run
  } cases[] = {
      {"a start value of the constants file", false, moved("0", "5", "2", k), "1\n0.5\n0.5\n",
       {2, 0.5, 0.5}},
      {"values of a restart", true,
       accepted("0", "1.5", k) + vrc_end + accepted("0", "-1", u) + vrp_end +
           accepted("5", "8", u) + vrp_end + moved("0", "-1", "0", u) + moved("5", "8", "1", u),
       "0.75\n0\n1\n", {1.5, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedWorkDir dir;
    CopyExample();
    MakeSearchSmall();
    WriteSeeingModel();
    if (c.restart) {
      UseOldControlValues();
      WriteFile("vrc_evol.###", ControlLines(0, 0, 1.5, k, "") + kConstantsTerminator);
      WriteFile("vrp_evol.###", ControlLines(0, 1, -1, u, "\ts") + ControlLines(5, 2, 8, u, "\ts") +
                                    kDynamicTerminator);
    } else {
      ReplaceInFile("const.dat", " 0.100000000000000E+01 '<NAME(k)",
                    " 0.500000000000000E+01 '<NAME(k)");
    }
    testing::ProgramResult result = RunCommand(ShellQuote(SeededBinary()) + " ./model.sh");
    ASSERT_EQ(result.status, 0) << result.out.substr(0, 4000);
    const std::string out = MaskReports(result.out);
    EXPECT_EQ(RestartText(out), c.restart_text);
    EXPECT_NE(out.find("******x0***********\n" + c.x0 + "***********Run Poisk*************\n"),
              std::string::npos)
        << out.substr(0, 4000);
    const std::vector<SeenValue> seen = SeenValues();
    ASSERT_GT(seen.size(), 3u * 20);  // the values of some twenty model runs and more
    for (std::size_t i = 0; i < c.first_run.size(); ++i) {
      EXPECT_EQ(seen[i].point, static_cast<int>(i));
      EXPECT_EQ(seen[i].value, c.first_run[i]) << "point " << i;
    }
    for (const SeenValue& v : seen) {
      EXPECT_GE(v.value, v.lb) << "point " << v.point;
      EXPECT_LE(v.value, v.rb) << "point " << v.point;
    }
    const std::vector<double> x = ConsoleCoordinates(out);
    ASSERT_EQ(x.size(), seen.size());
    for (double coordinate : x) {
      EXPECT_GE(coordinate, 0.0);
      EXPECT_LE(coordinate, 1.0);
    }
  }
}

// A control-value file that is a named pipe is written to its reader as any writer writes one:
// the open waits for a reader that comes only once ctlp waits for it, and the reader gets the
// whole file of the initialisation (the time requests of the restriction's z.dat, then of the
// measured x.dat and y.dat, numbered from 1, and the terminator; the terminator alone in the other file). The model here writes no result,
// so the run ends after that run with the report of the result file, never one of the pipe.
TEST(SeededProgramTest, ControlValueFileThatIsANamedPipeWaitsForItsReader) {
  std::string requests;
  int number = 0;
  for (double t : {1, 6, 1, 2, 3, 4, 1, 2, 6, 7})
    requests += FormatLe(t) + "\t'<u(time_out)u(e" + std::to_string(++number) + ")>'\r\n";
  const struct Case {
    std::string file, content;
  } cases[] = {
      {"vrc_evol.###", requests + kConstantsTerminator},
      {"vrp_evol.###", kDynamicTerminator},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScopedWorkDir dir;
    CopyExample();
    WriteFile("model.sh", "#!/bin/sh\n");
    ASSERT_EQ(chmod("model.sh", 0755), 0);
    tools::testing::FifoReader reader(c.file, tools::testing::Arrival::kLate);
    testing::RunLimits limits;
    limits.timeoutSeconds = tools::testing::kRunWaitSeconds;  // a run that waits for ever
    testing::ProgramResult result = testing::RunWithLimits({SeededBinary(), "./model.sh"}, limits);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(reader.received(), c.content);
    const std::string tail = Report("Can't open file", "_di_.###") + Report("Task initialize error!");
    const std::string out = MaskReports(result.out);
    ASSERT_GE(out.size(), tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_EQ(out.find(c.file), std::string::npos) << out;
    EXPECT_EQ(fs::symlink_status(c.file).type(), fs::file_type::fifo);
  }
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
    limits.timeoutSeconds = tools::testing::kRunWaitSeconds;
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

// A control-value file or its copy that is a named pipe whose reader leaves while ctlp writes to
// it is a write that fails, never the end of ctlp by the signal. A control-value file ends the
// run with its report before the model ever runs on it; a copy that cannot be written is passed
// over, as any copy is, and the run goes on to the same end as with a regular copy.
TEST(SeededProgramTest, ControlValueFileOrItsCopyWhoseReaderHasGone) {
  if (!tools::testing::whyWaitsCannotBeWatched().empty()) GTEST_SKIP() << tools::testing::whyWaitsCannotBeWatched();
  testing::RunLimits limits;
  limits.timeoutSeconds = tools::testing::kRunWaitSeconds;  // a run that waits for ever
  std::string clean_out;
  {
    ScopedWorkDir dir;
    CopyExample();
    MakeSearchSmall();
    testing::ProgramResult clean = testing::RunWithLimits({SeededBinary(), TestModelBinary()}, limits);
    ASSERT_EQ(clean.status, 0) << clean.out;
    clean_out = clean.out;
  }
  struct Case {
    std::string file;  // a pipe whose reader leaves at the first write
    int status;
    std::string tail;  // the end of the console of a run that ends
  } cases[] = {
      {"vrc_evol.###", 1, Report("Can't write file", "vrc_evol.###") + Report("Task initialize error!")},
      {"vrp_evol.###", 1, Report("Can't write file", "vrp_evol.###") + Report("Task initialize error!")},
      {"d_vrc_evol.###", 0, ""},
      {"d_vrp_evol.###", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScopedWorkDir dir;
    CopyExample();
    MakeSearchSmall();
    tools::testing::LeavingPipeReader reader(c.file);
    testing::ProgramResult result = testing::RunWithLimits({SeededBinary(), TestModelBinary()}, limits);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(reader.writesLeft(), 1);
    EXPECT_EQ(fs::symlink_status(c.file).type(), fs::file_type::fifo);
    if (c.status == 0) {
      EXPECT_EQ(result.out, clean_out);
      continue;
    }
    std::string out = MaskReports(result.out);
    ASSERT_GE(out.size(), c.tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - c.tail.size()), c.tail);
    EXPECT_TRUE(ModelRunLog().empty());
  }
}

// ctlp's standard output a named pipe whose reader leaves at the first write: the search ends at
// the first evaluation whose block cannot be written, and the run says so on standard error,
// with the status of a write failure, never ended by the signal.
TEST(SeededProgramTest, ConsoleWhoseReaderHasGoneEndsTheRun) {
  if (!tools::testing::whyWaitsCannotBeWatched().empty()) GTEST_SKIP() << tools::testing::whyWaitsCannotBeWatched();
  ScopedWorkDir dir;
  CopyExample();
  tools::testing::LeavingPipeReader reader("console");
  testing::RunLimits limits;
  limits.timeoutSeconds = tools::testing::kRunWaitSeconds;
  // Standard error to what the test reads, standard output to the pipe.
  testing::ProgramResult result = RunCommand(
      ShellQuote(SeededBinary()) + " " + ShellQuote(TestModelBinary()) + " 2>&1 >console", limits);
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "ctlp: cannot write standard output\n");
  EXPECT_EQ(reader.writesLeft(), 1);
  // The initialisation's model run, then the one of the search's first evaluation.
  EXPECT_EQ(ModelRunLog().size(), 2u);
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
