// Every setting of one fitting run: the parameters with their bounds, the genetic algorithm's
// settings and operators, and the files and model-run program each evaluation uses.
#ifndef GAFIT_GAUL_CONFIGURATION_H_
#define GAFIT_GAUL_CONFIGURATION_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ga_engine.h"

// The run's settings. One global instance (`gaulConfiguration`) lives for the whole program;
// the callbacks read its fields. It is never deleted through a pointer, so it has no virtual
// destructor.
class GaulConfiguration {
 public:
  /// Sets every default; the seed is the current time in seconds.
  GaulConfiguration();

  /// Reads the "key value" options (argv[1] on) and then the parameter file named by `cfg`.
  /// A reason to refuse the run is kept in `refusal()` instead of ending the program.
  virtual void parseArguments(int argc, char** argv);
  /// Stores `callback` and answers true when it is not null; false otherwise.
  virtual bool setCallback(void* callback);
  /// Stores the single-selection operator when it is not null.
  virtual bool setSelectOne(GAselect_one op);
  /// Stores the pair-selection operator when it is not null.
  virtual bool setSelectTwo(GAselect_two op);
  /// Stores the mutation operator when it is not null.
  virtual bool setMutation(GAmutate op);
  /// Stores the crossover operator when it is not null.
  virtual bool setCrossover(GAcrossover op);
  /// Writes the eleven-line configuration block, flushing after every line.
  virtual std::ostream& print(std::ostream& out);

  /// Why the options or the parameter file forbid a run ("" when they do not).
  const std::string& refusal() const { return refusal_; }
  /// The parameter file named by `cfg` ("" when the option was not given).
  const std::string& parameterFile() const { return parameterFile_; }

  std::vector<double> lowerBounds;
  std::vector<double> upperBounds;
  std::vector<double> initialValues;
  std::vector<std::string> parameterNames;
  int namedRecords;
  unsigned int randomSeed;
  int maxGenerations;
  int populationSize;
  double mutationRatio;
  double crossoverRatio;
  int chromosomeCount;
  int chromosomeLength;
  int scheme;
  int elitism;
  GAselect_one selectOne;
  GAselect_two selectTwo;
  GAmutate mutation;
  GAcrossover crossover;
  void* callback;
  std::string modelRunPath;
  std::string cofillPath;
  std::string candidateFile;
  std::string modelOutputFile;
  std::string referenceFile;
  std::string modelDir;
  std::string functionalType;

 private:
  // What an option's value sets.
  using OptionSetter = void (*)(GaulConfiguration& config, const std::string& value);
  // The setter of option `key`; null when `key` is no option key.
  static OptionSetter optionSetter(const std::string& key);
  // Reads integer option `key`: true with its value, or false with the refusal that names the
  // option and its text when the text is not one whole integer in [lowest, highest].
  bool readInteger(const char* key, const std::string& text, int64_t lowest, int64_t highest,
                   int64_t* value);
  // Reads the parameter file into the three vectors (and the names).
  void readParameterFile();

  std::string parameterFile_;
  std::string refusal_;
};

/// The run's configuration, built before `main`.
extern GaulConfiguration gaulConfiguration;

#endif  // GAFIT_GAUL_CONFIGURATION_H_
