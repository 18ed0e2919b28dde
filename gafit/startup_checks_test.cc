#include "startup_checks.h"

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
    parseOptions(c, {"cfg", params, "simprg", program, "vrc_evol", "cand", "etalon_file", "ref",
                     "pt_file", "out"});
    return c;
  }
  ScratchDir dir;
  std::string params = dir.write("params.txt", "1 0 2\n");
  std::string program = dir.write("model.sh", "#!/bin/sh\n", true);
};

TEST_F(StartupChecksTest, RunnableConfigurationPasses) { EXPECT_EQ(startupRefusal(runnable()), ""); }

TEST_F(StartupChecksTest, EachRefusalHasItsMessage) {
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
       "model-run program '" + dir.file("none") + "' is not executable"},
      {[](GaulConfiguration& c) { c.candidateFile = ""; }, "option vrc_evol is required"},
      {[](GaulConfiguration& c) { c.referenceFile = ""; }, "option etalon_file is required"},
      {[](GaulConfiguration& c) { c.modelOutputFile = ""; }, "option pt_file is required"},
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
  };
  for (const auto& change : changes) {
    GaulConfiguration c = runnable();
    change(c);
    EXPECT_EQ(startupRefusal(c), "");
  }
}

TEST_F(StartupChecksTest, RefusalOfTheOptionsComesFirst) {
  GaulConfiguration c;
  std::string args[] = {"gafit", "popsize", "1", "cfg"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  c.parseArguments(int(argv.size()), argv.data());
  EXPECT_EQ(startupRefusal(c), "option 'cfg' needs a value");
}

}  // namespace
}  // namespace gafit
