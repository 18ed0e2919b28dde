// The cost the search adds to each evaluation of the functional: the time per evaluation of a
// whole search on a cheap functional, against the time of the functional alone.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "luch_l2.h"
#include "poisk_ln.h"
#include "random_source.h"
#include "test_problems.h"

namespace {

using MinLib::X;

using MinLib::testing::Bowl;

std::uint32_t FixedSeed() { return 5; }

void BM_FunctionalAlone(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Bowl bowl;
  X p(n, 0.5);
  for (auto _ : state) {
    p(0) += 1e-9;
    benchmark::DoNotOptimize(bowl(p));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FunctionalAlone)->Arg(2)->Arg(5)->Arg(10);

void BM_SearchPerEvaluation(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  MinLib::ScopedRandomSource scope(nullptr, &FixedSeed);
  std::int64_t evaluations = 0;
  for (auto _ : state) {
    Bowl bowl;
    MinLib::CPoiskLN search(n, X(n, 0.9), X(n, 0.0), X(n, 1.0), X(n, 1e-3), X(n, 1.0), 0.1, 1,
                            bowl);
    search.Run();
    evaluations += bowl.eval_count;
    benchmark::DoNotOptimize(search.minimum);
  }
  state.SetItemsProcessed(evaluations);  // items/s = evaluations per second
}
BENCHMARK(BM_SearchPerEvaluation)->Arg(2)->Arg(5)->Arg(10);

void BM_LineSearchPerEvaluation(benchmark::State& state) {
  Bowl bowl;
  X point(3, 0.9);
  std::int64_t evaluations = 0;
  for (auto _ : state) {
    MinLib::CPoiskLN::kDirectFunc along(bowl, 1, point);
    MinLib::CLuchL2 search(0.9, 0.0, 1.0, bowl(point), along, 1e-6, 0.1);
    search.Run();
    evaluations += along.count;
    benchmark::DoNotOptimize(search.xmin);
  }
  state.SetItemsProcessed(evaluations);
}
BENCHMARK(BM_LineSearchPerEvaluation);

}  // namespace

BENCHMARK_MAIN();
