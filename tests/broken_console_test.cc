// Each of the six programs, run on a bundled example with its standard output a pipe whose reader
// has already gone (as `blasm | head -1` leaves it once head has its line): the first write to the
// console fails, and the program reports that as its write failure and ends with its status for
// it, never by the broken pipe's signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using tools::testing::RunResult;
using tools::testing::WorkDir;

std::string program(const char* name) {
  return tools::testing::programPath(name, std::string(BIN_DIR) + "/" + name);
}

void copyExample(const WorkDir& dir) {
  for (const auto& entry : fs::directory_iterator(EXAMPLE_DIR))
    fs::copy_file(entry.path(), fs::path(dir.path()) / entry.path().filename());
}

// The example after blasm, with the extended run parameters cofill, mezur and ordix read.
void afterBlasm(const WorkDir& dir) {
  copyExample(dir);
  const RunResult r = tools::testing::runProgram(program("blasm"), dir);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const std::string runpar = dir.read("runpar.dat");
  const size_t lineFour = runpar.find('\n', runpar.find('\n', runpar.find('\n') + 1) + 1) + 1;
  dir.write("runpar.ext", runpar.substr(0, lineFour) + dir.read("colpat.size") + runpar.substr(lineFour));
}

void copyFitterExample(const WorkDir& dir, const char* fitter) {
  for (const auto& entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / fitter)) {
    const std::string name = entry.path().filename().string();
    if (name != "README.md" && name != "run.sh") fs::copy_file(entry.path(), fs::path(dir.path()) / name);
  }
}

void ctlpExample(const WorkDir& dir) { copyFitterExample(dir, "ctlp"); }
void gafitExample(const WorkDir& dir) { copyFitterExample(dir, "gafit"); }

// Runs `path` with `arguments` in `dir`, standard input empty, standard output the write end of a
// pipe whose read end is closed before the program starts; standard error is collected.
RunResult runWithConsoleGone(const std::string& path, const std::vector<std::string>& arguments,
                             const WorkDir& dir) {
  int console[2], errors[2];
  if (pipe(console) != 0 || pipe(errors) != 0) ADD_FAILURE() << "pipe";
  close(console[0]);  // the reader has gone before the first write
  const pid_t pid = fork();
  if (pid == 0) {
    tools::testing::limitCpuTime(tools::testing::kRunCpuSeconds);
    signal(SIGPIPE, SIG_DFL);  // as a shell starts a program: the signal's default action
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0 || dup2(console[1], 1) < 0 || dup2(errors[1], 2) < 0) _exit(126);
    close(errors[0]);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(console[1]);
  close(errors[1]);
  RunResult r;
  char buf[4096];
  for (ssize_t n; (n = read(errors[0], buf, sizeof buf)) != 0;) {
    if (n > 0) r.err.append(buf, static_cast<size_t>(n));
    else if (errno != EINTR) break;
  }
  close(errors[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) r.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  return r;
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
      {"ctlp", ctlpExample, {program("ctlp_testmodel")}, 1, "ctlp: cannot write standard output\n"},
      {"gafit", gafitExample,
       {"model", "nmcol", "cfg", "params.txt", "simprg", program("gafit_test_model"), "vrc_evol", "candidate.txt",
        "pt_file", "model_output.txt", "etalon_file", "reference.txt", "seed", "2", "popsize", "12", "iter", "5"},
       1, "gafit: cannot write standard output\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    WorkDir dir;
    c.prepare(dir);
    const std::string constants = c.prepare == afterBlasm ? dir.read("const.dat") : std::string();
    const RunResult r = runWithConsoleGone(program(c.program), c.arguments, dir);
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
