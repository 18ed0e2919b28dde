#include "seeding.h"

#include <algorithm>

#include "gaul_configuration.h"
#include "internal_check.h"

namespace {

constexpr int kMaxDraws = 1000;

double* firstChromosome(entity* e) { return static_cast<double*>(e->chromosome[0]); }

bool within(double value, double lower, double upper) { return value >= lower && value <= upper; }

// The start value moved onto the nearer bound when it lies outside them.
double intoBounds(double value, double lower, double upper) {
  if (value > upper) value = upper;
  if (value < lower) value = lower;
  return value;
}

}  // namespace

bool init_population(population* pop, entity* adam) {
  const char* kFunction = "bool init_population(population*, entity*)";
  if (!pop) gafit::internalCheckFailed("Null pointer to population structure passed.", kFunction, 98);
  if (!adam) gafit::internalCheckFailed("Null pointer to entity structure passed.", kFunction, 99);
  const GaulConfiguration& config = gaulConfiguration;
  std::copy(config.initialValues.begin(), config.initialValues.begin() + config.chromosomeLength,
            firstChromosome(adam));
  return true;
}

bool ga_seed_double_random_custom(population* pop, entity* adam) {
  const char* kFunction = "bool ga_seed_double_random_custom(population*, entity*)";
  if (!pop) gafit::internalCheckFailed("Null pointer to population structure passed.", kFunction, 112);
  if (!adam) gafit::internalCheckFailed("Null pointer to entity structure passed.", kFunction, 113);
  const GaulConfiguration& config = gaulConfiguration;
  double* genes = firstChromosome(adam);
  for (size_t i = 0; i < size_t(config.chromosomeLength); ++i) {
    const double start = config.initialValues[i];
    const double lower = config.lowerBounds[i];
    const double upper = config.upperBounds[i];
    // The draw range [0, start] need not meet the bounds at all; the draws are limited so that
    // such a parameter cannot stall the seeding for ever.
    double value = random_double(start);
    int draws = 1;
    while (!within(value, lower, upper) && draws < kMaxDraws) {
      value = random_double(start);
      ++draws;
    }
    genes[i] = within(value, lower, upper) ? value : intoBounds(start, lower, upper);
  }
  return true;
}
