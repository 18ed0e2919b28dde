/*
 * Builds and fills the run's settings. The constructor sets defaults, parseArguments walks argv as
 * "key value" pairs through a table of setters, and it then reads the parameter file, which
 * supplies the bounds, the initial values, the names and the chromosome shape. Any problem is
 * stored in refusal_ and stops further reading, so a caller must check refusal() after
 * parseArguments. The set methods replace an operator only with a non-null one.
 */
#include "gaul_configuration.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <iostream>
#include <utility>

#include "bounded_input.h"
#include "operator_words.h"
#include "option_numbers.h"
#include "parameter_file.h"

GaulConfiguration gaulConfiguration;

// chromosomeCount and chromosomeLength stay 0 until the parameter file is read. Two runs started
// in the same second get the same seed unless `seed` is given.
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
  // Example: "cfg p.txt junk iter 50" sets the parameter file to p.txt, skips "junk" and sets 50
  // generations.
  for (int i = 1; i < argc; ++i) {
    const std::string key = argv[i];
    const OptionSetter set = optionSetter(key);
    if (!set) continue;  // A word that is no key is skipped alone.
    if (i + 1 >= argc) {
      refusal_ = "option '" + key + "' needs a value";
      return;
    }
    set(*this, argv[++i]);
    if (!refusal_.empty()) return;
  }
  // The file is read only after every option, so "model nmcol" anywhere on the command line
  // decides how the records are parsed.
  readParameterFile();
}

bool GaulConfiguration::readInteger(const char* key, const std::string& text, int64_t lowest,
                                    int64_t highest, int64_t* value) {
  switch (gafit::wholeInteger(text, lowest, highest, value)) {
    case gafit::IntegerText::kWhole:
      return true;
    case gafit::IntegerText::kNotWhole:
      refusal_ = std::string("option ") + key + ": '" + text + "' is not a whole integer";
      return false;
    case gafit::IntegerText::kOutOfRange:
      refusal_ = std::string("option ") + key + ": '" + text + "' is out of range";
      return false;
  }
  // Reached only for a result outside the three cases; it answers false without setting a refusal.
  return false;
}

// One table holds both which words are keys and what each key sets, so the two cannot disagree.
GaulConfiguration::OptionSetter GaulConfiguration::optionSetter(const std::string& key) {
  using namespace gafit;
  using C = GaulConfiguration;
  using V = const std::string&;
  static const std::pair<const char*, OptionSetter> kOptions[] = {
      {"model", [](C& c, V v) { if (v == "nmcol") c.namedRecords = 1; }},
      {"functional_type", [](C& c, V v) { c.functionalType = v; }},
      {"simprg", [](C& c, V v) { c.modelRunPath = v; }},
      {"cofill", [](C& c, V v) { c.cofillPath = v; }},
      {"vrc_evol", [](C& c, V v) { c.candidateFile = v; }},
      {"pt_file", [](C& c, V v) { c.modelOutputFile = v; }},
      {"etalon_file", [](C& c, V v) { c.referenceFile = v; }},
      {"model_dir", [](C& c, V v) { c.modelDir = v; }},
      // A seed is taken modulo 2^32, so "-1" is 4294967295; past that range it would wrap.
      {"seed", [](C& c, V v) {
         int64_t n;
         if (c.readInteger("seed", v, INT32_MIN, UINT32_MAX, &n)) c.randomSeed = unsigned(n);
       }},
      {"cfg", [](C& c, V v) { c.parameterFile_ = v; }},
      {"iter", [](C& c, V v) {
         // Only the int range is checked here, so zero or a negative count is accepted at this
         // point.
         int64_t n;
         if (c.readInteger("iter", v, INT_MIN, INT_MAX, &n)) c.maxGenerations = int(n);
       }},
      {"popsize", [](C& c, V v) {
         int64_t n;
         if (c.readInteger("popsize", v, INT_MIN, INT_MAX, &n)) c.populationSize = int(n);
       }},
      {"pmut", [](C& c, V v) { c.mutationRatio = leadingReal(v); }},
      {"pcross", [](C& c, V v) { c.crossoverRatio = leadingReal(v); }},
      {"schemetype", [](C& c, V v) { schemeFromWord(v, &c.scheme); }},
      {"elitismtype", [](C& c, V v) { elitismFromWord(v, &c.elitism); }},
      {"selecttype", [](C& c, V v) { selectionFromWord(v, &c.selectOne, &c.selectTwo); }},
      {"crosstype", [](C& c, V v) { crossoverFromWord(v, &c.crossover); }},
      {"muttype", [](C& c, V v) { mutationFromWord(v, &c.mutation); }},
  };
  // A linear search over the table; a null answer makes parseArguments skip the word.
  for (const auto& option : kOptions) {
    if (key == option.first) return option.second;
  }
  return nullptr;
}

