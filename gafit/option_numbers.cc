#include "option_numbers.h"

#include <cctype>
#include <climits>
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

int64_t leadingInteger(const std::string& word) {
  size_t i = skipBlanks(word);
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  int64_t value = 0;
  for (; i < word.size() && isDigit(word[i]); ++i) {
    int digit = word[i] - '0';
    if (value > (INT64_MAX - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

int leadingInt(const std::string& word) {
  int64_t value = leadingInteger(word);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

uint32_t leadingSeed(const std::string& word) {
  size_t i = skipBlanks(word);
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  uint32_t value = 0;  // Arithmetic modulo 2^32 all the way.
  for (; i < word.size() && isDigit(word[i]); ++i) value = value * 10u + uint32_t(word[i] - '0');
  return negative ? uint32_t(0u - value) : value;
}

double leadingReal(const std::string& word) {
  size_t from = skipBlanks(word);
  size_t length = realLength(word, from);
  if (length == 0) return 0.0;
  return convert(word.substr(from, length));
}

bool wholeFiniteReal(const std::string& word, double* value) {
  size_t length = realLength(word, 0);
  if (length == 0 || length != word.size()) return false;
  double v = convert(word);
  if (!std::isfinite(v)) return false;
  *value = v;
  return true;
}

}  // namespace gafit
