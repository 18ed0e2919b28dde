#include "gafit_run.h"

#include <iostream>

#include "bounded_drift.h"
#include "evaluation.h"
#include "gaul_configuration.h"
#include "generation_report.h"
#include "result_files.h"
#include "seeding.h"
#include "startup_checks.h"

namespace gafit {
namespace {

BestCandidate bestOf(const population* pop, int length) {
  const entity* best = pop->entity_iarray[0];
  const double* genes = static_cast<const double*>(best->chromosome[0]);
  BestCandidate candidate;
  candidate.value = -best->fitness;
  candidate.parameters.assign(genes, genes + length);
  return candidate;
}

}  // namespace

int runGafit(int argc, char** argv) {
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
  config.print(std::cout);

  population* pop = ga_genesis_double(
      config.populationSize, config.chromosomeCount, config.chromosomeLength, report_generation,
      nullptr, nullptr, nullptr, evaluate_candidate, init_population, nullptr, config.selectOne,
      config.selectTwo, config.mutation, config.crossover, nullptr, nullptr);
  ga_population_set_parameters(pop, static_cast<ga_scheme_type>(config.scheme),
                               static_cast<ga_elitism_type>(config.elitism), config.crossoverRatio,
                               config.mutationRatio, 0.0);
  std::cout << "Start optimization" << std::endl;
  ga_evolution(pop, config.maxGenerations);

  int status = 0;
  if (pop->size < 1) {
    std::cerr << "gafit: no candidate left after evolution" << std::endl;
    status = 1;
  } else if (!writeResultFiles("", config, bestOf(pop, config.chromosomeLength), std::cerr)) {
    status = 1;
  }
  ga_extinction(pop);
  return status;
}

}  // namespace gafit
