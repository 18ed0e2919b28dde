// Each of the six programs, run on a bundled example under a chosen umask: every file a program
// creates gets mode 0666 less the umask, as a file made by any other program does, and every file
// it rewrites keeps the mode it had. (A result no one but its owner could read, or one that others
// could write against the user's umask, would be noticed here.)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using tools::testing::RunResult;
using tools::testing::WorkDir;

std::string program(const char* name) {
  return tools::testing::programPath(name, std::string(BIN_DIR) + "/" + name);
}

// Runs `path` with `arguments` in `dir`, standard input empty, standard output and error to
// /dev/null, within the CPU time of any test's run; the exit status.
int run(const std::string& path, const std::vector<std::string>& arguments, const WorkDir& dir) {
  const pid_t pid = fork();
  if (pid == 0) {
    tools::testing::limitCpuTime(tools::testing::kRunCpuSeconds);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void copyExample(const WorkDir& dir) {
  for (const auto& entry : fs::directory_iterator(EXAMPLE_DIR))
    fs::copy_file(entry.path(), fs::path(dir.path()) / entry.path().filename());
}

// The example after blasm (run under the umask the test started with), with the extended run
// parameters cofill, mezur and ordix read.
void afterBlasm(const WorkDir& dir) {
  copyExample(dir);
  ASSERT_EQ(run(program("blasm"), {}, dir), 0);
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

// The ctlp example searching k alone with a coarse precision: a search of six model runs writes
// every file a whole fit writes, and writes each control-value file anew at every evaluation.
void ctlpExample(const WorkDir& dir) {
  copyFitterExample(dir, "ctlp");
  const std::pair<std::string, std::string> edits[] = {
      {"EPS(0.0001)", "EPS(0.5)"}, {"'<NAME(u),U(ctlp),", "'<NAME(u),"}};
  for (const char* file : {"const.dat", "dinpro.dat"}) {
    std::string text = dir.read(file);
    for (const auto& edit : edits)
      for (size_t at; (at = text.find(edit.first)) != std::string::npos;)
        text.replace(at, edit.first.size(), edit.second);
    dir.write(file, text);
  }
}
void gafitExample(const WorkDir& dir) { copyFitterExample(dir, "gafit"); }

// The permission bits of every entry of the directory.
std::map<std::string, mode_t> modes(const WorkDir& dir) {
  std::map<std::string, mode_t> result;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    struct stat info;
    if (lstat(entry.path().c_str(), &info) == 0) result[entry.path().filename().string()] = info.st_mode;
  }
  return result;
}

struct Case {
  const char* program;
  void (*prepare)(const WorkDir&);
  std::vector<std::string> arguments;
  const char* written;  // one file the program itself creates; nullptr: it creates none
};

TEST(FileModes, CreatedFilesGetTheUmasksModeRewrittenOnesKeepTheirs) {
  const Case cases[] = {
      {"blasm", copyExample, {}, "model.txt"},
      {"cofill", afterBlasm, {}, "override.lst"},
      {"mezur", afterBlasm, {}, nullptr},  // rewrites the constants file, creates none
      {"ordix", afterBlasm, {}, "rowpat.dat"},
      {"ctlp", ctlpExample, {program("ctlp_testmodel")}, "vrp_evol.###"},
      {"gafit", gafitExample,
       {"model", "nmcol", "cfg", "params.txt", "simprg", program("gafit_test_model"), "vrc_evol", "candidate.txt",
        "pt_file", "model_output.txt", "etalon_file", "reference.txt", "seed", "2", "popsize", "4", "iter", "2"},
       "paramsFound.inv"},
  };
  for (const mode_t mask : {mode_t(077), mode_t(002)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.program) + " under umask 0" + std::to_string(mask / 8) + std::to_string(mask % 8));
      WorkDir dir;
      c.prepare(dir);
      if (c.prepare == afterBlasm) {
        // A rewritten input keeps its mode, whatever the umask: give it one the umask would not.
        ASSERT_EQ(chmod((dir.path() + "/const.dat").c_str(), 0664), 0);
      }
      const std::map<std::string, mode_t> before = modes(dir);
      const mode_t previous = umask(mask);
      const int status = run(program(c.program), c.arguments, dir);
      umask(previous);
      ASSERT_EQ(status, 0);
      const std::map<std::string, mode_t> after = modes(dir);
      int created = 0;
      for (const auto& file : after) {
        const auto old = before.find(file.first);
        if (old != before.end()) {
          EXPECT_EQ(file.second & 07777, old->second & 07777) << file.first << " changed its mode";
          continue;
        }
        ++created;
        const mode_t expected = (S_ISDIR(file.second) ? 0777 : 0666) & ~mask;
        EXPECT_EQ(file.second & 07777, expected) << file.first;
      }
      if (c.written) {
        EXPECT_GT(created, 0);
      }
      if (c.written) {
        EXPECT_EQ(after.count(c.written), 1u) << c.written;
      }
    }
  }
}

}  // namespace
