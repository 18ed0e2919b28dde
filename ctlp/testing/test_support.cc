/*
 * Gives the ctlp tests a fresh temporary working directory, byte-exact file helpers, a console
 * redirected into a string, and report lines whose system-dependent tail is masked to " @", so
 * that expected text can be built with Report. Programs are started through the test tools'
 * runProgram. Their output is collected, and a death by signal is folded into a status of 128 plus
 * the signal. ScopedWorkDir returns to the previous directory before its tree is removed.
 */
#include "testing/test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>

#include "common.h"
#include "temp_dir.h"

namespace ctlp {
namespace testing {

namespace fs = std::filesystem;

ScopedWorkDir::ScopedWorkDir() {
  // The previous directory is saved before the change so that the destructor can return to it.
  previous_ = fs::current_path().string();
  path_ = tools::testing::makeTempDir("ctlp_test_");
  fs::current_path(path_);
}

ScopedWorkDir::~ScopedWorkDir() {
  // Leaving the directory first means the tree is not removed while it is still the working
  // directory.
  fs::current_path(previous_);
  tools::testing::removeTree(path_);
}

void WriteFile(const std::string& name, const std::string& content) {
  fs::path path(name);
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  // Binary mode with truncation writes "\r\n" unchanged and replaces any longer old content.
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FileExists(const std::string& name) { return fs::exists(name); }

std::vector<std::string> ReadLines(const std::string& name) {
  std::vector<std::string> lines;
  std::ifstream in(name, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> ModelRunLog() { return ReadLines("testmodel.log"); }

CapturedConsole::CapturedConsole() { previous_ = SetConsole(&stream_); }
CapturedConsole::~CapturedConsole() { SetConsole(previous_); }
std::string CapturedConsole::masked() const { return MaskReports(text()); }

std::string MaskReports(const std::string& text) {
  // The lazy match stops at the first " at line: <n>". Example: "Error x GetLastError = 2 in file:
  // a.cc at line: 40" becomes "Error x @".
  static const std::regex tail(" GetLastError = [0-9]+ in file: .*? at line: [0-9]+");
  return std::regex_replace(text, tail, " @");
}

std::string Report(const std::string& message) { return "Error " + message + " @\n"; }
std::string Report(const std::string& message, const std::string& p1) {
  // Example: Report("m", "a") gives "Error m p1 = a @\n", the line MaskReports leaves.
  return "Error " + message + " p1 = " + p1 + " @\n";
}
std::string Report(const std::string& message, const std::string& p1, const std::string& p2) {
  return "Error " + message + " p1 = " + p1 + " p2 = " + p2 + " @\n";
}

namespace {

// Runs `argv` under `limits` with its standard output, and its standard error too when
// `with_errors`, in `out`; standard error otherwise goes to the test's.
ProgramResult Run(const std::vector<std::string>& argv, const RunLimits& limits, bool with_errors) {
  tools::testing::Launch launch;
  launch.arguments.assign(argv.begin() + 1, argv.end());
  launch.limits = limits;
  launch.errorsWithOutput = with_errors;
  // Flushes every C stream so that text this process has buffered goes out before the program
  // starts.
  std::fflush(nullptr);
  const tools::testing::RunResult run = tools::testing::runProgram(argv[0], "", launch);
  if (!with_errors) std::cerr << run.err;
  ProgramResult result;
  // Example: a program ended by signal 9 gets status 137.
  result.status = run.signal != 0 ? 128 + run.signal : run.exitStatus;
  result.out = run.out;
  result.timed_out = run.timedOut;
  result.out_of_cpu_time = run.outOfCpuTime;
  return result;
}

}  // namespace

ProgramResult RunWithLimits(const std::vector<std::string>& argv, const RunLimits& limits) {
  return Run(argv, limits, true);
}

ProgramResult RunCommand(const std::string& command, const RunLimits& limits) {
  return Run({"/bin/sh", "-c", command}, limits, false);
}

ProgramResult RunWithFileSizeLimit(const std::vector<std::string>& argv, long file_size_limit) {
  RunLimits limits;
  limits.fileSizeBytes = file_size_limit;
  return RunWithLimits(argv, limits);
}

std::string CtlpBinary() { return CTLP_BINARY; }
std::string SeededBinary() { return CTLP_SEEDED_BINARY; }
std::string TestModelBinary() { return CTLP_TESTMODEL_BINARY; }

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    // Example: it's becomes 'it'\''s', which closes the quote, adds an escaped quote and reopens.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace testing
}  // namespace ctlp
