#include "format_digits.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "format_number.h"

namespace recio {
namespace {

double fromBits(uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

std::string padded(uint64_t v, int count) {
  std::string s = std::to_string(v);
  return std::string(static_cast<size_t>(count) - std::min<size_t>(s.size(), static_cast<size_t>(count)), '0') + s;
}

// True when |x| lies where the integer conversion promises an answer.
bool inExactRange(double x, int count) {
  const double a = std::fabs(x);
  if (!std::isnormal(a)) return false;
  const int exponent = static_cast<int>(std::floor(std::log10(a)));
  return exponent >= count - 32 && exponent <= count - 1;
}

// Compares the integer conversion with the general one for `x`; returns whether it answered.
bool agrees(double x, int count) {
  uint64_t whole = 0;
  int exponent = 0;
  if (!significantDigitsExact(x, count, &whole, &exponent)) return false;
  std::string digits;
  int e = 0;
  significantDigits(x, count, &digits, &e);
  EXPECT_EQ(padded(whole, count), digits) << std::hexfloat << x << " count " << count;
  EXPECT_EQ(exponent, e) << std::hexfloat << x << " count " << count;
  return true;
}

TEST(SignificantDigitsExact, AgreesWithTheGeneralConversionOnRandomValues) {
  std::mt19937_64 rng(20261214);
  std::uniform_int_distribution<int> binaryExponent(-100, 60);
  std::uniform_int_distribution<int> counts(1, 17);
  int answered = 0;
  for (int i = 0; i < 1000000; ++i) {
    // Random mantissa bits, an exponent that mostly lands in the integer conversion's range.
    const uint64_t mantissa = rng() & ((uint64_t{1} << 52) - 1);
    const uint64_t biased = static_cast<uint64_t>(1023 + binaryExponent(rng));
    const uint64_t sign = (rng() & 1) << 63;
    const double x = fromBits(sign | biased << 52 | mantissa);
    const int count = i % 3 == 0 ? counts(rng) : 15;
    const bool answer = agrees(x, count);
    answered += answer;
    if (inExactRange(x, count) && !answer) {
      // The range test above goes through log10, which may be one off right at a power of ten.
      const double a = std::fabs(x);
      const double nearest = std::pow(10.0, std::round(std::log10(a)));
      ASSERT_LT(std::fabs(a - nearest), a * 1e-14) << std::hexfloat << x << " count " << count;
    }
  }
  EXPECT_GT(answered, 600000);
}

TEST(SignificantDigitsExact, AgreesOnEveryBitPattern) {
  // Uniform over all bit patterns: mostly values far outside the range, where it declines,
  // and subnormals, infinities and NaNs, which it declines too.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 300000; ++i) {
    const double x = fromBits(rng());
    if (!std::isfinite(x) || x == 0) {
      uint64_t whole;
      int e;
      EXPECT_FALSE(significantDigitsExact(x, 15, &whole, &e));
      continue;
    }
    agrees(x, 15);
  }
  for (double x : {0.0, -0.0, std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
                   DBL_MIN * 0.5, DBL_MAX, -DBL_MAX, DBL_MIN, std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    uint64_t whole;
    int e;
    EXPECT_FALSE(significantDigitsExact(x, 15, &whole, &e)) << x;
  }
}

// Values exactly halfway between two roundings go to the even last digit, as the general
// conversion does; their neighbours go to the nearer side. A tie at `count` digits and scale
// 10^k is an odd multiple of 2^-(k+1) whose product with 10^k has `count` digits before the
// half.
TEST(SignificantDigitsExact, TiesGoToEvenAndTheirNeighboursToTheNearerSide) {
  std::mt19937_64 rng(99);
  int ties = 0;
  for (int count = 1; count <= 17; ++count) {
    for (int k = 0; k <= 31; ++k) {
      long double five = std::pow(5.0L, k);
      const long double low = 2 * std::pow(10.0L, count - 1) / five;
      const long double high = std::min<long double>(2 * std::pow(10.0L, count) / five, 9007199254740992.0L);
      if (high <= low + 2) continue;
      std::uniform_int_distribution<uint64_t> odd(static_cast<uint64_t>(std::ceil(low)),
                                                  static_cast<uint64_t>(high) - 1);
      for (int i = 0; i < 200; ++i) {
        const uint64_t o = odd(rng) | 1;
        const double tie = std::ldexp(static_cast<double>(o), -(k + 1));
        for (double x : {tie, -tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)}) {
          ties += agrees(x, count);
        }
      }
    }
  }
  EXPECT_GT(ties, 10000);
  // Written out: 123456789012345.5 and 123456789012344.5 at 15 digits, 0.25 and 0.75 at one.
  uint64_t whole;
  int e;
  ASSERT_TRUE(significantDigitsExact(123456789012345.5, 15, &whole, &e));
  EXPECT_EQ(whole, 123456789012346u);
  ASSERT_TRUE(significantDigitsExact(123456789012344.5, 15, &whole, &e));
  EXPECT_EQ(whole, 123456789012344u);
  ASSERT_TRUE(significantDigitsExact(0.25, 1, &whole, &e));
  EXPECT_EQ(whole, 2u);
  EXPECT_EQ(e, -1);
  ASSERT_TRUE(significantDigitsExact(0.75, 1, &whole, &e));
  EXPECT_EQ(whole, 8u);
}

// Around each power of ten (where the exponent guess and the carry into a new digit change)
// every nearby double agrees, including those that round up to the power itself.
TEST(SignificantDigitsExact, AgreesAroundPowersOfTen) {
  for (int count : {1, 2, 14, 15, 16, 17}) {
    for (int p = -30; p <= 20; ++p) {
      const double power = std::pow(10.0, p);
      double below = power, above = power;
      for (int step = 0; step < 64; ++step) {
        agrees(below, count);
        agrees(above, count);
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, 1e300);
      }
      // The largest value that still rounds down, and the carry just past it.
      agrees(power * (1 - 0.5 * std::pow(10.0, -count)), count);
      agrees(power * (1 - 0.49 * std::pow(10.0, -count)), count);
      agrees(power * (1 - 0.51 * std::pow(10.0, -count)), count);
    }
  }
  uint64_t whole;
  int e;
  ASSERT_TRUE(significantDigitsExact(9.9999999999999999, 15, &whole, &e));
  EXPECT_EQ(whole, 100000000000000u);
  EXPECT_EQ(e, 1);
  ASSERT_TRUE(significantDigitsExact(0.9999999999999999, 15, &whole, &e));
  EXPECT_EQ(whole, 100000000000000u);
  EXPECT_EQ(e, 0);
}

TEST(SignificantDigitsExact, DeclinesOutsideItsRange) {
  uint64_t whole;
  int e;
  EXPECT_FALSE(significantDigitsExact(1e15, 15, &whole, &e));
  EXPECT_TRUE(significantDigitsExact(999999999999999.0, 15, &whole, &e));
  EXPECT_TRUE(significantDigitsExact(1e-17, 15, &whole, &e));
  EXPECT_TRUE(significantDigitsExact(1.000000000000001e-17, 15, &whole, &e));
  EXPECT_FALSE(significantDigitsExact(1e-19, 15, &whole, &e));
  EXPECT_FALSE(significantDigitsExact(-1e-19, 15, &whole, &e));
  EXPECT_FALSE(significantDigitsExact(1e16, 15, &whole, &e));
  EXPECT_FALSE(significantDigitsExact(1.0, 0, &whole, &e));
  EXPECT_FALSE(significantDigitsExact(1.0, 18, &whole, &e));
}

// The E field as it was written before the integer conversion: the general digits, then sign,
// "0.", digits and the exponent with or without its letter.
std::string plainEw(double x, int w, int d) {
  std::string digits;
  int exponent = 0;
  if (x == 0) {
    digits.assign(static_cast<size_t>(d > 0 ? d : 0), '0');
  } else {
    int e;
    significantDigits(x, d > 0 ? d : 1, &digits, &e);
    if (d <= 0) digits.clear();
    exponent = e + 1;
  }
  const bool negative = std::signbit(x);
  const bool letter = exponent >= -99 && exponent <= 99;
  std::string body = std::string(negative ? "-" : "") + "0." + digits + (letter ? "E" : "") + (exponent < 0 ? "-" : "+");
  std::string a = std::to_string(exponent < 0 ? -exponent : exponent);
  body += std::string(letter ? 2 - std::min<size_t>(a.size(), 2) : 3 - std::min<size_t>(a.size(), 3), '0') + a;
  if (static_cast<int>(body.size()) > w) body.erase(negative ? 1 : 0, 1);
  if (static_cast<int>(body.size()) > w) return std::string(static_cast<size_t>(std::max(w, 1)), '*');
  return std::string(static_cast<size_t>(w) - body.size(), ' ') + body;
}

// A value exactly halfway between two 15-digit roundings at a random scale (an odd multiple of
// 2^-(k+1) whose product with 10^k has 15 digits before the half), or one of its neighbours.
double tieAtFifteenDigits(std::mt19937_64& rng) {
  for (;;) {
    const int k = static_cast<int>(rng() % 32);
    const long double five = std::pow(5.0L, k);
    const long double low = 2e14L / five;
    const long double high = std::min<long double>(2e15L / five, 9007199254740992.0L);
    if (high <= low + 2) continue;
    const uint64_t o = (static_cast<uint64_t>(std::ceil(low)) + rng() % static_cast<uint64_t>(high - low - 1)) | 1;
    const double tie = std::ldexp(static_cast<double>(o), -(k + 1));
    switch (rng() % 3) {
      case 0:
        return tie;
      case 1:
        return std::nextafter(tie, 0.0);
      default:
        return std::nextafter(tie, 1e300);
    }
  }
}

TEST(Ew, FieldsEqualThePlainFormOnRandomValues) {
  std::mt19937_64 rng(314159);
  std::uniform_int_distribution<int> binaryExponent(-1100, 1100);
  struct Field { int w, d; };
  const Field fields[] = {{22, 15}, {22, 15}, {22, 15}, {24, 17}, {12, 4}, {8, 1}, {10, 3}, {30, 20}, {5, 2}, {3, 0}};
  const uint64_t mantissa = (uint64_t{1} << 52) - 1;
  for (int i = 0; i < 1400000; ++i) {
    double x;
    switch (i % 7) {
      case 0:
        x = fromBits(rng());
        break;
      case 1: {
        // Any binary exponent.
        const int b = std::max(1, std::min(2046, 1023 + binaryExponent(rng)));
        x = fromBits((rng() & mantissa) | static_cast<uint64_t>(b) << 52);
        break;
      }
      case 2:
        // Subnormals.
        x = fromBits(rng() & mantissa);
        break;
      case 3:
        // The top binade, up to the largest double.
        x = fromBits((rng() & mantissa) | uint64_t{2046} << 52);
        break;
      case 4:
        x = tieAtFifteenDigits(rng);
        break;
      default:
        // Values of the size model constants have.
        x = std::ldexp(static_cast<double>(rng() >> 11), -53) * std::pow(10.0, static_cast<int>(rng() % 40) - 20);
    }
    if (rng() & 1) x = -x;
    if (!std::isfinite(x)) continue;
    const Field f = i % 2 == 0 ? Field{22, 15} : fields[rng() % (sizeof fields / sizeof fields[0])];
    std::string fast;
    appendEw(fast, x, f.w, f.d);
    ASSERT_EQ(fast, plainEw(x, f.w, f.d)) << std::hexfloat << x << " E" << f.w << "." << f.d;
  }
  for (double x : {0.0, -0.0, DBL_MAX, -DBL_MAX, std::nextafter(DBL_MAX, 0.0), DBL_MIN,
                   std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
                   123456789012345.5, 123456789012344.5, 0.25, 1e-17, 9.99999999999999e-18}) {
    for (const Field& f : fields) {
      std::string fast;
      appendEw(fast, x, f.w, f.d);
      EXPECT_EQ(fast, plainEw(x, f.w, f.d)) << std::hexfloat << x << " E" << f.w << "." << f.d;
    }
  }
}

}  // namespace
}  // namespace recio
