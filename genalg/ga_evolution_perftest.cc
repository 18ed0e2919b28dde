// The engine's own cost per generation, with an evaluation that costs nothing: a population of
// 100 entities of 30 genes. Reported as generations per second (items_per_second).
#include <benchmark/benchmark.h>

#include "ga_engine.h"

namespace {

// One benchmark iteration runs kGenerationsPerRun generations on a single population of
// kPopulation entities, each with one chromosome of kGenes genes.
constexpr int kPopulation = 100;
constexpr int kGenes = 30;
constexpr int kGenerationsPerRun = 1000;

// Fitness is the negated first gene, one read and a sign change, and it takes both signs because
// the seeds are standard normal.
boolean free_evaluation(population*, entity* e) {
  e->fitness = -static_cast<double*>(e->chromosome[0])[0];
  return true;
}

boolean spread_seed(population*, entity* adam) {
  double* genes = static_cast<double*>(adam->chromosome[0]);
  for (int g = 0; g < kGenes; ++g) genes[g] = random_unit_gaussian();
  return true;
}

// A drift of one gene within bounds, as the genetic fitter installs.
void bounded_drift(population* pop, entity* father, entity* son) {
  const double* from = static_cast<double*>(father->chromosome[0]);
  double* to = static_cast<double*>(son->chromosome[0]);
  for (int g = 0; g < kGenes; ++g) to[g] = from[g];
  // With one chromosome per entity c is always 0, so the copy above of chromosome 0 covers every
  // gene the drift can touch.
  const int c = static_cast<int>(random_int(pop->num_chromosomes));
  const int g = static_cast<int>(random_int(pop->len_chromosomes));
  double& value = static_cast<double*>(son->chromosome[c])[g];
  value += random_unit_gaussian() * 0.1;
  // A drift that leaves [-10, 10] resets the gene to 0 instead of clamping it.
  if (value < -10.0 || value > 10.0) value = 0.0;
}

void run(benchmark::State& state, GAselect_one one, GAselect_two two, GAcrossover crossover,
         double crossover_ratio, double mutation_ratio) {
  // A fixed seed makes every benchmark start from the same population and draw the same random
  // sequence.
  random_seed(12345);
  population* pop = ga_genesis_double(kPopulation, 1, kGenes, nullptr, nullptr, nullptr, nullptr,
                                      free_evaluation, spread_seed, nullptr, one, two,
                                      bounded_drift, crossover, nullptr, nullptr);
  ga_population_set_parameters(pop, GA_SCHEME_DARWIN, GA_ELITISM_PARENTS_SURVIVE,
                               crossover_ratio, mutation_ratio, 0.0);
  // Zero generations seeds and evaluates the start population outside the timed loop; each later
  // call finds it full and scored and continues evolving from where the previous call stopped.
  ga_evolution(pop, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ga_evolution(pop, kGenerationsPerRun));
  }
  // Counting generations as items turns items_per_second into generations per second.
  state.SetItemsProcessed(state.iterations() * kGenerationsPerRun);
  ga_extinction(pop);
}

// The genetic fitter's defaults: linear rank, double-point crossover, ratios 0.6 and 0.1.
void BM_FitterDefaults(benchmark::State& state) {
  run(state, ga_select_one_linearrank, ga_select_two_linearrank,
      ga_crossover_double_doublepoints, 0.6, 0.1);
}
BENCHMARK(BM_FitterDefaults)->Unit(benchmark::kMillisecond);

// The engine's default ratios 0.9 and 0.1: 190 children per generation.
void BM_EngineDefaultRatios(benchmark::State& state) {
  run(state, ga_select_one_linearrank, ga_select_two_linearrank,
      ga_crossover_double_doublepoints, 0.9, 0.1);
}
BENCHMARK(BM_EngineDefaultRatios)->Unit(benchmark::kMillisecond);

// Fitness from free_evaluation takes both signs, so these roulette and SUS selectors run on the
// mixed-sign input for which the header bounds each walk to one revolution.
void BM_RouletteRebasedAlleleMixing(benchmark::State& state) {
  run(state, ga_select_one_roulette_rebased, ga_select_two_roulette_rebased,
      ga_crossover_double_allele_mixing, 0.6, 0.1);
}
BENCHMARK(BM_RouletteRebasedAlleleMixing)->Unit(benchmark::kMillisecond);

void BM_StochasticUniversalSampling(benchmark::State& state) {
  run(state, ga_select_one_sus, ga_select_two_sus, ga_crossover_double_singlepoints, 0.6, 0.1);
}
BENCHMARK(BM_StochasticUniversalSampling)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
