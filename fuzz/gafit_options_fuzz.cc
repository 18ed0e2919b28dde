// gafit's options and parameter file: the input's first part is the command line, one word per
// blank-separated token ("cfg params.txt popsize 12 ..."), the second the parameter file
// "params.txt"; the same file is also read straight through the parameter-record reader, with
// and without names.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "gaul_configuration.h"
#include "parameter_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enterWorkDir();
  const std::vector<std::string_view> parts = fuzz::splitParts(fuzz::view(data, size), 2);
  fuzz::writeFile("params.txt", parts[1]);
  std::vector<std::string> words = {"gafit"};
  std::istringstream line{std::string(parts[0])};
  for (std::string word; line >> word && words.size() < 64;) words.push_back(word);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  GaulConfiguration config;
  config.parseArguments(static_cast<int>(words.size()), argv.data());
  std::ostringstream printed;
  config.print(printed);
  for (bool named : {false, true}) {
    std::istringstream file{std::string(parts[1])};
    gafit::readParameterRecords(file, named);
  }
  return 0;
}
