#include "parameter_file.h"

#include <cctype>

#include "option_numbers.h"

namespace gafit {
namespace {

// Reads the next white-space separated token into `token`, holding at most kLongestToken + 1
// characters of it. False at the end of the input.
bool readToken(std::istream& in, std::string& token) {
  token.clear();
  if (!(in >> std::ws) || in.peek() == std::char_traits<char>::eof()) return false;
  std::streambuf& source = *in.rdbuf();
  for (int c = source.sgetc(); c != std::char_traits<char>::eof() && !std::isspace(c);
       c = source.snextc()) {
    if (token.size() > kLongestToken) break;
    token.push_back(char(c));
  }
  return true;
}

}  // namespace

ParameterRecords readParameterRecords(std::istream& in, bool named) {
  ParameterRecords records;
  const size_t width = named ? 4 : 3;
  std::vector<std::string> fields(width);
  for (int number = 1;; ++number) {
    for (size_t f = 0; f < width; ++f) {
      if (!readToken(in, fields[f])) return records;  // An incomplete last record is dropped.
      if (fields[f].size() > kLongestToken) {
        records.badRecord = number;  // No name or number is that long: not a parameter file.
        return records;
      }
    }
    const size_t first = named ? 1 : 0;
    double values[3];
    for (size_t k = 0; k < 3; ++k) {
      if (!wholeFiniteReal(fields[first + k], &values[k])) {
        records.badRecord = number;
        return records;
      }
    }
    if (named) records.names.push_back(fields[0]);
    records.initialValues.push_back(values[0]);
    records.lowerBounds.push_back(values[1]);
    records.upperBounds.push_back(values[2]);
  }
}

}  // namespace gafit
