// ctlp's cost per evaluation as a ratio against its floor, a bare posix_spawn and wait of the same
// model-run program (one that only writes its result file), measured in one run: the two are
// timed in alternating batches, so that both see the same load of a shared machine, and the
// figure is the ratio of each pair of batches, given as min, median and max.
//
// Usage: ctlp_evaluation_perftest [rounds [evaluations per batch]]   (default 40 and 25)
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PoiskCtlpTask.h"
#include "testing/test_support.h"

extern char** environ;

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

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The floor: the model-run program started with posix_spawn and waited for, nothing else.
double TimeBareStarts(int count) {
  char* argv[] = {const_cast<char*>(kNullModel), nullptr};
  Clock::time_point start = Clock::now();
  for (int i = 0; i < count; ++i) {
    pid_t child = 0;
    if (::posix_spawn(&child, kNullModel, nullptr, nullptr, argv, environ) != 0) std::abort();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
  }
  return SecondsSince(start) / count;
}

double TimeEvaluations(CKvadrFuncUE& model, const CUvec& u, int count) {
  Clock::time_point start = Clock::now();
  for (int i = 0; i < count; ++i) {
    CEvec evec = model.Evaluate(u);
    if (evec.measured.size() != 1) std::abort();
  }
  return SecondsSince(start) / count;
}

// ctlp's own work alone: everything of an evaluation except the model run, whose result file is
// written in its place.
class NoRunPlatform : public PosixPlatform {
 public:
  void RunProgram(const std::string&) override { WriteFile("_di_.###", result_); }
  std::string result_ = "h1\nh2\nh3\nh4\n0.0\t1.0\t2.0\n1.0\t1.0\t2.0\n2.0\t1.0\t2.0\n3.0\t1.0\t2.0\n";
};

struct Spread {
  double min, median, max;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {values.front(), median, values.back()};
}

void Print(const char* label, const Spread& s, double scale, const char* unit) {
  std::printf("%-34s min %8.2f  median %8.2f  max %8.2f %s\n", label, s.min * scale,
              s.median * scale, s.max * scale, unit);
}

int Measure(int rounds, int batch) {
  ScopedWorkDir dir;
  CapturedConsole silent;
  WriteModel();
  PosixPlatform platform;
  CKvadrFuncUE model(platform);
  NoRunPlatform no_run_platform;
  CKvadrFuncUE no_run_model(no_run_platform);
  CUvec u;
  if (!model.Init(kNullModel) || !no_run_model.Init("unused") || !u.Init("const", "pro", "'<SCR>'")) {
    std::fprintf(stderr, "model initialisation failed\n");
    return 1;
  }
  std::vector<double> bare, evaluation, ratio, own;
  TimeBareStarts(batch);  // warm-up of both
  TimeEvaluations(model, u, batch);
  for (int round = 0; round < rounds; ++round) {
    // The order alternates, so that neither side always runs first after the other.
    double b = 0, e = 0;
    if (round % 2 == 0) {
      b = TimeBareStarts(batch);
      e = TimeEvaluations(model, u, batch);
    } else {
      e = TimeEvaluations(model, u, batch);
      b = TimeBareStarts(batch);
    }
    bare.push_back(b);
    evaluation.push_back(e);
    ratio.push_back(e / b);
    own.push_back(TimeEvaluations(no_run_model, u, batch));
  }
  std::printf("%d rounds of %d evaluations and %d bare starts each, interleaved\n", rounds, batch,
              batch);
  Print("bare posix_spawn + wait:", SpreadOf(bare), 1e6, "us");
  Print("evaluation:", SpreadOf(evaluation), 1e6, "us");
  Print("own work alone (no model run):", SpreadOf(own), 1e6, "us");
  Print("ratio evaluation / bare start:", SpreadOf(ratio), 1, "");
  return 0;
}

}  // namespace
}  // namespace ctlp

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 40;
  int batch = argc > 2 ? std::atoi(argv[2]) : 25;
  if (rounds < 1 || batch < 1) {
    std::fprintf(stderr, "usage: %s [rounds [evaluations per batch]]\n", argv[0]);
    return 1;
  }
  return ctlp::Measure(rounds, batch);
}
