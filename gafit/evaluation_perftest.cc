// Cost of one evaluation (candidate file, fork, exec, wait, reading the output) against a bare
// start-and-wait of the same model-run program. Run from any directory; it works in a temporary
// one. The ratio counter of BM_EvaluationOverBareStart is the figure to watch (target: <= 1.5).
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "evaluation.h"
#include "gaul_configuration.h"
#include "scratch_dir.h"
#include "test_entity.h"

namespace gafit {
namespace {

const char kModel[] = GAFIT_TEST_MODEL;

// A working directory with a three-parameter problem for the test model.
struct Workplace {
  Workplace() {
    dir.write("stub.cfg", "candidate cand.txt\noutput out.txt\nmode identity\n");
    dir.write("ref.txt", "h1\nh2\nh3\nh4\n3 -2 0.5\n");
    dir.write("cand.txt", "1\tp1\n2\tp2\n3\tp3\n0.0\t'<i(++++)>'\n");
    if (chdir(dir.path().c_str()) != 0) std::abort();
    GaulConfiguration& c = gaulConfiguration;
    c.initialValues = {0, 0, 0};
    c.lowerBounds = {-5, -5, -5};
    c.upperBounds = {5, 5, 5};
    c.parameterNames = {"p1", "p2", "p3"};
    c.chromosomeCount = 1;
    c.chromosomeLength = 3;
    c.candidateFile = "cand.txt";
    c.modelOutputFile = "out.txt";
    c.referenceFile = "ref.txt";
    c.modelRunPath = kModel;
  }
  ScratchDir dir;
};

Workplace& workplace() {
  static Workplace place;
  return place;
}

void bareStartAndWait() {
  pid_t child = fork();
  if (child == 0) {
    execl(kModel, "", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

void BM_BareStartAndWait(benchmark::State& state) {
  workplace();
  for (auto _ : state) bareStartAndWait();
}
BENCHMARK(BM_BareStartAndWait)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Evaluation(benchmark::State& state) {
  workplace();
  TestEntity candidate({1.5, -2.25, 0.75});
  for (auto _ : state) evaluate_candidate(nullptr, &candidate.e);
  benchmark::DoNotOptimize(candidate.e.fitness);
}
BENCHMARK(BM_Evaluation)->UseRealTime()->Unit(benchmark::kMillisecond);

// Both, interleaved, so that a changing machine load falls on both alike.
void BM_EvaluationOverBareStart(benchmark::State& state) {
  workplace();
  TestEntity candidate({1.5, -2.25, 0.75});
  using Clock = std::chrono::steady_clock;
  Clock::duration bare{}, evaluation{};
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    bareStartAndWait();
    Clock::time_point t1 = Clock::now();
    evaluate_candidate(nullptr, &candidate.e);
    evaluation += Clock::now() - t1;
    bare += t1 - t0;
  }
  state.counters["ratio"] = double(evaluation.count()) / double(bare.count());
  state.counters["bare_ms"] =
      std::chrono::duration<double, std::milli>(bare).count() / double(state.iterations());
  state.counters["evaluation_ms"] =
      std::chrono::duration<double, std::milli>(evaluation).count() / double(state.iterations());
}
BENCHMARK(BM_EvaluationOverBareStart)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gafit

BENCHMARK_MAIN();
