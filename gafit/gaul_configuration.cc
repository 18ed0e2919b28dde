#include "gaul_configuration.h"

#include <ctime>
#include <fstream>
#include <iostream>

#include "operator_words.h"
#include "option_numbers.h"
#include "parameter_file.h"

GaulConfiguration gaulConfiguration;

namespace {

const char* const kOptionKeys[] = {
    "model",   "functional_type", "simprg", "cofill",     "vrc_evol",    "pt_file",  "etalon_file",
    "model_dir", "seed",          "cfg",    "iter",       "popsize",     "pmut",     "pcross",
    "schemetype", "elitismtype",  "selecttype", "crosstype", "muttype",
};

bool isOptionKey(const std::string& word) {
  for (const char* key : kOptionKeys) {
    if (word == key) return true;
  }
  return false;
}

}  // namespace

GaulConfiguration::GaulConfiguration()
    : namedRecords(0),
      randomSeed(static_cast<unsigned int>(std::time(nullptr))),
      maxGenerations(1000),
      populationSize(30),
      mutationRatio(0.1),
      crossoverRatio(0.6),
      chromosomeCount(0),
      chromosomeLength(0),
      scheme(GA_SCHEME_DARWIN),
      elitism(GA_ELITISM_PARENTS_SURVIVE),
      selectOne(ga_select_one_linearrank),
      selectTwo(ga_select_two_linearrank),
      mutation(ga_mutate_double_singlepoint_drift),
      crossover(ga_crossover_double_doublepoints),
      callback(nullptr) {}

void GaulConfiguration::parseArguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string key = argv[i];
    if (!isOptionKey(key)) continue;  // A word that is no key is skipped alone.
    if (i + 1 >= argc) {
      refusal_ = "option '" + key + "' needs a value";
      return;
    }
    applyOption(key, argv[++i]);
  }
  readParameterFile();
}

bool GaulConfiguration::applyOption(const std::string& key, const std::string& value) {
  using namespace gafit;
  if (key == "model") {
    if (value == "nmcol") namedRecords = 1;
  } else if (key == "functional_type") {
    functionalType = value;
  } else if (key == "simprg") {
    modelRunPath = value;
  } else if (key == "cofill") {
    cofillPath = value;
  } else if (key == "vrc_evol") {
    candidateFile = value;
  } else if (key == "pt_file") {
    modelOutputFile = value;
  } else if (key == "etalon_file") {
    referenceFile = value;
  } else if (key == "model_dir") {
    modelDir = value;
  } else if (key == "seed") {
    randomSeed = leadingSeed(value);
  } else if (key == "cfg") {
    parameterFile_ = value;
  } else if (key == "iter") {
    maxGenerations = leadingInt(value);
  } else if (key == "popsize") {
    populationSize = leadingInt(value);
  } else if (key == "pmut") {
    mutationRatio = leadingReal(value);
  } else if (key == "pcross") {
    crossoverRatio = leadingReal(value);
  } else if (key == "schemetype") {
    schemeFromWord(value, &scheme);
  } else if (key == "elitismtype") {
    elitismFromWord(value, &elitism);
  } else if (key == "selecttype") {
    selectionFromWord(value, &selectOne, &selectTwo);
  } else if (key == "crosstype") {
    crossoverFromWord(value, &crossover);
  } else if (key == "muttype") {
    mutationFromWord(value, &mutation);
  } else {
    return false;
  }
  return true;
}

void GaulConfiguration::readParameterFile() {
  if (parameterFile_.empty()) {
    refusal_ = "no parameter file (option cfg)";
    return;
  }
  std::ifstream in(parameterFile_);
  if (!in) {
    refusal_ = "cannot open parameter file '" + parameterFile_ + "'";
    return;
  }
  gafit::ParameterRecords records = gafit::readParameterRecords(in, namedRecords == 1);
  if (records.badRecord != 0) {
    refusal_ = "parameter file '" + parameterFile_ + "': bad value in record " +
               std::to_string(records.badRecord);
    return;
  }
  if (records.lowerBounds.empty()) {
    refusal_ = "parameter file '" + parameterFile_ + "' holds no parameters";
    return;
  }
  initialValues = std::move(records.initialValues);
  lowerBounds = std::move(records.lowerBounds);
  upperBounds = std::move(records.upperBounds);
  parameterNames = std::move(records.names);
  if (namedRecords == 1) {
    for (size_t size : {initialValues.size(), lowerBounds.size(), upperBounds.size()}) {
      std::cout << "After popping back the sizes are: " << size << std::endl;
    }
  }
  chromosomeCount = 1;
  chromosomeLength = static_cast<int>(lowerBounds.size());
}

bool GaulConfiguration::setCallback(void* pointer) {
  if (!pointer) return false;
  callback = pointer;
  return true;
}

bool GaulConfiguration::setSelectOne(GAselect_one op) {
  if (!op) return false;
  selectOne = op;
  return true;
}

bool GaulConfiguration::setSelectTwo(GAselect_two op) {
  if (!op) return false;
  selectTwo = op;
  return true;
}

bool GaulConfiguration::setMutation(GAmutate op) {
  if (!op) return false;
  mutation = op;
  return true;
}

bool GaulConfiguration::setCrossover(GAcrossover op) {
  if (!op) return false;
  crossover = op;
  return true;
}

std::ostream& GaulConfiguration::print(std::ostream& out) {
  out << "====Configuration====" << std::endl;
  out << "Number of chromosomes\t=\t" << chromosomeCount << std::endl;
  out << "Length of chromosome\t=\t" << chromosomeLength << std::endl;
  out << "Seed\t\t\t=\t" << randomSeed << std::endl;
  out << "Max iterations\t\t=\t" << maxGenerations << std::endl;
  out << "Population size\t\t=\t" << populationSize << std::endl;
  out << "Mutation probability\t=\t" << mutationRatio << std::endl;
  out << "Crossover probability\t=\t" << crossoverRatio << std::endl;
  out << "Scheme type is\t\t\t" << scheme << std::endl;
  out << "Elitism type is\t\t\t" << elitism << std::endl;
  out << "=====================" << std::endl;
  return out;
}
