// Each of the six programs, run on a bundled example under a chosen umask: every file a program
// creates gets mode 0666 less the umask, as a file made by any other program does, and every file
// it rewrites keeps the mode it had. (A result no one but its owner could read, or one that others
// could write against the user's umask, would be noticed here.)
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "example_fixture.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using tools::testing::builtProgram;
using tools::testing::Launch;
using tools::testing::RunResult;
using tools::testing::WorkDir;

// The ctlp example searching k alone with a coarse precision: a search of six model runs writes
// every file a whole fit writes, and writes each control-value file anew at every evaluation.
void coarseCtlpExample(const WorkDir& dir) {
  tools::testing::ctlpExample(dir);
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
      {"blasm", tools::testing::copyExample, {}, "model.txt"},
      {"cofill", tools::testing::afterBlasm, {}, "override.lst"},
      {"mezur", tools::testing::afterBlasm, {}, nullptr},  // rewrites the constants file, creates none
      {"ordix", tools::testing::afterBlasm, {}, "rowpat.dat"},
      {"ctlp", coarseCtlpExample, tools::testing::ctlpExampleArguments(), "vrp_evol.###"},
      {"gafit", tools::testing::gafitExample, tools::testing::gafitExampleArguments(2, 4), "paramsFound.inv"},
  };
  for (const mode_t mask : {mode_t(077), mode_t(002)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.program) + " under umask 0" + std::to_string(mask / 8) + std::to_string(mask % 8));
      WorkDir dir;
      c.prepare(dir);
      if (c.prepare == tools::testing::afterBlasm) {
        // A rewritten input keeps its mode, whatever the umask: give it one the umask would not.
        ASSERT_EQ(chmod((dir.path() + "/const.dat").c_str(), 0664), 0);
      }
      const std::map<std::string, mode_t> before = modes(dir);
      const mode_t previous = umask(mask);
      Launch launch;
      launch.arguments = c.arguments;
      const RunResult r = tools::testing::runProgram(builtProgram(c.program), dir.path(), launch);
      umask(previous);
      ASSERT_EQ(r.exitStatus, 0) << r.err;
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