void GaulConfiguration::readParameterFile() {
  if (parameterFile_.empty()) {
    refusal_ = "no parameter file (option cfg)";
    return;
  }
  // errno is cleared so that a value left by an earlier call is not reported as the cause. If
  // opening leaves it at 0, no cause is appended.
  errno = 0;
  std::ifstream in(parameterFile_);
  if (!in) {
    // The cause, as the reference file's refusal gives it: a missing file and one this user may
    // not read call for different mends.
    const int cause = errno;
    refusal_ = "cannot open parameter file '" + parameterFile_ + "'" +
               (cause != 0 ? std::string(": ") + strerror(cause) : std::string());
    return;
  }
  // The file is read through a byte cap. Too long a file is reported before any bad record,
  // because the cut-off text would otherwise look like a malformed or missing record.
  gafit::BoundedInput bounded(in.rdbuf(), gafit::kLongestParameterFile);
  std::istream boundedIn(&bounded);
  gafit::ParameterRecords records = gafit::readParameterRecords(boundedIn, namedRecords == 1);
  if (bounded.exceeded()) {
    refusal_ = "parameter file '" + parameterFile_ + "' is longer than " +
               std::to_string(gafit::kLongestParameterFile) + " bytes";
    return;
  }
  if (records.badRecord != 0) {
    refusal_ = "parameter file '" + parameterFile_ + "': " + gafit::badRecordCause(records);
    return;
  }
  if (records.lowerBounds.empty()) {
    refusal_ = "parameter file '" + parameterFile_ + "' holds no parameters";
    return;
  }
  // The vectors are moved in only after every check has passed, so a refused file leaves them
  // empty.
  initialValues = std::move(records.initialValues);
  lowerBounds = std::move(records.lowerBounds);
  upperBounds = std::move(records.upperBounds);
  parameterNames = std::move(records.names);
  if (namedRecords == 1) {
    for (size_t size : {initialValues.size(), lowerBounds.size(), upperBounds.size()}) {
      std::cout << "After popping back the sizes are: " << size << std::endl;
    }
  }
  // One chromosome holds every parameter, one gene per lower bound. Three records give a
  // chromosome of length 3.
  chromosomeCount = 1;
  chromosomeLength = static_cast<int>(lowerBounds.size());
}

namespace {

// Stores `value` in `field` unless it is null; answers whether it stored it.
template <typename Pointer>
bool storeUnlessNull(Pointer& field, Pointer value) {
  // A null operator would leave the population without that step, so the earlier choice, often the
  // default, is kept.
  if (!value) return false;
  field = value;
  return true;
}

}  // namespace

bool GaulConfiguration::setCallback(void* pointer) { return storeUnlessNull(callback, pointer); }

bool GaulConfiguration::setSelectOne(GAselect_one op) { return storeUnlessNull(selectOne, op); }

bool GaulConfiguration::setSelectTwo(GAselect_two op) { return storeUnlessNull(selectTwo, op); }

// runGafit uses this to force the bounded drift, overriding whatever `muttype` chose.
bool GaulConfiguration::setMutation(GAmutate op) { return storeUnlessNull(mutation, op); }

bool GaulConfiguration::setCrossover(GAcrossover op) { return storeUnlessNull(crossover, op); }

std::ostream& GaulConfiguration::print(std::ostream& out) {
  out << "====Configuration====" << std::endl;
  out << "Number of chromosomes\t=\t" << chromosomeCount << std::endl;
  out << "Length of chromosome\t=\t" << chromosomeLength << std::endl;
  out << "Seed\t\t\t=\t" << randomSeed << std::endl;
  out << "Max iterations\t\t=\t" << maxGenerations << std::endl;
  out << "Population size\t\t=\t" << populationSize << std::endl;
  out << "Mutation probability\t=\t" << mutationRatio << std::endl;
  out << "Crossover probability\t=\t" << crossoverRatio << std::endl;
  // The scheme and the elitism are printed as their integer values, not as words.
  out << "Scheme type is\t\t\t" << scheme << std::endl;
  out << "Elitism type is\t\t\t" << elitism << std::endl;
  out << "=====================" << std::endl;
  return out;
}
