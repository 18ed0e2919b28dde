#include "candidate_file.h"

#include <fstream>

namespace gafit {

const char kCandidateTerminator[] = "0.0\t'<i(++++)>'\n";

const std::string& parameterName(const std::vector<std::string>& names, int index) {
  static const std::string kUnnamed;
  return index >= 0 && size_t(index) < names.size() ? names[size_t(index)] : kUnnamed;
}

void writeCandidate(std::ostream& out, const double* genes, int count,
                    const std::vector<std::string>& names) {
  for (int i = 0; i < count; ++i) out << genes[i] << '\t' << parameterName(names, i) << '\n';
  out << kCandidateTerminator;
}

bool writeCandidateFile(const std::string& path, const double* genes, int count,
                        const std::vector<std::string>& names) {
  std::ofstream out(path, std::ios::out | std::ios::trunc);
  if (!out) return false;
  writeCandidate(out, genes, count, names);
  out.close();  // Complete on disk before the model starts.
  return !out.fail();
}

}  // namespace gafit
