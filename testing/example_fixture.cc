/*
 * Sets up the bundled examples in a test's working directory and gives the built programs' paths.
 * copyExample and copyFolder copy files flat into the WorkDir; runBlasm runs blasm there and
 * builds runpar.ext from what it leaves, so afterBlasm copies before it runs.
 */
#include "example_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tools::testing {
namespace {

namespace fs = std::filesystem;

// Copies every file of `from` into `dir` but the example's description and script.
void copyFolder(const fs::path& from, const WorkDir& dir) {
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string name = entry.path().filename().string();
    // copy_file with default options fails when the target already exists, so the directory must
    // not yet hold these names.
    if (name != "README.md" && name != "run.sh") fs::copy_file(entry.path(), fs::path(dir.path()) / name);
  }
}

}  // namespace

std::string builtProgram(const std::string& name) { return programPath(name, std::string(BIN_DIR) + "/" + name); }

void copyExample(const WorkDir& dir) {
  for (const auto& entry : fs::directory_iterator(EXAMPLE_DIR))
    fs::copy_file(entry.path(), fs::path(dir.path()) / entry.path().filename());
}

void runBlasm(const WorkDir& dir) {
  const RunResult r = runProgram(builtProgram("blasm"), dir);
  ASSERT_EQ(r.exitStatus, 0) << "blasm on the example: " << r.err;
  const std::string runpar = dir.read("runpar.dat");
  const size_t lineFour = runpar.find('\n', runpar.find('\n', runpar.find('\n') + 1) + 1) + 1;
  dir.write("runpar.ext", runpar.substr(0, lineFour) + dir.read("colpat.size") + runpar.substr(lineFour));
}

void afterBlasm(const WorkDir& dir) {
  copyExample(dir);
  runBlasm(dir);
}

void ctlpExample(const WorkDir& dir) { copyFolder(fs::path(EXAMPLES_DIR) / "ctlp", dir); }
void gafitExample(const WorkDir& dir) { copyFolder(fs::path(EXAMPLES_DIR) / "gafit", dir); }

std::vector<std::string> ctlpExampleArguments() { return {builtProgram("ctlp_testmodel")}; }

std::vector<std::string> gafitExampleArguments(int iterations, int population) {
  return {"model", "nmcol", "cfg", "params.txt", "simprg", builtProgram("gafit_test_model"), "vrc_evol",
          "candidate.txt", "pt_file", "model_output.txt", "etalon_file", "reference.txt", "seed", "2", "popsize",
          std::to_string(population), "iter", std::to_string(iterations)};
}

}  // namespace tools::testing
