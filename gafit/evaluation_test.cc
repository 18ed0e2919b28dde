#include "evaluation.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include <gtest/gtest.h>

#include "functional.h"
#include "model_run.h"
#include "scratch_dir.h"
#include "test_entity.h"

namespace gafit {
namespace {

// A directory with a reference "ref.txt" (values 1 2) and shell models that write "out.txt".
class EvaluationTest : public ::testing::Test {
 protected:
  std::string model(const std::string& name, const std::string& body) {
    return dir.write(name, "#!/bin/sh\ncd '" + dir.path() + "'\n" + body, true);
  }
  ScratchDir dir;
  std::string reference = dir.write("ref.txt", "h1\nh2\nh3\nh4\n1 2\n");
  std::string output = dir.file("out.txt");
};

TEST_F(EvaluationTest, RunsTheModelAndComputesTheFunctional) {
  const std::string writer = model("writer.sh", "printf 'a\\nb\\nc\\nd\\n1\\n4\\n' > out.txt\n");
  const struct Case {
    const char* type;
    double value;
  } cases[] = {{"", 1.0}, {"anything", 1.0}, {"SYMRTFunctional", 0.25}, {"symrtfunctional", 1.0}};
  for (const Case& c : cases) {
    std::ostringstream diagnostics;
    EXPECT_DOUBLE_EQ(runModelFunctional(reference, output, c.type, writer, diagnostics), c.value)
        << c.type;
    EXPECT_EQ(diagnostics.str(), "");
  }
}

TEST_F(EvaluationTest, ModelGetsNoArgument) {
  const std::string probe = model("probe.sh", "echo \"$#\" > args.txt\n");
  std::ostringstream diagnostics;
  runModelFunctional(reference, output, "", probe, diagnostics);
  // A script sees its own path as $0 whatever argument 0 was; it must see no argument at all.
  EXPECT_EQ(dir.read("args.txt"), "0\n");
}

TEST_F(EvaluationTest, StaleOutputIsNeverReused) {
  const std::string silent = model("silent.sh", "exit 0\n");
  // A perfect fit left by an earlier run, writable or not (a model may leave its output
  // read-only): a model run that writes nothing must not be scored on it.
  for (mode_t permissions : {0644, 0444}) {
    dir.write("out.txt", "h\nh\nh\nh\n1 2\n");
    ASSERT_EQ(chmod(output.c_str(), permissions), 0);
    std::ostringstream diagnostics;
    EXPECT_EQ(runModelFunctional(reference, output, "", silent, diagnostics), kFailedFunctional)
        << std::oct << permissions;
    EXPECT_EQ(diagnostics.str(), "gafit: model output '" + output + "' has 0 of 2 values\n");
    EXPECT_EQ(dir.read("out.txt"), "") << std::oct << permissions;
    ::remove(output.c_str());
  }
}

TEST_F(EvaluationTest, DirectoryInPlaceOfTheOutputIsNotRemoved) {
  ASSERT_EQ(mkdir(output.c_str(), 0755), 0);
  const std::string silent = model("silent.sh", "exit 0\n");
  std::ostringstream diagnostics;
  EXPECT_EQ(runModelFunctional(reference, output, "", silent, diagnostics), kFailedFunctional);
  EXPECT_TRUE(dir.exists("out.txt"));
}

TEST_F(EvaluationTest, FailuresScoreTheWorstValueWithOneLine) {
  const std::string garbage = dir.write("garbage", "not a program at all\n", true);
  const std::string nointerp = dir.write("nointerp.sh", "#!/no/such/interpreter\n", true);
  const std::string writer = model("w.sh", "printf 'a\\nb\\nc\\nd\\n1\\n' > out.txt\n");
  const std::string negative = model("n.sh", "printf 'a\\nb\\nc\\nd\\n-1\\n-2\\n' > out.txt\n");
  const std::string crash = model("crash.sh", "kill -ABRT $$\n");
  // In place of the output: a link to an endless device, a pipe no one writes. Either would hang
  // a reader; the alarm ends this test if one does (after minutes: ten model runs on a busy
  // machine take far longer than on an idle one).
  const std::string device = model("device.sh", "rm -f out.txt; ln -s /dev/zero out.txt\n");
  const std::string pipe = model("pipe.sh", "rm -f out.txt; mkfifo out.txt\n");
  const std::string zeros = dir.file("zeros.txt");
  ASSERT_EQ(symlink("/dev/zero", zeros.c_str()), 0);
  alarm(300);
  const struct Case {
    std::string program, reference, type, line;
  } cases[] = {
      {garbage, reference, "", "gafit: cannot start '" + garbage + "': Exec format error\n"},
      {nointerp, reference, "", "gafit: cannot start '" + nointerp + "': No such file or directory\n"},
      {writer, reference, "", "gafit: model output '" + output + "' has 1 of 2 values\n"},
      {negative, reference, "SYMRTFunctional", "gafit: functional is -4 over 2 values; scored 1e+21\n"},
      {crash, reference, "", "gafit: model output '" + output + "' has 0 of 2 values\n"},
      {writer, dir.file("none.txt"), "",
       "gafit: cannot read reference data file '" + dir.file("none.txt") + "'\n"},
      {writer, dir.write("empty.txt", "h\nh\nh\nh\n"), "", "gafit: functional is nan over 0 values; scored 1e+21\n"},
      {device, reference, "", "gafit: model output '" + output + "' is not a regular file\n"},
      {pipe, reference, "", "gafit: model output '" + output + "' is not a regular file\n"},
      {writer, zeros, "", "gafit: reference data file '" + zeros + "' is not a regular file\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream diagnostics;
    EXPECT_EQ(runModelFunctional(c.reference, output, c.type, c.program, diagnostics),
              kFailedFunctional) << c.line;
    EXPECT_EQ(diagnostics.str(), c.line);
  }
  alarm(0);
}

TEST_F(EvaluationTest, ModelExitStatusIsIgnored) {
  const std::string failing = model("f.sh", "printf 'a\\nb\\nc\\nd\\n1\\n2\\n' > out.txt\nexit 3\n");
  std::ostringstream diagnostics;
  EXPECT_EQ(runModelFunctional(reference, output, "", failing, diagnostics), 0.0);
  EXPECT_EQ(diagnostics.str(), "");
}

TEST_F(EvaluationTest, ModelRunReportsExecFailure) {
  ModelRunOutcome ok = runModelProgram("/bin/true");
  EXPECT_TRUE(ok.started);
  EXPECT_EQ(ok.error, 0);
  ModelRunOutcome missing = runModelProgram(dir.file("nothing"));
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.error, ENOENT);
  // A name without a slash that is not in the working directory is looked up along PATH.
  ModelRunOutcome onPath = runModelProgram("true");
  EXPECT_TRUE(onPath.started);
  ModelRunOutcome nowhere = runModelProgram("no-such-model-anywhere");
  EXPECT_FALSE(nowhere.started);
  EXPECT_EQ(nowhere.error, ENOENT);
}

TEST_F(EvaluationTest, ModelStartsWithTheDefaultFileSizeSignal) {
  // The fitter ignores the signal; a model that writes past its file-size limit must still end
  // by it, as it would when started from a shell.
  const std::string writer =
      model("limit.sh", "ulimit -f 0\necho x > big.txt\ntouch survived.txt\n");
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
  ModelRunOutcome run = runModelProgram(writer);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_TRUE(run.started);
  EXPECT_FALSE(dir.exists("survived.txt"));
}

TEST_F(EvaluationTest, EvaluateCandidateWritesTheCandidateAndSetsMinusTheFunctional) {
  ConfigurationScope scope({0, 0}, {-10, -10}, {10, 10});
  gaulConfiguration.parameterNames = {"a", "b"};
  gaulConfiguration.candidateFile = dir.file("cand.txt");
  gaulConfiguration.referenceFile = reference;
  gaulConfiguration.modelOutputFile = output;
  // The model echoes the candidate's values as its output: the functional of (1, 4) is 1.
  gaulConfiguration.modelRunPath =
      model("echo.sh", "cp cand.txt seen.txt\n{ printf 'h\\nh\\nh\\nh\\n'; cut -f1 cand.txt | head -n 2; } > out.txt\n");
  TestEntity candidate({1, 4});
  EXPECT_TRUE(evaluate_candidate(nullptr, &candidate.e));
  EXPECT_DOUBLE_EQ(candidate.e.fitness, -1.0);
  EXPECT_EQ(dir.read("seen.txt"), "1\ta\n4\tb\n0.0\t'<i(++++)>'\n");

  gaulConfiguration.functionalType = "SYMRTFunctional";
  EXPECT_TRUE(evaluate_candidate(nullptr, &candidate.e));
  EXPECT_DOUBLE_EQ(candidate.e.fitness, -0.25);
}

TEST_F(EvaluationTest, UnwritableCandidateFileScoresTheWorstValueWithoutAModelRun) {
  ConfigurationScope scope({0}, {-1}, {1});
  gaulConfiguration.candidateFile = dir.file("no/dir/cand.txt");
  gaulConfiguration.referenceFile = reference;
  gaulConfiguration.modelOutputFile = output;
  gaulConfiguration.modelRunPath = model("mark.sh", "touch ran.txt\n");
  TestEntity candidate({0.5});
  testing::internal::CaptureStderr();
  EXPECT_TRUE(evaluate_candidate(nullptr, &candidate.e));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "gafit: cannot write candidate file '" + dir.file("no/dir/cand.txt") +
                "': No such file or directory\n");
  EXPECT_EQ(candidate.e.fitness, -kFailedFunctional);
  EXPECT_FALSE(dir.exists("ran.txt"));
}

}  // namespace
}  // namespace gafit
