#include "format_digits.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

namespace recio {
namespace {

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

// The integer conversion scales |x| by 10^k for k up to kMaxScale, which it promises, and one
// more, which a guess of the decimal exponent one too low needs. m * 5^32 still fits 128 bits;
// 5^27 is the largest power of five that fits 64.
constexpr int kMaxScale = 31;
constexpr int kMaxFive = 27;
constexpr int kMaxCount = 17;

struct Powers {
  uint64_t five[kMaxFive + 1];
  uint64_t ten[kMaxCount + 2];
};

constexpr Powers makePowers() {
  Powers p{};
  p.five[0] = 1;
  for (int i = 1; i <= kMaxFive; ++i) p.five[i] = p.five[i - 1] * 5;
  p.ten[0] = 1;
  for (int i = 1; i <= kMaxCount + 1; ++i) p.ten[i] = p.ten[i - 1] * 10;
  return p;
}

constexpr Powers kPowers = makePowers();

// m * 5^k for a 53-bit m and k from 0 to kMaxScale + 1.
unsigned __int128 timesPowerOfFive(uint64_t m, int k) {
  if (k <= kMaxFive) return static_cast<unsigned __int128>(m) * kPowers.five[k];
  return static_cast<unsigned __int128>(m) * kPowers.five[kMaxFive] * kPowers.five[k - kMaxFive];
}

// floor(n * log10(2)) for |n| up to 2620, or one off near a power of ten; the caller corrects it.
int floorLog10OfPowerOfTwo(int n) { return (n * 315653) >> 20; }

}  // namespace

void significantDigits(double x, int count, std::string* digits, int* exponent) {
  char buf[128];
  std::string big;
  char* begin = buf;
  char* end = buf + sizeof buf;
  std::to_chars_result r = std::to_chars(begin, end, std::fabs(x), std::chars_format::scientific, count - 1);
  if (r.ec != std::errc()) {
    // "d.ddd...e-ddd": the digits, the point, the letter, the sign and the exponent's digits.
    big.resize(static_cast<size_t>(count) + 16);
    begin = big.data();
    end = begin + big.size();
    r = std::to_chars(begin, end, std::fabs(x), std::chars_format::scientific, count - 1);
  }
  digits->clear();
  const char* e = begin;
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

// |x| is m * 2^q exactly, and |x| * 10^k = m * 5^k * 2^(q+k). For k from 0 to 32 the product
// m * 5^k fits 128 bits, so the digits are the integer part of that product shifted by q+k
// bits, and the bits shifted out decide the rounding exactly.
bool significantDigitsExact(double x, int count, uint64_t* digits, int* exponent) {
  if (count < 1 || count > kMaxCount) return false;
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  if (biased == 0 || biased == 0x7ff) return false;
  const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int q = biased - 1075;
  // The decimal exponent of |x| is that of 2^(q+52) or one more; a wrong guess shows in the
  // number of digits of the integer part and is corrected once.
  int e = floorLog10OfPowerOfTwo(q + 52);
  for (int guess = 0; guess < 3; ++guess) {
    const int k = count - 1 - e;
    if (k < 0 || k > kMaxScale + 1) return false;
    const unsigned __int128 product = timesPowerOfFive(m, k);
    const int shift = -(q + k);
    if (shift >= 128) return false;
    uint64_t whole;
    bool up = false;
    if (shift <= 0) {
      // |x| * 10^k is an integer below 10^18 here: nothing to round.
      whole = static_cast<uint64_t>(product << -shift);
    } else {
      whole = static_cast<uint64_t>(product >> shift);
      const unsigned __int128 rest = product - (static_cast<unsigned __int128>(whole) << shift);
      const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
      up = rest > half || (rest == half && (whole & 1) != 0);
    }
    if (whole >= kPowers.ten[count]) {
      ++e;
      continue;
    }
    if (whole < kPowers.ten[count - 1]) {
      --e;
      continue;
    }
    if (up) ++whole;
    if (whole == kPowers.ten[count]) {
      whole = kPowers.ten[count - 1];
      ++e;
    }
    *digits = whole;
    *exponent = e;
    return true;
  }
  return false;
}

}  // namespace recio
