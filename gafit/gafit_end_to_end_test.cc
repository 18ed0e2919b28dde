// Runs the built gafit in a fresh directory with the test model-run program as its model.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "pipe_helpers.h"
#include "program_run.h"
#include "scratch_dir.h"
#include "unprivileged_user.h"

namespace gafit {
namespace {

const std::string kGafit = GAFIT_PROGRAM;
const std::string kModel = GAFIT_TEST_MODEL;
const std::string kExampleDir = GAFIT_EXAMPLE_DIR;
const char kHeader[] = "ref header 1\nref header 2\nref header 3\nref header 4\n";

struct GafitRun {
  int status = -1;
  bool timedOut = false;  // Killed by a time limit: gafit or a model run looped or hung.
  std::string out, err;
};

// gafit and each model run it starts get the CPU time of any test's run (RLIMIT_CPU, inherited),
// which catches a loop. The wall-clock limit only catches a wait that never ends: a run of a few
// hundred model runs on a machine so busy that each start takes a second still ends within it,
// and a hung run is still named before the test's own limit of ten minutes.
constexpr int kRunWallSeconds = 480;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

std::string sixDigits(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

class GafitEndToEnd : public ::testing::Test {
 protected:
  // Runs gafit with `args` in the scratch directory, standard output and error to files; with a
  // limit > 0 under that resource limit (RLIMIT_AS or RLIMIT_FSIZE).
  GafitRun gafit(const std::vector<std::string>& args, rlim_t limitValue = 0,
                 int resource = RLIMIT_AS) {
    tools::testing::Launch launch;
    launch.arguments = args;
    // Standard output a pipe whose reader has gone before anything was written, or a file.
    launch.console = stdoutReaderGone ? tools::testing::Console::kReaderGone : tools::testing::Console::kFiles;
    launch.limits.timeoutSeconds = kRunWallSeconds;
    if (limitValue > 0) {
      EXPECT_TRUE(resource == RLIMIT_AS || resource == RLIMIT_FSIZE) << "a limit the runs do not take: " << resource;
      (resource == RLIMIT_AS ? launch.limits.addressSpaceBytes : launch.limits.fileSizeBytes) =
          static_cast<long long>(limitValue);
    }
    if (caseUser != nullptr) {
      launch.lastStep = [user = caseUser] {
        if (!user->become()) _exit(95);
      };
    }
    const tools::testing::RunResult r = tools::testing::runProgram(gafitProgram, dir.path(), launch);
    GafitRun run;
    run.timedOut = r.timedOut;
    run.status = r.signal != 0 ? 128 + r.signal : r.exitStatus;
    run.out = r.out;  // "" when standard output was a pipe
    run.err = r.err;
    return run;
  }

  // The usual options: named parameters from "params.txt", the test model, the three files.
  std::vector<std::string> options(std::vector<std::string> more) {
    std::vector<std::string> args{"model", "nmcol", "cfg", "params.txt", "simprg", modelProgram,
                                  "vrc_evol", "cand.txt", "pt_file", "out.txt",
                                  "etalon_file", "ref.txt"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  void stub(const std::string& mode, const std::string& names, const std::string& fault = "none") {
    dir.write("stub.cfg", "candidate cand.txt\noutput out.txt\nmode " + mode + "\n" +
                              (names.empty() ? "" : "names " + names + "\n") + "fault " + fault + "\n");
  }

  // The three-parameter identity problem with its optimum at (3, -2, 0.5).
  void identityProblem(const std::string& fault = "none") {
    dir.write("params.txt", "p1 0 -5 5\np2 0 -5 5\np3 0 -5 5\n");
    dir.write("ref.txt", std::string(kHeader) + "3 -2 0.5\n");
    stub("identity", "p1 p2 p3", fault);
  }

  size_t modelRuns() const { return lines(dir.read("stub_calls.log")).size(); }

  ScratchDir dir;
  bool stdoutReaderGone = false;  // gafit's standard output is a pipe nobody reads any more
  // The programs as run: the built ones, or the copies of them that `caseUser` may run.
  std::string gafitProgram = kGafit;
  std::string modelProgram = kModel;
  // Who runs gafit where a test's case is a permission refused; nullptr: the test's own user.
  const tools::testing::UnprivilegedUser* caseUser = nullptr;
};

// Model runs of a run with the default selection: the first population, then per generation two
// children for each of floor(n * pcross) crossovers and floor(n * pmut) mutants.
size_t expectedRuns(int popsize, int iter, double pcross, double pmut) {
  return size_t(popsize) + size_t(iter) * (2 * size_t(std::floor(popsize * pcross)) +
                                          size_t(std::floor(popsize * pmut)));
}

std::string configurationBlock(int length, unsigned seed, int iter, int popsize, double pmut,
                               double pcross) {
  std::ostringstream out;
  out << "====Configuration====\nNumber of chromosomes\t=\t1\nLength of chromosome\t=\t" << length
      << "\nSeed\t\t\t=\t" << seed << "\nMax iterations\t\t=\t" << iter
      << "\nPopulation size\t\t=\t" << popsize << "\nMutation probability\t=\t" << pmut
      << "\nCrossover probability\t=\t" << pcross
      << "\nScheme type is\t\t\t0\nElitism type is\t\t\t1\n=====================\n";
  return out.str();
}

TEST_F(GafitEndToEnd, ConvergesToTheKnownOptimum) {
  identityProblem();
  const int popsize = 8, iter = 20;
  GafitRun run = gafit(options({"seed", "7", "popsize", "8", "iter", "20", "pmut", "0.5",
                                "pcross", "0.5"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(dir.exists("stub_errors.txt")) << dir.read("stub_errors.txt");

  // Every candidate of the first generation is the start point; its functional is the first
  // report's fitness.
  const double start = std::sqrt(9.0 + 4.0 + 0.25) / 3;
  EXPECT_EQ(run.out, std::string("After popping back the sizes are: 3\n").append(
                         "After popping back the sizes are: 3\n"
                         "After popping back the sizes are: 3\n") +
                         configurationBlock(3, 7, iter, popsize, 0.5, 0.5) +
                         "Start optimization\n0\t\t" + sixDigits(-start) + "\n");
  EXPECT_EQ(modelRuns(), expectedRuns(popsize, iter, 0.5, 0.5));
  const std::vector<std::string> calls = lines(dir.read("stub_calls.log"));
  ASSERT_GE(calls.size(), size_t(popsize));
  for (int i = 0; i < popsize; ++i) EXPECT_EQ(calls[size_t(i)], "0 0 0");

  // The best parameters are near the optimum, and the value is their functional.
  std::istringstream found(dir.read("paramsFound.inv"));
  const double target[] = {3, -2, 0.5};
  const char* names[] = {"p1", "p2", "p3"};
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    double x;
    std::string name;
    ASSERT_TRUE(found >> x >> name);
    EXPECT_EQ(name, names[i]);
    EXPECT_NEAR(x, target[i], 0.3) << name;
    sum += (x - target[i]) * (x - target[i]);
  }
  const double value = std::stod(dir.read("value.inv"));
  EXPECT_LT(value, 0.1);
  EXPECT_NEAR(value, std::sqrt(sum) / 3, 1e-5 + 1e-4 * value);
  EXPECT_EQ(dir.read("value.inv"), sixDigits(value) + "\n");

  EXPECT_EQ(dir.read("answer.inv"),
            "The inverse problem was calculated with the following settings:\n\n" +
                configurationBlock(3, 7, iter, popsize, 0.5, 0.5) +
                "\n\n===========================\nThe following value was found:\t" +
                sixDigits(value) + "\twith the parameters\n" + dir.read("paramsFound.inv") +
                "---------------------------\n");
  // The last candidate file the model read has the fixed form.
  const std::vector<std::string> last = lines(dir.read("last_candidate.txt"));
  ASSERT_EQ(last.size(), 4u);
  EXPECT_EQ(last[3], "0.0\t'<i(++++)>'");
}

// The symmetric ratio functional of model outputs a + b t (t = 0..4) against `reference`.
double ratioFunctional(double a, double b, const std::vector<double>& reference) {
  double sum = 0;
  for (size_t t = 0; t < reference.size(); ++t) {
    const double p = a + b * double(t), e = reference[t];
    sum += p / e + e / p - 2;
  }
  return sum / double(reference.size());
}

// The model runs of a fit as the user's guide counts them, so that a fit's time can be planned.
TEST_F(GafitEndToEnd, ModelRunsOfAFitAreCountedAsDocumented) {
  const struct Case {
    std::vector<std::string> more;
    size_t runs;
  } cases[] = {
      {{}, expectedRuns(6, 3, 0.6, 0.1)},                                // 6 + 3 * (6 + 0)
      {{"pcross", "0.5", "pmut", "0.5"}, expectedRuns(6, 3, 0.5, 0.5)},  // 6 + 3 * (6 + 3)
      {{"pcross", "0", "pmut", "1"}, 6 + 3 * 6},
      {{"pcross", "-1", "pmut", "0.34"}, 6 + 3 * 2},
      {{"selecttype", "every"}, 6 + 3 * (2 * 36 + 6)},
      {{"elitismtype", "RESCORE_PARENTS"}, expectedRuns(6, 3, 0.6, 0.1) + 3 * 6},
  };
  for (const Case& c : cases) {
    identityProblem();
    ::remove(dir.file("stub_calls.log").c_str());
    std::vector<std::string> more{"seed", "3", "popsize", "6", "iter", "3"};
    more.insert(more.end(), c.more.begin(), c.more.end());
    GafitRun run = gafit(options(more));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(modelRuns(), c.runs) << (c.more.empty() ? "defaults" : c.more[0] + " " + c.more[1]);
  }
}

TEST_F(GafitEndToEnd, RatioFunctionalOnACoupledModel) {
  dir.write("params.txt", "a 1 0.5 4\nb 0.2 0 1\n");
  // a + b t for t = 0..4 with a = 2, b = 0.5.
  const std::vector<double> reference{2, 2.5, 3, 3.5, 4};
  dir.write("ref.txt", std::string(kHeader) + "2\n2.5\n3\n3.5\n4\n");
  stub("linear", "a b");
  GafitRun run = gafit(options({"seed", "11", "popsize", "6", "iter", "10", "pmut", "0.5",
                                "pcross", "0.5", "crosstype", "mean", "functional_type",
                                "SYMRTFunctional"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(modelRuns(), expectedRuns(6, 10, 0.5, 0.5));
  const double start = ratioFunctional(1, 0.2, reference);
  EXPECT_NE(run.out.find("Start optimization\n0\t\t" + sixDigits(-start) + "\n"),
            std::string::npos) << run.out;
  std::istringstream found(dir.read("paramsFound.inv"));
  double a, b;
  std::string na, nb;
  ASSERT_TRUE(found >> a >> na >> b >> nb);
  EXPECT_EQ(na + nb, "ab");
  const double value = std::stod(dir.read("value.inv"));
  EXPECT_NEAR(value, ratioFunctional(a, b, reference), 1e-5 + 1e-4 * value);
  EXPECT_LT(value, start / 4);
}

TEST_F(GafitEndToEnd, ReportsEveryTenThousandthGeneration) {
  identityProblem();
  // Without crossover and mutation a generation costs no model run.
  GafitRun run = gafit(options({"seed", "1", "popsize", "3", "iter", "20000", "pcross", "0", "pmut", "0"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(modelRuns(), 3u);
  const std::string fitness = sixDigits(-std::sqrt(13.25) / 3);
  const std::vector<std::string> out = lines(run.out);
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(out.end() - 4, out.end()),
            (std::vector<std::string>{"Start optimization", "0\t\t" + fitness,
                                      "10000\t\t" + fitness, "20000\t\t" + fitness}));
  EXPECT_EQ(dir.read("paramsFound.inv"), "0\tp1\n0\tp2\n0\tp3\n");
}

TEST_F(GafitEndToEnd, UnnamedParametersAreWrittenWithEmptyNames) {
  dir.write("params.txt", "1 0 2\n");
  dir.write("ref.txt", std::string(kHeader) + "1\n");
  stub("identity", "");
  GafitRun run = gafit({"cfg", "params.txt", "simprg", kModel, "vrc_evol", "cand.txt", "pt_file",
                   "out.txt", "etalon_file", "ref.txt", "seed", "3", "popsize", "2", "iter", "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "gafit: parameters are unnamed (no 'model nmcol'); empty names are written\n");
  EXPECT_EQ(run.out.find("After popping"), std::string::npos);
  EXPECT_EQ(dir.read("last_candidate.txt"), "1\t\n0.0\t'<i(++++)>'\n");
  EXPECT_EQ(dir.read("paramsFound.inv"), "1\t\n");
  EXPECT_EQ(dir.read("value.inv"), "0\n");
}

TEST_F(GafitEndToEnd, FaultsOfTheModelAreScoredAsDecided) {
  const struct Case {
    const char* fault;
    const char* line;  // Written once per model run; "" for none.
  } cases[] = {
      {"nowrite", "gafit: model output 'out.txt' has 0 of 3 values"},
      {"short", "gafit: model output 'out.txt' has 2 of 3 values"},
      {"abort", "gafit: model output 'out.txt' has 0 of 3 values"},
      {"exit3", ""},
      {"longheader", ""},
      // A link to a device in place of the output: never read (it has no end).
      {"devzero", "gafit: model output 'out.txt' is not a regular file"},
  };
  identityProblem();
  GafitRun clean = gafit(options({"seed", "5", "popsize", "3", "iter", "2"}));
  ASSERT_EQ(clean.status, 0) << clean.err;
  const std::string cleanValue = dir.read("value.inv");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ::remove(dir.file("stub_calls.log").c_str());
    identityProblem(c.fault);
    GafitRun run = gafit(options({"seed", "5", "popsize", "3", "iter", "2"}));
    ASSERT_FALSE(run.timedOut);
    const size_t runs = modelRuns();
    EXPECT_EQ(runs, expectedRuns(3, 2, 0.6, 0.1));
    if (*c.line) {
      // Not one model run succeeded: the result files are written, and the run says so.
      EXPECT_EQ(run.status, 2);
      std::vector<std::string> expected(runs, c.line);
      expected.push_back("gafit: no model run succeeded");
      EXPECT_EQ(lines(run.err), expected);
      EXPECT_EQ(dir.read("value.inv"), "1e+21\n");
      EXPECT_EQ(dir.read("paramsFound.inv"), "0\tp1\n0\tp2\n0\tp3\n");
      EXPECT_NE(run.out.find("Start optimization\n0\t\t-1e+21\n"), std::string::npos);
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(dir.read("value.inv"), cleanValue) << "same seed, same model values";
    }
  }
}

TEST_F(GafitEndToEnd, NumberLongerThanTheBoundIsABadRecordAndIsNeverHeld) {
  // One number of the reference or of the model output, padded with leading zeros: 4096
  // characters are a number, 4097 and 30 MB are a bad record. The 30 MB number must not be held:
  // gafit runs in 16 MB of address space (the checking build's sanitizer needs far more).
  const size_t huge = size_t(30) << 20;
  const std::string modelLine = "gafit: model output 'out.txt': value 1 is longer than 4096 characters";
  const std::string referenceLine =
      "gafit: reference data file 'ref.txt': value 1 is longer than 4096 characters";
  const struct Case {
    bool inReference;
    size_t width;
    std::string line;  // "" for a normal run.
  } cases[] = {
      {false, 4096, ""}, {false, 4097, modelLine}, {false, huge, modelLine},
      {true, 4096, ""},  {true, 4097, referenceLine}, {true, huge, referenceLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inReference ? "reference " : "model ") + std::to_string(c.width));
    identityProblem();
    if (c.inReference) {
      dir.write("ref.txt", std::string(kHeader) + std::string(c.width - 1, '0') + "3 -2 0.5\n");
    } else {
      dir.write("stub.cfg", dir.read("stub.cfg") + "width " + std::to_string(c.width) + "\n");
    }
    const std::string reference = dir.read("ref.txt");
    rlim_t limit = 0;
#if !defined(__SANITIZE_ADDRESS__)
    if (c.width == huge) limit = rlim_t(16) << 20;
#endif
    ::remove(dir.file("stub_calls.log").c_str());
    GafitRun run = gafit(options({"seed", "5", "popsize", "2", "iter", "1"}), limit);
    ASSERT_FALSE(run.timedOut);
    const size_t runs = expectedRuns(2, 1, 0.6, 0.1);
    EXPECT_EQ(modelRuns(), runs);
    EXPECT_EQ(dir.read("ref.txt"), reference) << "the user's file is unchanged";
    if (c.line.empty()) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(dir.read("value.inv"), sixDigits(std::sqrt(13.25) / 3) + "\n");
    } else {
      EXPECT_EQ(run.status, 2);
      std::vector<std::string> expected(runs, c.line);
      expected.push_back("gafit: no model run succeeded");
      EXPECT_EQ(lines(run.err), expected);
      EXPECT_EQ(dir.read("value.inv"), "1e+21\n");
    }
  }
}

TEST_F(GafitEndToEnd, SomeModelRunsSucceedingIsANormalEnd) {
  // Every second model run writes nothing: half the evaluations fail, the run still fits.
  identityProblem("nowrite-even");
  GafitRun run = gafit(options({"seed", "5", "popsize", "4", "iter", "3"}));
  EXPECT_EQ(run.status, 0);
  const size_t runs = modelRuns();
  EXPECT_EQ(runs, expectedRuns(4, 3, 0.6, 0.1));
  EXPECT_EQ(lines(run.err),
            std::vector<std::string>(runs / 2, "gafit: model output 'out.txt' has 0 of 3 values"));
  // The best is a candidate whose model run succeeded: no worse than the start point.
  const double value = std::stod(dir.read("value.inv"));
  EXPECT_LE(value, std::sqrt(13.25) / 3 + 1e-5);
}

TEST_F(GafitEndToEnd, ProgramThatCannotBeStartedScoresTheWorstValue) {
  identityProblem();
  const std::string garbage = dir.write("garbage", "no program\n", true);
  GafitRun run = gafit(options({"simprg", garbage, "seed", "5", "popsize", "3", "iter", "1"}));
  EXPECT_EQ(run.status, 2);
  const size_t runs = expectedRuns(3, 1, 0.6, 0.1);
  std::vector<std::string> expected(runs,
                                    "gafit: cannot start '" + garbage + "': Exec format error");
  expected.push_back("gafit: no model run succeeded");
  EXPECT_EQ(lines(run.err), expected);
  EXPECT_FALSE(dir.exists("stub_calls.log"));
  // Console text is written once, however often the model failed to start.
  const std::vector<std::string> out = lines(run.out);
  EXPECT_EQ(std::count(out.begin(), out.end(), "Start optimization"), 1);
  EXPECT_EQ(std::count(out.begin(), out.end(), "====Configuration===="), 1);
  EXPECT_EQ(out.back(), "0\t\t-1e+21");
  EXPECT_EQ(dir.read("value.inv"), "1e+21\n");
}

// A model-run program named without a slash: the file of that name in the working directory,
// else the first along PATH; the program's own directory is put on PATH for the run.
TEST_F(GafitEndToEnd, ProgramWithoutASlashIsFoundInTheWorkingDirectoryThenAlongPath) {
  const std::string modelDir = kModel.substr(0, kModel.rfind('/'));
  const std::string modelName = kModel.substr(kModel.rfind('/') + 1);
  const char* oldPath = std::getenv("PATH");
  const std::string restore = oldPath ? oldPath : "";
  setenv("PATH", (modelDir + ":" + restore).c_str(), 1);
  identityProblem();
  GafitRun onPath = gafit(options({"simprg", modelName, "seed", "5", "popsize", "2", "iter", "1"}));
  EXPECT_EQ(onPath.status, 0) << onPath.err;
  EXPECT_EQ(modelRuns(), expectedRuns(2, 1, 0.6, 0.1));
  // A program of that name in the working directory comes first.
  dir.write(modelName, "#!/bin/sh\necho here >> here.log\n", true);
  GafitRun here = gafit(options({"simprg", modelName, "seed", "5", "popsize", "2", "iter", "0"}));
  EXPECT_EQ(here.status, 2);
  EXPECT_EQ(lines(dir.read("here.log")).size(), 2u);
  EXPECT_EQ(modelRuns(), expectedRuns(2, 1, 0.6, 0.1)) << "the program along PATH did not run";
  // Found nowhere, or found only without the run bit: refused at start, each with its reason.
  ASSERT_EQ(mkdir(dir.file("pathdir").c_str(), 0755), 0);
  dir.write("pathdir/unrunnable", "#!/bin/sh\n");
  setenv("PATH", (dir.file("pathdir") + ":" + modelDir + ":" + restore).c_str(), 1);
  ::remove(dir.file("stub_calls.log").c_str());
  const struct {
    const char* simprg;
    const char* err;
  } refused[] = {
      {"no-such-model-anywhere",
       "gafit: model-run program 'no-such-model-anywhere' was not found in the working directory "
       "or along PATH\n"},
      {"./no-such-model", "gafit: model-run program './no-such-model' was not found\n"},
      {"unrunnable", "gafit: model-run program 'unrunnable' is not executable\n"},
  };
  for (const auto& r : refused) {
    GafitRun run = gafit(options({"simprg", r.simprg}));
    EXPECT_EQ(run.status, 1) << r.simprg;
    EXPECT_EQ(run.err, r.err);
    EXPECT_FALSE(dir.exists("stub_calls.log")) << r.simprg;
  }
  if (oldPath) setenv("PATH", restore.c_str(), 1);
  else unsetenv("PATH");
}

TEST_F(GafitEndToEnd, RefusalsAtStart) {
  const std::string plain = dir.write("plain.txt", "text");
  const struct Case {
    std::vector<std::string> more;
    std::string message;
  } cases[] = {
      {{"iter"}, "option 'iter' needs a value"},
      {{"cfg", "nothere.txt"}, "cannot open parameter file 'nothere.txt': No such file or directory"},
      {{"cfg", "bad.txt"}, "parameter file 'bad.txt': bad value in record 2"},
      {{"simprg", plain}, "model-run program '" + plain + "' is not executable"},
      {{"simprg", ""}, "option simprg is required"},
      {{"vrc_evol", ""}, "option vrc_evol is required"},
      {{"etalon_file", "/dev/zero"}, "reference data file '/dev/zero' is not a regular file"},
      // A misspelt reference is told before any model runs, not once per candidate.
      {{"etalon_file", "ref.tx"}, "reference data file 'ref.tx' was not found"},
      {{"etalon_file", "."}, "reference data file '.' is not a regular file"},
      // One endless word of zero bytes where the first name belongs.
      {{"cfg", "/dev/zero"},
       "parameter file '/dev/zero': the name in record 1 is longer than 4096 characters"},
      {{"cfg", "longname.txt"},
       "parameter file 'longname.txt': the name in record 2 is longer than 4096 characters"},
      {{"popsize", "1"}, "population size must be at least 2"},
      {{"popsize", "5e2"}, "option popsize: '5e2' is not a whole integer"},
      {{"iter", "1e3"}, "option iter: '1e3' is not a whole integer"},
      {{"popsize", "99999999999999999999"}, "option popsize: '99999999999999999999' is out of range"},
      // The largest int: far more entities than any machine holds.
      {{"popsize", "2147483647"}, "population size 2147483647 cannot be allocated"},
      {{"pcross", "1e999"}, "option pcross: value out of range"},
      {{"pmut", "-1e400"}, "option pmut: value out of range"},
      {{"schemetype", "LAMARCK_ALL"},
       "scheme LAMARCK_ALL needs an adaptation function; only DARWIN can run"},
  };
  identityProblem();
  dir.write("bad.txt", "p1 0 -5 5\np2 zero -5 5\n");
  dir.write("longname.txt", "p1 0 -5 5\n" + std::string(4097, 'p') + " 0 -5 5\n");
  for (const Case& c : cases) {
    GafitRun run = gafit(options(c.more));
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_EQ(run.err, "gafit: " + c.message + "\n");
    EXPECT_EQ(run.out.find("Start optimization"), std::string::npos) << c.message;
    EXPECT_FALSE(dir.exists("stub_calls.log")) << c.message;
    EXPECT_FALSE(dir.exists("value.inv")) << c.message;
    EXPECT_EQ(dir.read("params.txt"), "p1 0 -5 5\np2 0 -5 5\np3 0 -5 5\n") << c.message;
  }
}

// The parameter file is read to its end, from a pipe as from a regular file: a pipe whose writer
// ends gives the run the regular file gives. A pipe whose writer never ends (more records, or
// blank lines, for ever) is read only up to the longest parameter file and refused there: the
// writer is cut off by a broken pipe, and no model runs.
TEST_F(GafitEndToEnd, ParameterFileFromAPipeIsReadToItsEndOrToItsBound) {
  identityProblem();
  const std::string params = dir.read("params.txt");
  const std::vector<std::string> args = options({"seed", "5", "popsize", "3", "iter", "2"});
  const GafitRun fromFile = gafit(args);
  const std::string valuesFromFile = dir.read("value.inv");
  ASSERT_EQ(fromFile.status, 0) << fromFile.err;
  ASSERT_EQ(unlink(dir.file("params.txt").c_str()), 0);
  {
    tools::testing::FifoWriter writer(dir.file("params.txt"), params);
    const GafitRun fromPipe = gafit(args);
    EXPECT_TRUE(writer.wroteAll(kRunWallSeconds));
    EXPECT_FALSE(fromPipe.timedOut);
    EXPECT_EQ(fromPipe.status, 0) << fromPipe.err;
    EXPECT_EQ(fromPipe.out, fromFile.out);
    EXPECT_EQ(fromPipe.err, fromFile.err);
    EXPECT_EQ(dir.read("value.inv"), valuesFromFile);
  }
  ASSERT_EQ(unlink(dir.file("value.inv").c_str()), 0);
  ASSERT_EQ(unlink(dir.file("stub_calls.log").c_str()), 0);
  for (const std::string filler : {"p4 0 -5 5\n", "\n"}) {
    ASSERT_EQ(unlink(dir.file("params.txt").c_str()), 0);
    tools::testing::EndlessFifoWriter writer(dir.file("params.txt"), params, filler);
    const GafitRun run = gafit(args);
    ASSERT_FALSE(run.timedOut) << "the run reads the pipe without end";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "gafit: parameter file 'params.txt' is longer than 16777216 bytes\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(writer.endedByBrokenPipe());
    EXPECT_FALSE(dir.exists("stub_calls.log"));
    EXPECT_FALSE(dir.exists("value.inv"));
  }
}

// A reference file the user may not read is refused at start, as the evaluations would find it,
// before any model runs. Run as an unprivileged user where the test's own user reads it (root).
TEST_F(GafitEndToEnd, ReferenceFileThatCannotBeReadIsRefusedAtStart) {
  identityProblem();
  tools::testing::UnprivilegedUser user(dir.path());
  gafitProgram = user.program(kGafit);
  modelProgram = user.program(kModel);
  for (const char* name : {"params.txt", "ref.txt", "stub.cfg"}) user.letRead(name);
  if (!user.available()) GTEST_SKIP() << user.why();
  caseUser = &user;
  const std::vector<std::string> run = options({"seed", "5", "popsize", "2", "iter", "0"});
  // The same user with the file readable runs: only the permission differs below.
  GafitRun readable = gafit(run);
  ASSERT_EQ(readable.status, 0) << readable.err;
  EXPECT_EQ(modelRuns(), 2u);
  ::remove(dir.file("stub_calls.log").c_str());
  ::remove(dir.file("value.inv").c_str());

  ASSERT_EQ(chmod(dir.file("ref.txt").c_str(), 0), 0);
  GafitRun refused = gafit(run);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "gafit: reference data file 'ref.txt' cannot be opened: Permission denied\n");
  EXPECT_EQ(refused.out.find("Start optimization"), std::string::npos);
  EXPECT_FALSE(dir.exists("stub_calls.log"));
  EXPECT_FALSE(dir.exists("value.inv"));
}

TEST_F(GafitEndToEnd, PopulationBeyondTheMemoryLimitIsRefusedAtStart) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than any such limit allows";
#endif
  identityProblem();
  // Twenty million entities need some gigabytes; the process may have one.
  GafitRun run = gafit(options({"seed", "5", "popsize", "20000000", "iter", "1"}), rlim_t(1) << 30);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "gafit: population size 20000000 cannot be allocated\n");
  EXPECT_EQ(run.out, "After popping back the sizes are: 3\nAfter popping back the sizes are: 3\n"
                     "After popping back the sizes are: 3\n");
  EXPECT_FALSE(dir.exists("stub_calls.log"));
  EXPECT_FALSE(dir.exists("value.inv"));
}

TEST_F(GafitEndToEnd, ResultFileThatCannotBeWrittenEndsWithStatusOne) {
  identityProblem();
  ASSERT_EQ(mkdir(dir.file("value.inv").c_str(), 0755), 0);
  GafitRun run = gafit(options({"seed", "5", "popsize", "3", "iter", "1"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "gafit: cannot write 'value.inv': Is a directory\n");
  EXPECT_NE(dir.read("answer.inv"), "");
  EXPECT_NE(dir.read("paramsFound.inv"), "");
}

// A result file that is a named pipe whose reader leaves while gafit writes to it: that file's
// write fails, is reported, and the others are still written; gafit is not ended by the signal.
TEST_F(GafitEndToEnd, ResultFileWhoseReaderHasGoneIsAWriteFailure) {
  if (!tools::testing::whyWaitsCannotBeWatched().empty()) GTEST_SKIP() << tools::testing::whyWaitsCannotBeWatched();
  const std::vector<std::string> files = {"answer.inv", "paramsFound.inv", "value.inv"};
  identityProblem();
  const std::vector<std::string> run = options({"seed", "5", "popsize", "3", "iter", "1"});
  GafitRun clean = gafit(run);
  ASSERT_EQ(clean.status, 0) << clean.err;
  std::map<std::string, std::string> expected;
  for (const std::string& file : files) expected[file] = dir.read(file);
  for (const std::string& piped : files) {
    SCOPED_TRACE(piped);
    for (const std::string& file : files) ::remove(dir.file(file).c_str());
    tools::testing::LeavingPipeReader reader(dir.file(piped));
    GafitRun broken = gafit(run);
    ASSERT_FALSE(broken.timedOut);
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.err, "gafit: cannot write '" + piped + "': Broken pipe\n");
    EXPECT_EQ(broken.out, clean.out);
    EXPECT_EQ(reader.writesLeft(), 1);
    struct stat info;
    EXPECT_TRUE(stat(dir.file(piped).c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    for (const std::string& file : files) {
      if (file != piped) {
        EXPECT_EQ(dir.read(file), expected[file]) << file;
      }
    }
    ::remove(dir.file(piped).c_str());
  }
}

// The candidate file a named pipe whose reader leaves at every evaluation: each write fails and
// scores the failure value without a model run; the result files are still written.
TEST_F(GafitEndToEnd, CandidateFileWhoseReaderHasGoneScoresTheWorstValue) {
  if (!tools::testing::whyWaitsCannotBeWatched().empty()) GTEST_SKIP() << tools::testing::whyWaitsCannotBeWatched();
  // Enough parameters that every candidate is more than the pipe holds (see LeavingPipeReader).
  std::string params, reference = kHeader;
  for (int i = 0; i < 6000; ++i) {
    params += "parameter_number_" + std::to_string(i) + " 0 -1 1\n";
    reference += "0\n";
  }
  dir.write("params.txt", params);
  dir.write("ref.txt", reference);
  stub("identity", "");
  tools::testing::LeavingPipeReader reader(dir.file("cand.txt"), 2);
  ASSERT_GT(params.size(), size_t(reader.capacity()));
  GafitRun run = gafit(options({"seed", "5", "popsize", "2", "iter", "0"}));
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(lines(run.err), (std::vector<std::string>{
                                "gafit: cannot write candidate file 'cand.txt': Broken pipe",
                                "gafit: cannot write candidate file 'cand.txt': Broken pipe",
                                "gafit: no model run succeeded"}));
  EXPECT_EQ(reader.writesLeft(), 2);
  EXPECT_FALSE(dir.exists("stub_calls.log"));
  EXPECT_EQ(dir.read("value.inv"), "1e+21\n");
  EXPECT_EQ(lines(dir.read("paramsFound.inv")).size(), 6000u);
}

// Standard output a pipe whose reader has gone: the run goes on to its result files, then says
// that its console could not be written and ends as after any write failure.
TEST_F(GafitEndToEnd, ConsoleWhoseReaderHasGoneIsAWriteFailure) {
  identityProblem();
  const std::vector<std::string> run = options({"seed", "5", "popsize", "3", "iter", "1"});
  GafitRun clean = gafit(run);
  ASSERT_EQ(clean.status, 0) << clean.err;
  const std::string answer = dir.read("answer.inv"), value = dir.read("value.inv");
  ::remove(dir.file("answer.inv").c_str());
  ::remove(dir.file("value.inv").c_str());
  stdoutReaderGone = true;
  GafitRun broken = gafit(run);
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.err, "gafit: cannot write standard output\n");
  EXPECT_EQ(dir.read("answer.inv"), answer);
  EXPECT_EQ(dir.read("value.inv"), value);
}

TEST_F(GafitEndToEnd, MemoryRunningOutDuringTheEvolutionEndsWithStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than any such limit allows";
#endif
  // Two thousand parameters: 16 kB of genes per candidate. Three parents fit in 128 MB; the ten
  // million crossovers a ratio of 1e7 asks for do not.
  std::string params, reference = kHeader;
  for (int i = 0; i < 2000; ++i) {
    params += "p" + std::to_string(i) + " 0 -1 1\n";
    reference += "0\n";
  }
  dir.write("params.txt", params);
  dir.write("ref.txt", reference);
  stub("identity", "");
  GafitRun run = gafit(options({"seed", "5", "popsize", "3", "iter", "1", "pcross", "1e7"}),
                       rlim_t(128) << 20);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "gafit: out of memory during the evolution\n");
  EXPECT_NE(run.out.find("Start optimization\n"), std::string::npos);
  EXPECT_EQ(modelRuns(), 3u);
  EXPECT_FALSE(dir.exists("value.inv"));
}

TEST_F(GafitEndToEnd, HeaderLineLargerThanTheMemoryIsSkippedWithoutBeingHeld) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than any such limit allows";
#endif
  identityProblem();
  // A reference file of 144 MB of zero bytes (sparse on disk): one header line with no end,
  // larger than the whole address space gafit may use.
  ASSERT_EQ(truncate(dir.write("ref.txt", "").c_str(), off_t(144) << 20), 0);
  GafitRun run = gafit(options({"seed", "5", "popsize", "2", "iter", "0"}), rlim_t(128) << 20);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(lines(run.err), (std::vector<std::string>{
                                "gafit: functional is nan over 0 values; scored 1e+21",
                                "gafit: functional is nan over 0 values; scored 1e+21",
                                "gafit: no model run succeeded"}));
  EXPECT_EQ(dir.read("value.inv"), "1e+21\n");
}

TEST_F(GafitEndToEnd, FileSizeLimitIsAReportedWriteFailureNeverASignal) {
  identityProblem();
  // 20 bytes: too few for the candidate file and "answer.inv", enough for the other result files.
  // Standard error is held to the limit as well, so only its first 20 bytes are there.
  GafitRun run = gafit(options({"seed", "5", "popsize", "3", "iter", "1"}), 20, RLIMIT_FSIZE);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "gafit: cannot write ");
  EXPECT_FALSE(dir.exists("stub_calls.log"));
  EXPECT_EQ(dir.read("value.inv"), "1e+21\n");
  EXPECT_EQ(dir.read("paramsFound.inv"), "0\tp1\n0\tp2\n0\tp3\n");
}

TEST_F(GafitEndToEnd, NoCandidateLeftIsAFailure) {
  identityProblem();
  // Parents die and one mutant a generation replaces them: one entity, then none.
  GafitRun run = gafit(options({"seed", "5", "popsize", "4", "iter", "5", "pcross", "0", "pmut",
                           "0.25", "elitismtype", "PARENTS_DIE"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "gafit: no candidate left after evolution\n");
  EXPECT_FALSE(dir.exists("answer.inv"));
  EXPECT_FALSE(dir.exists("value.inv"));
}

TEST_F(GafitEndToEnd, ExampleInputsRunWithTheTestModel) {
  // A short run of the shipped example: its files must suit gafit and the test model.
  for (const char* name : {"params.txt", "reference.txt", "stub.cfg"}) {
    std::ifstream in(kExampleDir + "/" + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    dir.write(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  GafitRun run = gafit({"model", "nmcol", "cfg", "params.txt", "simprg", kModel, "vrc_evol",
                        "candidate.txt", "pt_file", "model_output.txt", "etalon_file",
                        "reference.txt", "seed", "2", "popsize", "4", "iter", "2", "pmut", "0.5",
                        "pcross", "0.5", "crosstype", "mean"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(dir.exists("stub_errors.txt")) << dir.read("stub_errors.txt");
  EXPECT_EQ(modelRuns(), expectedRuns(4, 2, 0.5, 0.5));
  const std::vector<std::string> found = lines(dir.read("paramsFound.inv"));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NE(found[0].find("\t'<I(A0)>'"), std::string::npos);
  EXPECT_NE(found[1].find("\t'<I(B1)>'"), std::string::npos);
  EXPECT_LT(std::stod(dir.read("value.inv")), 0.39);
}

}  // namespace
}  // namespace gafit
