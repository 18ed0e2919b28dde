/*
 * Tests startupRefusal against a fixture that builds a runnable configuration in a scratch
 * directory: a parameter file, a shell script as the model program and a reference data file. Each
 * refusal case starts from that configuration, changes one field and expects one exact message.
 * The edge-value cases change one field and expect the empty string. The last test shows that a
 * refusal recorded while the options are parsed is reported ahead of the checks on the parsed
 * values.
 */
#include "startup_checks.h"

#include <unistd.h>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "test_entity.h"

namespace gafit {
namespace {

class StartupChecksTest : public ::testing::Test {
 protected:
  // A configuration that may run: every name given, a program that can be executed.
  GaulConfiguration runnable() {
    GaulConfiguration c;
    // Options come as name-value pairs after the program name that parseOptions adds. The
    // candidate file "cand" and output file "out" need not exist. At start, only the model program
    // and the reference file are looked at on disk.
    parseOptions(c, {"cfg", params, "simprg", program, "vrc_evol", "cand", "etalon_file",
                     reference, "pt_file", "out"});
    return c;
  }
  // Declared before the file names because members are initialized in declaration order, so the
  // scratch directory exists before each write below uses it.
  ScratchDir dir;
  std::string params = dir.write("params.txt", "1 0 2\n");
  // The script holds only its interpreter line; the runnable case passes only because this file
  // can be executed.
  std::string program = dir.write("model.sh", "#!/bin/sh\n", true);
  std::string reference = dir.write("ref.txt", "h\nh\nh\nh\n1\n");
};

// A name with a NUL byte and more after it; cut at the NUL it would name `name` itself.
std::string withNul(const std::string& name) { return name + std::string("\0x", 2); }

// The baseline every other case changes: an empty string means the configuration may run.
TEST_F(StartupChecksTest, RunnableConfigurationPasses) { EXPECT_EQ(startupRefusal(runnable()), ""); }

TEST_F(StartupChecksTest, EachRefusalHasItsMessage) {
  // A regular file that is not executable, used twice: as a model program that is refused as not
  // executable, and as the parent of "plain.txt/ref.txt", a path whose parent is no directory and
  // which is reported as not found.
  const std::string plain = dir.write("plain.txt", "not a program");
  const struct Case {
    std::function<void(GaulConfiguration&)> change;
    std::string message;
  } cases[] = {
      {[](GaulConfiguration& c) { c.modelRunPath = ""; }, "option simprg is required"},
      {[&](GaulConfiguration& c) { c.modelRunPath = plain; },
       "model-run program '" + plain + "' is not executable"},
      {[&](GaulConfiguration& c) { c.modelRunPath = dir.path(); },
       "model-run program '" + dir.path() + "' is not executable"},
      {[&](GaulConfiguration& c) { c.modelRunPath = dir.file("none"); },
       "model-run program '" + dir.file("none") + "' was not found"},
      {[](GaulConfiguration& c) { c.modelRunPath = "gafit-test-no-such-model"; },
       "model-run program 'gafit-test-no-such-model' was not found in the working directory or "
       "along PATH"},
      {[&](GaulConfiguration& c) { c.modelRunPath = withNul(program); },
       "option simprg: the file name holds a NUL byte"},
      {[](GaulConfiguration& c) { c.candidateFile = ""; }, "option vrc_evol is required"},
      {[](GaulConfiguration& c) { c.referenceFile = ""; }, "option etalon_file is required"},
      {[](GaulConfiguration& c) { c.modelOutputFile = ""; }, "option pt_file is required"},
      {[](GaulConfiguration& c) { c.candidateFile = withNul("cand"); },
       "option vrc_evol: the file name holds a NUL byte"},
      {[&](GaulConfiguration& c) { c.referenceFile = withNul(reference); },
       "option etalon_file: the file name holds a NUL byte"},
      {[](GaulConfiguration& c) { c.modelOutputFile = withNul("out"); },
       "option pt_file: the file name holds a NUL byte"},
      // The reference is checked at start; its content at every evaluation.
      {[&](GaulConfiguration& c) { c.referenceFile = dir.file("none.txt"); },
       "reference data file '" + dir.file("none.txt") + "' was not found"},
      {[&](GaulConfiguration& c) { c.referenceFile = plain + "/ref.txt"; },
       "reference data file '" + plain + "/ref.txt' was not found"},
      {[&](GaulConfiguration& c) { c.referenceFile = dir.path(); },
       "reference data file '" + dir.path() + "' is not a regular file"},
      {[](GaulConfiguration& c) { c.referenceFile = "/dev/null"; },
       "reference data file '/dev/null' is not a regular file"},
      {[](GaulConfiguration& c) { c.populationSize = 1; }, "population size must be at least 2"},
      {[](GaulConfiguration& c) { c.populationSize = 0; }, "population size must be at least 2"},
      {[](GaulConfiguration& c) { c.populationSize = -5; }, "population size must be at least 2"},
      {[](GaulConfiguration& c) { c.crossoverRatio = HUGE_VAL; }, "option pcross: value out of range"},
      {[](GaulConfiguration& c) { c.mutationRatio = -HUGE_VAL; }, "option pmut: value out of range"},
      {[](GaulConfiguration& c) { c.scheme = GA_SCHEME_LAMARCK_CHILDREN; },
       "scheme LAMARCK_CHILDREN needs an adaptation function; only DARWIN can run"},
      {[](GaulConfiguration& c) { c.scheme = GA_SCHEME_BALDWIN_ALL; },
       "scheme BALDWIN_ALL needs an adaptation function; only DARWIN can run"},
  };
  // Each case gets a fresh runnable configuration, so only its own change is in effect and the
  // message must come from that one field.
  for (const Case& k : cases) {
    GaulConfiguration c = runnable();
    k.change(c);
    EXPECT_EQ(startupRefusal(c), k.message);
  }
}

TEST_F(StartupChecksTest, AcceptedEdgeValues) {
  // Ratios above 1 and below 0 are the engine's business; two candidates are enough.
  const std::function<void(GaulConfiguration&)> changes[] = {
      [](GaulConfiguration& c) { c.populationSize = 2; },
      [](GaulConfiguration& c) { c.crossoverRatio = 1.5; },
      [](GaulConfiguration& c) { c.mutationRatio = -0.5; },
      [](GaulConfiguration& c) { c.elitism = 3; },
      // Any regular file will do at start, whatever it holds; a link to one is followed.
      [&](GaulConfiguration& c) { c.referenceFile = dir.write("empty.txt", ""); },
      [&](GaulConfiguration& c) {
        // The link is made inside the scratch directory when the change runs; the start check
        // follows it to the regular reference file and accepts it.
        c.referenceFile = dir.file("link.txt");
        ASSERT_EQ(symlink(reference.c_str(), c.referenceFile.c_str()), 0);
      },
  };
  for (const auto& change : changes) {
    GaulConfiguration c = runnable();
    change(c);
    EXPECT_EQ(startupRefusal(c), "");
  }
}

// The population size of 1 would be refused on its own, but the dangling "cfg" with no value is
// refused while the arguments are parsed, and that reason wins.
TEST_F(StartupChecksTest, RefusalOfTheOptionsComesFirst) {
  GaulConfiguration c;
  std::string args[] = {"gafit", "popsize", "1", "cfg"};
  std::vector<char*> argv;
  // argv points into the strings of args, which must outlive parseArguments.
  for (std::string& a : args) argv.push_back(&a[0]);
  c.parseArguments(int(argv.size()), argv.data());
  EXPECT_EQ(startupRefusal(c), "option 'cfg' needs a value");
}

}  // namespace
}  // namespace gafit
