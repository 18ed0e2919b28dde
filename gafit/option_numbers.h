// Number rules of the option values: whole integers, and the leading real of a word.
#ifndef GAFIT_OPTION_NUMBERS_H_
#define GAFIT_OPTION_NUMBERS_H_

#include <cstdint>
#include <string>

namespace gafit {

/// How the text of an integer option reads.
enum class IntegerText {
  kWhole,       ///< an optional sign and decimal digits, nothing else, within the range asked
  kNotWhole,    ///< anything else: blanks, a point, an exponent, letters, no digits
  kOutOfRange,  ///< a whole integer outside the range asked
};

/// Reads `word` as one whole integer in [lowest, highest]: an optional sign, then decimal digits,
/// nothing else. The value goes to `value` only when the answer is kWhole.
IntegerText wholeInteger(const std::string& word, int64_t lowest, int64_t highest,
                         int64_t* value);

/// Leading decimal real of `word` (blanks, sign, digits with an optional point, an optional
/// exponent); 0 when there is none. No "inf", "nan" or hexadecimal forms; a value too large for a
/// double comes back infinite.
double leadingReal(const std::string& word);

/// True when `word` is exactly one decimal real as `leadingReal` reads it, with nothing after it,
/// and its value is finite; the value goes to `value`.
bool wholeFiniteReal(const std::string& word, double* value);

}  // namespace gafit

#endif  // GAFIT_OPTION_NUMBERS_H_
