#include "format_number.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "format_digits.h"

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

// Infinity and NaN have no number form; they are written as these words.
std::string_view nonFiniteWord(double x) { return std::isnan(x) ? "NaN" : (x < 0 ? "-Infinity" : "Infinity"); }

// The word of a value without number form, when the field has room.
bool appendNonFinite(std::string& out, double x, int w) {
  const std::string_view word = nonFiniteWord(x);
  if (static_cast<int>(word.size()) > w) return appendStars(out, w);
  appendRight(out, word, static_cast<size_t>(w));
  return true;
}

// |x| printed with `precision` digits after the point in fixed notation, correctly rounded.
std::string printedFixed(int precision, double x) {
  char buf[512];
  std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed, precision);
  if (r.ec == std::errc()) return std::string(buf, r.ptr);
  std::vector<char> big(static_cast<size_t>(precision) + 400);
  r = std::to_chars(big.data(), big.data() + big.size(), std::fabs(x), std::chars_format::fixed, precision);
  return std::string(big.data(), r.ptr);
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
  std::string body = printedFixed(d, x);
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

namespace {

// Writes the frame of an E field into field[0 .. w-1]: the blanks that right-justify it, the
// sign, "0." and the exponent ("E+dd", or "+ddd" without the letter beyond two digits), and
// returns where its `count` digits go. The leading "0" goes first when the field is too
// narrow; when even then it does not fit, the field is asterisks and the answer is null.
char* writeEwFrame(char* field, bool negative, size_t count, int exponent, int w) {
  const bool letter = exponent >= -99 && exponent <= 99;
  const size_t width = static_cast<size_t>(w);
  size_t length = (negative ? 1 : 0) + 2 + count + 4;
  const bool zero = length <= width;
  if (!zero) --length;
  if (length > width) {
    std::memset(field, '*', width);
    return nullptr;
  }
  std::memset(field, ' ', width - length);
  char* p = field + (width - length);
  if (negative) *p++ = '-';
  if (zero) *p++ = '0';
  *p++ = '.';
  char* digits = p;
  p += count;
  if (letter) *p++ = 'E';
  *p++ = exponent < 0 ? '-' : '+';
  // A double's decimal exponent has at most three digits.
  const int a = exponent < 0 ? -exponent : exponent;
  if (!letter) *p++ = static_cast<char>('0' + a / 100);
  *p++ = static_cast<char>('0' + a / 10 % 10);
  *p = static_cast<char>('0' + a % 10);
  return digits;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the `count` (up to 8) decimal digits of `value`, leading zeros included, two at a time.
void writeShortDigits(uint32_t value, size_t count, char* to) {
  while (count >= 2) {
    count -= 2;
    std::memcpy(to + count, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (count == 1) to[0] = static_cast<char>('0' + value % 10);
}

// Writes the `count` decimal digits of `value` (leading zeros included) to `to`: eight at a
// time in 32-bit arithmetic from the right, then the rest.
void writeDigits(uint64_t value, size_t count, char* to) {
  constexpr uint32_t kEightDigits = 100000000;
  while (count > 8) {
    count -= 8;
    writeShortDigits(static_cast<uint32_t>(value % kEightDigits), 8, to + count);
    value /= kEightDigits;
  }
  writeShortDigits(static_cast<uint32_t>(value), count, to);
}

// Writes a word for infinity or NaN right-justified in field[0 .. w-1], or asterisks.
bool writeNonFinite(char* field, double x, int w) {
  const std::string_view word = nonFiniteWord(x);
  const size_t width = static_cast<size_t>(w);
  if (word.size() > width) {
    std::memset(field, '*', width);
    return false;
  }
  std::memset(field, ' ', width - word.size());
  std::memcpy(field + (width - word.size()), word.data(), word.size());
  return true;
}

}  // namespace

bool writeEw(char* field, double x, int w, int d) {
  if (!std::isfinite(x)) return writeNonFinite(field, x, w);
  const bool negative = std::signbit(x);
  uint64_t whole;
  int e;
  if (significantDigitsExact(x, d, &whole, &e)) {
    char* digits = writeEwFrame(field, negative, static_cast<size_t>(d), e + 1, w);
    if (digits != nullptr) writeDigits(whole, static_cast<size_t>(d), digits);
    return digits != nullptr;
  }
  std::string digits;
  int exponent = 0;  // of the form 0.ddd x 10^exponent
  if (x == 0) {
    digits.assign(static_cast<size_t>(d > 0 ? d : 0), '0');
  } else {
    significantDigits(x, d > 0 ? d : 1, &digits, &e);
    if (d <= 0) digits.clear();
    exponent = e + 1;
  }
  char* to = writeEwFrame(field, negative, digits.size(), exponent, w);
  if (to != nullptr) digits.copy(to, digits.size());
  return to != nullptr;
}

bool appendEw(std::string& out, double x, int w, int d) {
  // No number or word fits a field of no columns; it is written as one asterisk.
  if (w < 1) return appendStars(out, w);
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(w));
  return writeEw(&out[at], x, w, d);
}

NumberStatus parseNumber(std::string_view t, int impliedDecimals, double* value, bool* isInteger) {
  size_t i = 0, n = t.size();
  bool negative = false;
  if (i < n && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  // The mantissa digits without the point, then "e" and the decimal exponent, for from_chars:
  // in a buffer on the stack for the numbers of a file, on the heap only for a longer token.
  // The digits are at most n, then "e" and a long: a sign and at most 19 digits.
  constexpr size_t kExponentRoom = 24;
  char shortText[96];
  std::string longText;
  char* text = shortText;
  if (n + kExponentRoom > sizeof shortText) {
    longText.resize(n + kExponentRoom);
    text = longText.data();
  }
  size_t length = 0;
  long fractionDigits = 0;
  bool point = false;
  size_t digits = 0;
  for (; i < n; ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      text[length++] = c;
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
  text[length++] = 'e';
  const std::to_chars_result written = std::to_chars(text + length, text + n + kExponentRoom, exponent - fractionDigits);
  length = static_cast<size_t>(written.ptr - text);
  double v = 0;
  std::from_chars_result r = std::from_chars(text, text + length, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Too small is zero; too large (a magnitude of at least 1) is out of every real item's range.
    size_t firstNonZero = std::string_view(text, length).find_first_not_of('0');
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
  // The magnitude is built only while it stays within the largest the sign allows; a digit
  // that would take it past is out of range, however many digits follow, so nothing wraps.
  const uint64_t largest = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t v = 0;
  bool overflow = false;
  for (; i < n; ++i) {
    if (t[i] < '0' || t[i] > '9') return NumberStatus::kMalformed;
    const uint64_t digit = static_cast<uint64_t>(t[i] - '0');
    if (overflow || v > (largest - digit) / 10) overflow = true;
    else v = v * 10 + digit;
  }
  if (overflow) return NumberStatus::kOutOfRange;
  // -2^63 has no positive counterpart: its magnitude less one is negated and one taken off.
  if (!negative) *value = static_cast<int64_t>(v);
  else *value = v == 0 ? 0 : -static_cast<int64_t>(v - 1) - 1;
  return NumberStatus::kOk;
}

}  // namespace recio
