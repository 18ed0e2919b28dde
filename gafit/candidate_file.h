// The candidate file: one "value TAB name" line per parameter, then the terminator line.
#ifndef GAFIT_CANDIDATE_FILE_H_
#define GAFIT_CANDIDATE_FILE_H_

#include <ostream>
#include <string>
#include <vector>

namespace gafit {

/// The line that closes a candidate file.
extern const char kCandidateTerminator[];

/// Writes one "value TAB name" line per value (values in the stream's default six-digit form; a
/// parameter without a name gets an empty one).
void writeParameterLines(std::ostream& out, const double* values, int count,
                         const std::vector<std::string>& names);

/// Writes the parameter lines of the genes, then the terminator line.
void writeCandidate(std::ostream& out, const double* genes, int count,
                    const std::vector<std::string>& names);

/// Rewrites the file `path` with the candidate: 0 when it was written completely, otherwise the
/// error number that stopped the write.
int writeCandidateFile(const std::string& path, const double* genes, int count,
                       const std::vector<std::string>& names);

}  // namespace gafit

#endif  // GAFIT_CANDIDATE_FILE_H_
