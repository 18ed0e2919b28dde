// Test support: an entity of one chromosome whose genes the test owns, a configuration scope
// that restores the global configuration afterwards, and option parsing from a list of words.
#ifndef GAFIT_TEST_ENTITY_H_
#define GAFIT_TEST_ENTITY_H_

#include <string>
#include <vector>

#include "ga_engine.h"
#include "gaul_configuration.h"

namespace gafit {

struct TestEntity {
  explicit TestEntity(std::vector<double> values, double fitness = GA_MIN_FITNESS)
      : genes(std::move(values)) {
    chromosomes[0] = genes.data();
    e.fitness = fitness;
    e.chromosome = chromosomes;
    e.data = nullptr;
  }
  TestEntity(const TestEntity&) = delete;
  TestEntity& operator=(const TestEntity&) = delete;

  std::vector<double> genes;
  vpointer chromosomes[1];
  entity e;
};

// Gives the global configuration the parameters `lower`, `upper`, `start` for one test.
class ConfigurationScope {
 public:
  ConfigurationScope(std::vector<double> start, std::vector<double> lower,
                     std::vector<double> upper) : saved_(gaulConfiguration) {
    gaulConfiguration.initialValues = std::move(start);
    gaulConfiguration.lowerBounds = std::move(lower);
    gaulConfiguration.upperBounds = std::move(upper);
    gaulConfiguration.chromosomeCount = 1;
    gaulConfiguration.chromosomeLength = int(gaulConfiguration.lowerBounds.size());
  }
  ~ConfigurationScope() { gaulConfiguration = saved_; }

 private:
  GaulConfiguration saved_;
};

/// Runs parseArguments on `config` with the program name "gafit" followed by `args`.
inline void parseOptions(GaulConfiguration& config, std::vector<std::string> args) {
  args.insert(args.begin(), "gafit");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  config.parseArguments(int(args.size()), argv.data());
}

}  // namespace gafit

#endif  // GAFIT_TEST_ENTITY_H_
