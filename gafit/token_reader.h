// White-space separated tokens of gafit's input files, read with a bound on their length so that
// a file of one endless word costs no memory.
#ifndef GAFIT_TOKEN_READER_H_
#define GAFIT_TOKEN_READER_H_

#include <cstddef>
#include <istream>
#include <string>

namespace gafit {

/// The longest name or number a parameter file, reference data file or model output may hold.
constexpr size_t kLongestToken = 4096;

/// Reads the next white-space separated token into `token`, holding at most kLongestToken + 1
/// characters of it: a longer token comes back longer than kLongestToken, cut there. False at
/// the end of the input.
bool readToken(std::istream& in, std::string& token);

}  // namespace gafit

#endif  // GAFIT_TOKEN_READER_H_
