// A console that refuses the program's last write: standard output that is not a terminal is held
// in a buffer and written out at the end, after mezur has replaced the constants file. The run
// ends with its write failure, and the constants file it replaced is whole and holds the new text.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "example_fixture.h"
#include "program_run.h"

namespace {

using tools::testing::RunResult;
using tools::testing::WorkDir;

std::string program(const char* name) { return tools::testing::builtProgram(name); }

// The example after blasm, with the units factor 2 in the extended run parameters, so that mezur
// changes every block's first constant.
void exampleWithFactorTwo(const WorkDir& dir) {
  tools::testing::afterBlasm(dir);
  std::string runpar = dir.read("runpar.ext");
  const std::string factorOne = "<    1.0000>=mezur";
  const size_t factor = runpar.find(factorOne);
  ASSERT_NE(factor, std::string::npos) << runpar;
  dir.write("runpar.ext", runpar.replace(factor, factorOne.size(), "<    2.0000>=mezur"));
}

TEST(LateConsoleFailure, MezurReplacesTheConstantsFileWholeThenReportsTheConsoleWrite) {
  struct stat full;
  if (stat("/dev/full", &full) != 0 || !S_ISCHR(full.st_mode))
    GTEST_SKIP() << "no /dev/full, the device that refuses every write";
  WorkDir expected;
  exampleWithFactorTwo(expected);
  const std::string asBlasmWroteIt = expected.read("const.dat");
  const RunResult normal = tools::testing::runProgram(program("mezur"), expected);
  ASSERT_EQ(normal.exitStatus, 0) << normal.err;
  ASSERT_NE(expected.read("const.dat"), asBlasmWroteIt) << "the factor 2 must change the constants";

  WorkDir dir;
  exampleWithFactorTwo(dir);
  WorkDir scripts;  // outside the working directory, whose entries are checked below
  scripts.write("run.sh", "#!/bin/sh\nexec '" + program("mezur") + "' > /dev/full\n");
  ASSERT_EQ(chmod(scripts.pathOf("run.sh").c_str(), 0755), 0);
  const std::vector<std::string> before = dir.entries();
  const RunResult r = tools::testing::runProgram(scripts.pathOf("run.sh"), dir);
  EXPECT_EQ(r.exitStatus, 38) << r.err;
  EXPECT_EQ(r.err, "recio: severe (38): error during write, unit -1, file stdout\n");
  EXPECT_EQ(dir.read("const.dat"), expected.read("const.dat"));
  EXPECT_EQ(dir.entries(), before) << "no temporary file is left";
}

}  // namespace
