/*
 * Reads option values as numbers. wholeInteger is strict: the whole word must be an optional sign
 * and decimal digits within the caller's inclusive range. leadingReal is lenient: it skips leading
 * blanks, reads the longest decimal real there and ignores the rest, returning 0 when none is
 * found. wholeFiniteReal needs the whole word to be a finite real. Both real readers share
 * realLength to decide which characters form a real, and pass only those to strtod.
 */
#include "option_numbers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace gafit {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t skipBlanks(const std::string& word) {
  size_t i = 0;
  while (i < word.size() && std::isspace(static_cast<unsigned char>(word[i]))) ++i;
  return i;
}

// Length of the decimal real that starts at `from`, 0 when none starts there.
size_t realLength(const std::string& word, size_t from) {
  size_t i = from;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  size_t digits = 0;
  while (i < word.size() && isDigit(word[i])) { ++i; ++digits; }
  if (i < word.size() && word[i] == '.') {
    ++i;
    while (i < word.size() && isDigit(word[i])) { ++i; ++digits; }
  }
  // A sign or a point with no digit is no number.
  if (digits == 0) return 0;
  // The exponent counts only when at least one digit follows the letter and its sign.
  if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
    size_t j = i + 1;
    if (j < word.size() && (word[j] == '+' || word[j] == '-')) ++j;
    if (j < word.size() && isDigit(word[j])) {
      while (j < word.size() && isDigit(word[j])) ++j;
      i = j;
    }
  }
  return i - from;
}

double convert(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

IntegerText wholeInteger(const std::string& word, int64_t lowest, int64_t highest,
                         int64_t* value) {
  size_t i = 0;
  const bool negative = i < word.size() && word[i] == '-';
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  // An empty word or a lone sign is not a whole integer.
  if (i == word.size()) return IntegerText::kNotWhole;
  // Accumulated as a negative number, whose range holds every value of int64_t.
  int64_t magnitude = 0;
  bool overflow = false;
  for (; i < word.size(); ++i) {
    if (!isDigit(word[i])) return IntegerText::kNotWhole;
    const int digit = word[i] - '0';
    // This test checks whether multiplying by 10 and subtracting the digit would pass INT64_MIN.
    // Scanning goes on after an overflow, so a later non-digit still reports kNotWhole rather than
    // kOutOfRange.
    if (magnitude < (INT64_MIN + digit) / 10) overflow = true;
    else magnitude = magnitude * 10 - digit;
  }
  // A positive value can be at most INT64_MAX, so "9223372036854775808" is out of range while the
  // same digits with "-" are whole.
  if (overflow || (!negative && magnitude == INT64_MIN)) return IntegerText::kOutOfRange;
  const int64_t number = negative ? magnitude : -magnitude;
  // The bounds are inclusive, and `*value` is written only on success.
  if (number < lowest || number > highest) return IntegerText::kOutOfRange;
  *value = number;
  return IntegerText::kWhole;
}

double leadingReal(const std::string& word) {
  size_t from = skipBlanks(word);
  size_t length = realLength(word, from);
  // No real at the start gives 0.0, so "none" becomes 0.
  if (length == 0) return 0.0;
  return convert(word.substr(from, length));
}

bool wholeFiniteReal(const std::string& word, double* value) {
  size_t length = realLength(word, 0);
  // The real must cover the whole word, with no blanks and no trailing text.
  if (length == 0 || length != word.size()) return false;
  double v = convert(word);
  // Only an exponent too large for a double, such as "1e999", can give an infinity here, and it is
  // refused.
  if (!std::isfinite(v)) return false;
  *value = v;
  return true;
}

}  // namespace gafit
