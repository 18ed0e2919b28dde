#include "gafit_run.h"

#include <signal.h>

#include <iostream>
#include <new>

#include "bounded_drift.h"
#include "broken_pipe.h"
#include "evaluation.h"
#include "gaul_configuration.h"
#include "generation_report.h"
#include "result_files.h"
#include "seeding.h"
#include "startup_checks.h"

namespace gafit {
namespace {

// The population of the run, or null when its entities cannot be held in memory.
population* createPopulation(const GaulConfiguration& config) {
  population* pop = ga_genesis_double(
      config.populationSize, config.chromosomeCount, config.chromosomeLength, report_generation,
      nullptr, nullptr, nullptr, evaluate_candidate, init_population, nullptr, config.selectOne,
      config.selectTwo, config.mutation, config.crossover, nullptr, nullptr);
  if (!pop) return nullptr;
  ga_population_set_parameters(pop, static_cast<ga_scheme_type>(config.scheme),
                               static_cast<ga_elitism_type>(config.elitism), config.crossoverRatio,
                               config.mutationRatio, 0.0);
  return pop;
}

BestCandidate bestOf(const population* pop, int length) {
  const entity* best = pop->entity_iarray[0];
  const double* genes = static_cast<const double*>(best->chromosome[0]);
  BestCandidate candidate;
  candidate.value = -best->fitness;
  candidate.parameters.assign(genes, genes + length);
  return candidate;
}

// Writes the result files from the evolved population and returns the exit status: 1 when
// there is no candidate or a file could not be written; 2 when not one model run succeeded,
// since the files then hold the failure score and no fit.
int finishRun(const population* pop, GaulConfiguration& config) {
  int status = 0;
  if (pop->size < 1) {
    std::cerr << "gafit: no candidate left after evolution" << std::endl;
    status = 1;
  } else if (!writeResultFiles("", config, bestOf(pop, config.chromosomeLength), std::cerr)) {
    status = 1;
  }
  if (evaluationCount().succeeded == 0) {
    std::cerr << "gafit: no model run succeeded" << std::endl;
    if (status == 0) status = 2;
  }
  return status;
}

// The console is one of the run's outputs: when what was printed could not all be written (a
// pipe whose reader has gone, a full disk), the run says so and ends as after a result file that
// could not be written.
int consoleStatus(int status) {
  if (std::cout.flush()) return status;
  std::cerr << "gafit: cannot write standard output" << std::endl;
  return 1;
}

}  // namespace

int runGafit(int argc, char** argv) {
  // A write past the file-size limit then fails with an error that the writer reports (candidate
  // file, result files) instead of ending the run by a signal.
  signal(SIGXFSZ, SIG_IGN);
  // A result file, the candidate file or the console that is a pipe whose reader has gone is a
  // write that fails and is reported, never the end of the run by a signal.
  tools::catchBrokenPipes();
  GaulConfiguration& config = gaulConfiguration;
  config.parseArguments(argc, argv);
  const std::string refusal = startupRefusal(config);
  if (!refusal.empty()) {
    std::cerr << "gafit: " << refusal << std::endl;
    return 1;
  }
  if (config.parameterNames.empty()) {
    std::cerr << "gafit: parameters are unnamed (no 'model nmcol'); empty names are written"
              << std::endl;
  }
  // The bounded drift always runs, whatever muttype chose.
  config.setMutation(boundary_mutate_double_singlepoint_drift);
  random_seed(config.randomSeed);
  // Created before anything is printed, so that a size that cannot be held is refused like
  // every other setting that forbids the run.
  population* pop = createPopulation(config);
  if (!pop) {
    std::cerr << "gafit: population size " << config.populationSize << " cannot be allocated"
              << std::endl;
    return 1;
  }
  config.print(std::cout);
  std::cout << "Start optimization" << std::endl;
  evaluationCount() = EvaluationCount();
  int status;
  try {
    ga_evolution(pop, config.maxGenerations);
    status = finishRun(pop, config);
  } catch (const std::bad_alloc&) {
    std::cerr << "gafit: out of memory during the evolution" << std::endl;
    status = 1;
  }
  ga_extinction(pop);
  return consoleStatus(status);
}

}  // namespace gafit
