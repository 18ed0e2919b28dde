#include "format_number.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace recio {
namespace {

void appendRight(std::string& out, std::string_view s, size_t width) {
  if (s.size() < width) out.append(width - s.size(), ' ');
  out.append(s.data(), s.size());
}

bool appendStars(std::string& out, int w) {
  out.append(static_cast<size_t>(w > 0 ? w : 1), '*');
  return false;
}

// Infinity and NaN have no number form; they are written as words when the field has room.
bool appendNonFinite(std::string& out, double x, int w) {
  std::string_view word = std::isnan(x) ? "NaN" : (x < 0 ? "-Infinity" : "Infinity");
  if (static_cast<int>(word.size()) > w) return appendStars(out, w);
  appendRight(out, word, static_cast<size_t>(w));
  return true;
}

// |x| printed with `precision` digits after the point, in scientific or fixed notation,
// correctly rounded.
std::string printed(std::chars_format format, int precision, double x) {
  char buf[512];
  std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), format, precision);
  if (r.ec == std::errc()) return std::string(buf, r.ptr);
  std::vector<char> big(static_cast<size_t>(precision) + 400);
  r = std::to_chars(big.data(), big.data() + big.size(), std::fabs(x), format, precision);
  return std::string(big.data(), r.ptr);
}

// True when the decimal number d.ddd x 10^`exponent` of `digits` is beyond the largest double.
bool pastLargestDouble(const std::string& digits, int exponent) {
  std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
  double v = 0;
  std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), v);
  return r.ec == std::errc::result_out_of_range || std::isinf(v);
}

// A value within half a unit of its last digit below the largest double rounds up to a number
// no reader can take back. Such a value keeps its digits cut instead of rounded: the largest
// number of that many digits that is still a double.
void stayWithinLargestDouble(std::string& digits, int exponent) {
  if (exponent < DBL_MAX_10_EXP || digits.empty() || !pastLargestDouble(digits, exponent)) return;
  size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '0') digits[--i] = '9';
  if (i > 0) --digits[i - 1];
}

// The significant digits of |x| rounded to `count` digits, and the decimal exponent of the first.
void significantDigits(double x, int count, std::string* digits, int* exponent) {
  char buf[128];
  char* end = buf + sizeof buf;
  std::to_chars_result r = std::to_chars(buf, end, std::fabs(x), std::chars_format::scientific, count - 1);
  std::string big;
  const char* p = buf;
  if (r.ec != std::errc()) {
    big = printed(std::chars_format::scientific, count - 1, x);
    p = big.data();
    r.ptr = big.data() + big.size();
  }
  digits->clear();
  const char* e = p;
  for (; e < r.ptr && *e != 'e'; ++e) {
    if (*e != '.') *digits += *e;
  }
  // The exponent: 'e', a sign and digits, up to the end of the converted text (not terminated).
  int value = 0;
  bool negative = false;
  for (const char* q = e + 1; q < r.ptr; ++q) {
    if (*q == '-') negative = true;
    else if (*q >= '0' && *q <= '9') value = value * 10 + (*q - '0');
  }
  *exponent = negative ? -value : value;
  stayWithinLargestDouble(*digits, *exponent);
}

void appendExponentDigits(std::string& s, int e, int width) {
  int a = e < 0 ? -e : e;
  char buf[8];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + a % 10);
    a /= 10;
  } while (a > 0 && n < 8);
  for (int i = n; i < width; ++i) s += '0';
  while (n > 0) s += buf[--n];
}

}  // namespace

void appendFreeReal(std::string& out, double x) {
  if (!std::isfinite(x)) {
    appendNonFinite(out, x, 24);
    return;
  }
  std::string s = std::signbit(x) ? "-" : "";
  std::string digits;
  int e = 0;
  if (x == 0) {
    digits.assign(15, '0');
  } else {
    significantDigits(x, 15, &digits, &e);
  }
  if (x == 0 || e < -1 || e >= 15) {
    s += digits[0];
    s += '.';
    s.append(digits, 1, 14);
    s += "0E";
    s += e < 0 ? '-' : '+';
    appendExponentDigits(s, e, 3);
    appendRight(out, s, 24);
    return;
  }
  if (e == -1) {
    s += "0.";
    s += digits;
  } else {
    s.append(digits, 0, static_cast<size_t>(e) + 1);
    s += '.';
    s.append(digits, static_cast<size_t>(e) + 1, std::string::npos);
  }
  appendRight(out, s, 19);
  out.append(5, ' ');
}

void appendFreeInt(std::string& out, int64_t v) { appendRight(out, std::to_string(v), 12); }

