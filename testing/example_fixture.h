// The bundled examples set up for a whole-program test: the example model description, the model
// files blasm makes of it (with the extended run parameters the model-file tools read), and the
// fitters' examples, each copied into a test's working directory; and the built programs' paths.
#ifndef TESTING_EXAMPLE_FIXTURE_H_
#define TESTING_EXAMPLE_FIXTURE_H_

#include <string>
#include <vector>

#include "program_run.h"

namespace tools::testing {

/// The path of the built program `name`: in `$TOOLCHAIN_BIN_DIR`, else in the build tree's bin/.
std::string builtProgram(const std::string& name);

/// Copies every file of the example model description into `dir`.
void copyExample(const WorkDir& dir);
/// Runs blasm on the model description in `dir` (fails the test when it does not end with 0) and
/// writes the extended run parameters `runpar.ext` that cofill, mezur and ordix read: blasm's
/// run parameters with the sparsity pattern's size as lines 4 and 5.
void runBlasm(const WorkDir& dir);
/// The example after blasm: the description, its model files and the extended run parameters.
void afterBlasm(const WorkDir& dir);
/// Copies ctlp's example into `dir` (every file of its folder but its description and script).
void ctlpExample(const WorkDir& dir);
/// Copies gafit's example into `dir`, likewise.
void gafitExample(const WorkDir& dir);

/// The arguments of ctlp on its example: the test model-run program.
std::vector<std::string> ctlpExampleArguments();
/// The arguments of gafit on its example, with the test model-run program, seed 2, a population
/// of `population` and `iterations` generations.
std::vector<std::string> gafitExampleArguments(int iterations, int population = 12);

}  // namespace tools::testing

#endif  // TESTING_EXAMPLE_FIXTURE_H_
