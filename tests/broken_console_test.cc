// Each of the six programs, run on a bundled example with its standard output a pipe whose reader
// has already gone (as `blasm | head -1` leaves it once head has its line): the first write to the
// console fails, and the program reports that as its write failure and ends with its status for
// it, never by the broken pipe's signal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "example_fixture.h"
#include "program_run.h"

namespace {

using namespace tools::testing;

// Runs `path` with `arguments` in `dir`, standard input empty, standard output the write end of a
// pipe whose read end is closed before the program starts, SIGPIPE at its default (as a shell
// starts a program); standard error is collected.
RunResult runWithConsoleGone(const std::string& path, const std::vector<std::string>& arguments,
                             const WorkDir& dir) {
  Launch launch;
  launch.arguments = arguments;
  launch.console = Console::kReaderGone;
  return runProgram(path, dir.path(), launch);
}

struct Case {
  const char* program;
  void (*prepare)(const WorkDir&);
  std::vector<std::string> arguments;
  int status;
  std::string err;  // the whole of standard error
};

TEST(BrokenConsole, AConsoleWhoseReaderHasGoneIsTheProgramsWriteFailure) {
  const std::string recioLine = "recio: severe (38): error during write, unit -1, file stdout\n";
  const Case cases[] = {
      {"blasm", copyExample, {}, 38, recioLine},
      {"cofill", afterBlasm, {}, 38, recioLine},
      {"mezur", afterBlasm, {}, 38, recioLine},
      {"ordix", afterBlasm, {}, 38, recioLine},
      {"ctlp", ctlpExample, ctlpExampleArguments(), 1, "ctlp: cannot write standard output\n"},
      {"gafit", gafitExample, gafitExampleArguments(5), 1, "gafit: cannot write standard output\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    WorkDir dir;
    c.prepare(dir);
    const std::string constants = c.prepare == afterBlasm ? dir.read("const.dat") : std::string();
    const RunResult r = runWithConsoleGone(builtProgram(c.program), c.arguments, dir);
    EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal;
    EXPECT_EQ(r.exitStatus, c.status);
    EXPECT_EQ(r.err, c.err);
    // A run that ends at its first console write leaves the constants file as it was.
    if (c.prepare == afterBlasm) {
      EXPECT_EQ(dir.read("const.dat"), constants);
    }
  }
}

}  // namespace
