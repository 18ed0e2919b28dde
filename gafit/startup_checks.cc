#include "startup_checks.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

#include "evaluation.h"
#include "operator_words.h"
#include "program_lookup.h"

namespace gafit {

const char kNulName[] = "the file name holds a NUL byte";

bool isExecutableFile(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return access(path.c_str(), X_OK) == 0;
}

namespace {

// Why the model-run program cannot be run ("" when it can): nothing of that name, or a file
// that is not an executable regular file.
std::string modelProgramRefusal(const std::string& name) {
  if (name.empty()) return "option simprg is required";
  if (tools::holdsNul(name)) return std::string("option simprg: ") + kNulName;
  if (isExecutableFile(tools::locateProgram(name))) return "";
  const std::string program = "model-run program '" + name + "'";
  if (tools::programExists(name)) return program + " is not executable";
  if (name.find('/') != std::string::npos) return program + " was not found";
  return program + " was not found in the working directory or along PATH";
}

// Why the reference data file cannot serve ("" when it can). Checked once here, so that a
// misspelt name is told at start and not after the first generation's model runs; its content
// is read at every evaluation.
std::string referenceFileRefusal(const std::string& name) {
  const std::string file = "reference data file '" + name + "'";
  struct stat info;
  if (stat(name.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return file + " was not found";
    return file + " cannot be opened: " + strerror(errno);
  }
  // Read whole at every evaluation: a device or a pipe there could give an endless header line.
  if (!S_ISREG(info.st_mode)) return file + " is not a regular file";
  // Opened as every evaluation opens it, so that what passes here the evaluations can read: a
  // file this user may not read is told once now, not once per model run. (Never waits: a pipe
  // put in its place since the look above is opened without waiting for a writer.)
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return file + " cannot be opened: " + strerror(errno);
  close(fd);
  return "";
}

}  // namespace

std::string startupRefusal(const GaulConfiguration& config) {
  if (!config.refusal().empty()) return config.refusal();
  const std::string program = modelProgramRefusal(config.modelRunPath);
  if (!program.empty()) return program;
  const std::pair<const char*, const std::string*> files[] = {
      {"vrc_evol", &config.candidateFile},
      {"etalon_file", &config.referenceFile},
      {"pt_file", &config.modelOutputFile},
  };
  for (const auto& file : files) {
    if (file.second->empty()) return std::string("option ") + file.first + " is required";
    if (tools::holdsNul(*file.second)) return std::string("option ") + file.first + ": " + kNulName;
  }
  const std::string reference = referenceFileRefusal(config.referenceFile);
  if (!reference.empty()) return reference;
  if (config.populationSize < 2) return "population size must be at least 2";
  if (!std::isfinite(config.crossoverRatio)) return "option pcross: value out of range";
  if (!std::isfinite(config.mutationRatio)) return "option pmut: value out of range";
  if (config.scheme != GA_SCHEME_DARWIN) {
    return "scheme " + schemeWord(config.scheme) +
           " needs an adaptation function; only DARWIN can run";
  }
  return "";
}

}  // namespace gafit
