// ctlp's own cost per evaluation beside the start of the model-run program: one evaluation of
// the model functional (control-value files, backups, model run, result file) against a bare
// start-and-wait of the same program, a model-run program that only writes its result file.
#include <benchmark/benchmark.h>

#include "PoiskCtlpTask.h"
#include "testing/test_support.h"

namespace ctlp {
namespace {

using testing::CapturedConsole;
using testing::ScopedWorkDir;
using testing::WriteFile;

const char kNullModel[] = CTLP_NULLMODEL_BINARY;

// A model of one constant control variable (4 points), one dynamic one (4 points) and a
// measured variable at the times 0 to 3, the times the null model writes.
void WriteModel() {
  WriteFile("FILE_N3_.MOD", "'n3'\n'ext'\n'struct'\n'pro'\n'const'\n");
  WriteFile("file_n5_.mod", "'n5'\n'vrc_evol.###'\n'vrp_evol.###'\n'pro'\n'const'\n'_di_.###'\n");
  WriteFile("pro",
            " 0.0E+00 '<NAME(y),E|(exp),Expfilename(y.dat)>'\r\n"
            " 0.5E+00 '<NAME(u),U(ctlp),LB(0),RB(1),T0(0),TF(4),EPS(0.01),MAXINT(4)>'\r\n");
  WriteFile("const",
            " 0.3E+00 '<NAME(k),U(ctlp),LB(0),RB(2),T0(0),TF(4),EPS(0.001),MAXINT(4)>'\r\n");
  WriteFile("y.dat", "0 1\n1 1\n2 1\n3 1\n");
}

// Evaluates the model functional of the model in a fresh working directory, run by `program` on
// `platform`, once per iteration, with the console silenced.
void MeasureEvaluations(benchmark::State& state, PosixPlatform& platform,
                        const std::string& program) {
  ScopedWorkDir dir;
  CapturedConsole silent;
  WriteModel();
  CKvadrFuncUE model(platform);
  if (!model.Init(program)) {
    state.SkipWithError("model initialisation failed");
    return;
  }
  CUvec u;
  u.Init("const", "pro", "'<SCR>'");
  for (auto _ : state) {
    CEvec evec = model.Evaluate(u);
    benchmark::DoNotOptimize(evec);
  }
}

void BM_BareStartAndWait(benchmark::State& state) {
  ScopedWorkDir dir;
  PosixPlatform platform;
  for (auto _ : state) platform.RunProgram(kNullModel);
}
BENCHMARK(BM_BareStartAndWait)->UseRealTime()->MinTime(2.0);

void BM_Evaluation(benchmark::State& state) {
  PosixPlatform platform;
  MeasureEvaluations(state, platform, kNullModel);
}
BENCHMARK(BM_Evaluation)->UseRealTime()->MinTime(2.0);

// ctlp's own work alone: everything of an evaluation except the model run.
class NoRunPlatform : public PosixPlatform {
 public:
  void RunProgram(const std::string&) override { WriteFile("_di_.###", result_); }
  std::string result_ = "h1\nh2\nh3\nh4\n0.0\t1.0\t2.0\n1.0\t1.0\t2.0\n2.0\t1.0\t2.0\n3.0\t1.0\t2.0\n";
};

void BM_EvaluationWithoutModelRun(benchmark::State& state) {
  NoRunPlatform platform;
  MeasureEvaluations(state, platform, "unused");
}
BENCHMARK(BM_EvaluationWithoutModelRun)->UseRealTime()->MinTime(1.0);

}  // namespace
}  // namespace ctlp

BENCHMARK_MAIN();