bool appendIw(std::string& out, int64_t v, int w) {
  std::string s = std::to_string(v);
  if (w <= 0) w = static_cast<int>(s.size());
  if (static_cast<int>(s.size()) > w) return appendStars(out, w);
  appendRight(out, s, static_cast<size_t>(w));
  return true;
}

bool appendFw(std::string& out, double x, int w, int d) {
  if (!std::isfinite(x)) return appendNonFinite(out, x, w);
  std::string body = printed(std::chars_format::fixed, d, x);
  // A value that rounds to zero carries no minus sign.
  bool negative = x < 0 && body.find_first_of("123456789") != std::string::npos;
  std::string s = negative ? "-" + body : body;
  if (static_cast<int>(s.size()) > w && body.size() > 1 && body[0] == '0' && body[1] == '.') {
    s = (negative ? "-" : "") + body.substr(1);
  }
  if (static_cast<int>(s.size()) > w) return appendStars(out, w);
  appendRight(out, s, static_cast<size_t>(w));
  return true;
}

bool appendEw(std::string& out, double x, int w, int d) {
  if (!std::isfinite(x)) return appendNonFinite(out, x, w);
  std::string digits;
  int exponent = 0;  // of the form 0.ddd x 10^exponent
  if (x == 0) {
    digits.assign(static_cast<size_t>(d > 0 ? d : 0), '0');
  } else {
    int e;
    significantDigits(x, d > 0 ? d : 1, &digits, &e);
    if (d <= 0) digits.clear();
    exponent = e + 1;
  }
  // sign, "0.", digits, exponent: the leading "0" goes first when the field is too narrow.
  bool negative = std::signbit(x);
  bool letter = exponent >= -99 && exponent <= 99;
  size_t length = (negative ? 1 : 0) + 2 + digits.size() + 4;  // "E+dd" or "+ddd"
  bool zero = true;
  if (static_cast<int>(length) > w) {
    zero = false;
    --length;
  }
  if (static_cast<int>(length) > w) return appendStars(out, w);
  out.append(static_cast<size_t>(w) - length, ' ');
  if (negative) out += '-';
  if (zero) out += '0';
  out += '.';
  out += digits;
  if (letter) out += 'E';
  out += exponent < 0 ? '-' : '+';
  appendExponentDigits(out, exponent, letter ? 2 : 3);
  return true;
}

NumberStatus parseNumber(std::string_view t, int impliedDecimals, double* value, bool* isInteger) {
  size_t i = 0, n = t.size();
  bool negative = false;
  if (i < n && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  // The mantissa digits without the point, then "e" and the decimal exponent, for from_chars.
  std::string text;
  text.reserve(n + 16);
  long fractionDigits = 0;
  bool point = false;
  size_t digits = 0;
  for (; i < n; ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      text += c;
      ++digits;
      if (point) ++fractionDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return NumberStatus::kMalformed;
  bool hasExponent = false;
  long exponent = 0;
  if (i < n) {
    char c = t[i];
    bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
    if (!letter && c != '+' && c != '-') return NumberStatus::kMalformed;
    if (letter) ++i;
    bool expNegative = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) expNegative = t[i++] == '-';
    size_t firstDigit = i;
    for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i) {
      if (exponent < 100000) exponent = exponent * 10 + (t[i] - '0');
    }
    if (i == firstDigit || i != n) return NumberStatus::kMalformed;
    if (expNegative) exponent = -exponent;
    hasExponent = true;
  }
  if (!point) fractionDigits = impliedDecimals;
  text += 'e';
  text += std::to_string(exponent - fractionDigits);
  double v = 0;
  std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Too small is zero; too large (a magnitude of at least 1) is out of every real item's range.
    size_t firstNonZero = text.find_first_not_of('0');
    long significant = static_cast<long>(digits - firstNonZero);
    if (significant + exponent - fractionDigits > 0) return NumberStatus::kOutOfRange;
    v = 0;
  } else if (r.ec != std::errc() || std::isinf(v)) {
    return NumberStatus::kOutOfRange;
  }
  *value = negative ? -v : v;
  if (isInteger != nullptr) *isInteger = !point && !hasExponent;
  return NumberStatus::kOk;
}

NumberStatus parseInteger(std::string_view t, int64_t* value) {
  size_t i = 0, n = t.size();
  bool negative = false;
  if (i < n && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i == n) return NumberStatus::kMalformed;
  uint64_t v = 0;
  bool overflow = false;
  for (; i < n; ++i) {
    if (t[i] < '0' || t[i] > '9') return NumberStatus::kMalformed;
    if (v > (uint64_t{1} << 62)) overflow = true;
    else v = v * 10 + static_cast<uint64_t>(t[i] - '0');
  }
  if (overflow) return NumberStatus::kOutOfRange;
  *value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return NumberStatus::kOk;
}

}  // namespace recio
