// Helpers of the ctlp tests: a fresh working directory per test, files written and read byte for
// byte, the console captured, and report lines with their system-dependent tail masked.
#ifndef CTLP_TESTING_TEST_SUPPORT_H_
#define CTLP_TESTING_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform.h"
#include "program_run.h"

namespace ctlp {
namespace testing {

/// Makes a fresh temporary directory the working directory for the life of the object.
class ScopedWorkDir {
 public:
  ScopedWorkDir();
  ~ScopedWorkDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

/// Writes `content` to `name` exactly as given (creating parent directories).
void WriteFile(const std::string& name, const std::string& content);
/// The bytes of a file ("<missing>" when it cannot be opened).
std::string ReadFile(const std::string& name);
bool FileExists(const std::string& name);
/// The lines of a file without their "\n" ends (none when it cannot be opened).
std::vector<std::string> ReadLines(const std::string& name);
/// The log of the test model-run program in the working directory: one line per run.
std::vector<std::string> ModelRunLog();

/// Sends the console to a string for the life of the object.
class CapturedConsole {
 public:
  CapturedConsole();
  ~CapturedConsole();
  /// The console text so far.
  std::string text() const { return stream_.str(); }
  /// The console text with every report tail masked (see MaskReports).
  std::string masked() const;

 private:
  std::ostringstream stream_;
  std::ostream* previous_;
};

/// Replaces " GetLastError = <n> in file: <path> at line: <n>" by " @" in every report line.
std::string MaskReports(const std::string& text);

/// The masked report line of a message with its arguments, as MaskReports leaves it.
std::string Report(const std::string& message);
std::string Report(const std::string& message, const std::string& p1);
std::string Report(const std::string& message, const std::string& p1, const std::string& p2);

/// A platform for tests: the real file copy and program start, no pause, a fixed clock and seed;
/// counts the pauses and model runs.
class TestPlatform : public PosixPlatform {
 public:
  LocalDateTime Now() override { return now; }
  void Sleep(int milliseconds) override { slept.push_back(milliseconds); }
  std::uint32_t SeedClock() override { return seed; }
  void RunProgram(const std::string& path) override {
    runs.push_back(path);
    if (run_real) PosixPlatform::RunProgram(path);
  }
  bool SetIdlePriority() override { return priority_ok; }

  LocalDateTime now{5, 3, 2008, 9, 7};
  std::uint32_t seed = 12345;
  std::vector<int> slept;
  std::vector<std::string> runs;
  bool run_real = true;
  bool priority_ok = true;
};

/// Result of running a program: exit status and standard output.
struct ProgramResult {
  int status = -1;
  std::string out;
  bool timed_out = false;        ///< the program was ended by one of its time limits
  bool out_of_cpu_time = false;  ///< of those, by its CPU-time limit: it computed without end
};

/// Limits of a run by RunWithLimits: the test support's own. A run is bounded by CPU time, which
/// load does not stretch (ctlp runs at the lowest priority, so a busy machine stretches its
/// wall-clock time a hundredfold).
using RunLimits = tools::testing::RunLimits;

/// Runs a program with its arguments in the working directory under `limits`, with the signal of
/// the file-size limit at its default; `out` holds standard output and standard error together.
/// A status above 128 is 128 plus the signal that ended the program.
ProgramResult RunWithLimits(const std::vector<std::string>& argv, const RunLimits& limits);

/// Runs `command` (a shell command line built by the test) in the working directory under
/// `limits`; `out` holds its standard output, standard error goes to the test's.
ProgramResult RunCommand(const std::string& command, const RunLimits& limits = {});

/// RunWithLimits with a file-size limit of `file_size_limit` bytes alone.
ProgramResult RunWithFileSizeLimit(const std::vector<std::string>& argv, long file_size_limit);

/// Path of the built programs.
std::string CtlpBinary();
std::string SeededBinary();
std::string TestModelBinary();

/// Single-quotes a text for a shell command line built by a test.
std::string ShellQuote(const std::string& text);

}  // namespace testing
}  // namespace ctlp

#endif  // CTLP_TESTING_TEST_SUPPORT_H_
