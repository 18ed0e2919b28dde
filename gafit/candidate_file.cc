#include "candidate_file.h"

#include <sstream>

#include "whole_file.h"

namespace gafit {
namespace {

// The name of parameter `index`, or "" for a parameter without one.
const std::string& parameterName(const std::vector<std::string>& names, int index) {
  static const std::string kUnnamed;
  return index >= 0 && size_t(index) < names.size() ? names[size_t(index)] : kUnnamed;
}

}  // namespace

const char kCandidateTerminator[] = "0.0\t'<i(++++)>'\n";

void writeParameterLines(std::ostream& out, const double* values, int count,
                         const std::vector<std::string>& names) {
  for (int i = 0; i < count; ++i) out << values[i] << '\t' << parameterName(names, i) << '\n';
}

void writeCandidate(std::ostream& out, const double* genes, int count,
                    const std::vector<std::string>& names) {
  writeParameterLines(out, genes, count, names);
  out << kCandidateTerminator;
}

int writeCandidateFile(const std::string& path, const double* genes, int count,
                       const std::vector<std::string>& names) {
  std::ostringstream text;
  writeCandidate(text, genes, count, names);
  // Closed before the model starts, so that the candidate is complete when the model reads it.
  return writeWholeFile(path, text.str());
}

}  // namespace gafit
