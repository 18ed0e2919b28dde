// Number rules of the option values: the leading number of a word, the rest ignored.
#ifndef GAFIT_OPTION_NUMBERS_H_
#define GAFIT_OPTION_NUMBERS_H_

#include <cstdint>
#include <string>

namespace gafit {

/// Leading integer of `word` (blanks, an optional sign, decimal digits; 0 when there are no
/// digits), saturated to the range of a 64-bit integer.
int64_t leadingInteger(const std::string& word);

/// Leading integer clamped to the range of `int` (for `iter` and `popsize`).
int leadingInt(const std::string& word);

/// Leading integer taken modulo 2^32, as an unsigned seed (so "-1" gives 4294967295).
uint32_t leadingSeed(const std::string& word);

/// Leading decimal real of `word` (blanks, sign, digits with an optional point, an optional
/// exponent); 0 when there is none. No "inf", "nan" or hexadecimal forms; a value too large for a
/// double comes back infinite.
double leadingReal(const std::string& word);

/// True when `word` is exactly one decimal real as `leadingReal` reads it, with nothing after it,
/// and its value is finite; the value goes to `value`.
bool wholeFiniteReal(const std::string& word, double* value);

}  // namespace gafit

#endif  // GAFIT_OPTION_NUMBERS_H_
