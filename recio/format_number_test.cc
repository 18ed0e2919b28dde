/*
 * Checks the number formatting and parsing routines by comparing their output text and parse
 * results exactly. The writing tests call appendFreeReal, appendFreeInt, appendEw, appendFw and
 * appendIw on an empty string, then compare the text and, where returned, the fits flag. The
 * parsing tests give parseNumber and parseInteger accepted, refused and out-of-range texts and
 * check the status, the value and the integer flag. One test joins the two halves: it writes
 * values near the largest double in several forms and parses each one back.
 */
#include "format_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <limits>

namespace recio {
namespace {

// Starts from an empty string so the result is exactly the one 24-column field that appendFreeReal
// appends.
std::string freeReal(double x) {
  std::string s;
  appendFreeReal(s, x);
  return s;
}

TEST(FreeReal, TwentyFourColumnForms) {
  struct Case { double x; const char* want; };
  const Case cases[] = {
      {0.0, "  0.000000000000000E+000"},
      {1.0, "   1.00000000000000     "},
      {12345.678, "   12345.6780000000     "},
      {0.5, "  0.500000000000000     "},
      {1e-20, "  1.000000000000000E-020"},
      {-3.5e100, " -3.500000000000000E+100"},
      {7.0, "   7.00000000000000     "},
      {-2.25, "  -2.25000000000000     "},
      // The fixed/exponent boundary is decided on the value rounded to 15 digits.
      {0.1, "  0.100000000000000     "},
      {0.09999999999999999, "  0.100000000000000     "},
      {0.0999999999999, "  9.999999999990000E-002"},
      {999999999999999.9, "  1.000000000000000E+015"},
      {999999999999999.0, "   999999999999999.     "},
      {123456789012345.0, "   123456789012345.     "},
      {1e15, "  1.000000000000000E+015"},
      // Rounding that carries into a new digit changes the number of decimals.
      {99999.99999999999, "   100000.000000000     "},
      {9.999999999999999, "   10.0000000000000     "},
      {-0.5, " -0.500000000000000     "},
      {-0.0, " -0.000000000000000E+000"},
      {1.5e-300, "  1.500000000000000E-300"},
      // The largest double rounds up past itself at 15 digits: its digits are cut instead.
      {std::numeric_limits<double>::max(), "  1.797693134862310E+308"},
      {-std::numeric_limits<double>::max(), " -1.797693134862310E+308"},
      {1.7976931348623e308, "  1.797693134862300E+308"},
  };
  // All cases share one assertion, so the input value is streamed into the failure message to show
  // which one failed.
  for (const Case& c : cases) {
    EXPECT_EQ(freeReal(c.x), c.want) << c.x;
  }
}

// Infinity and NaN are right-justified words in the same 24 columns, with a minus sign only for
// negative infinity.
TEST(FreeReal, NonFiniteValuesAreWordsInTheField) {
  EXPECT_EQ(freeReal(std::numeric_limits<double>::infinity()), "                Infinity");
  EXPECT_EQ(freeReal(-std::numeric_limits<double>::infinity()), "               -Infinity");
  EXPECT_EQ(freeReal(std::nan("")), "                     NaN");
}

// Integers take a 12-column right-justified field, so -2147483648 still keeps one leading blank.
TEST(FreeInt, TwelveColumnsRightJustified) {
  struct Case { int64_t v; const char* want; };
  const Case cases[] = {{5, "           5"}, {-17, "         -17"}, {2147483647, "  2147483647"},
                        {-2147483648LL, " -2147483648"}, {0, "           0"}};
  for (const Case& c : cases) {
    std::string s;
    appendFreeInt(s, c.v);
    EXPECT_EQ(s, c.want);
  }
}

TEST(Ew, ValueLineNumberField) {
  struct Case { double x; int w, d; const char* want; bool fits; };
  const Case cases[] = {
      {12345.678, 22, 15, " 0.123456780000000E+05", true},
      {1.0, 22, 15, " 0.100000000000000E+01", true},
      {0.0, 22, 15, " 0.000000000000000E+00", true},
      {1e-20, 22, 15, " 0.100000000000000E-19", true},
      {-3.5e100, 22, 15, "-0.350000000000000+101", true},
      {3.5e-101, 22, 15, " 0.350000000000000-100", true},
      {1e99, 22, 15, " 0.100000000000000+100", true},
      {1e98, 22, 15, " 0.100000000000000E+99", true},
      {-1.0, 22, 15, "-0.100000000000000E+01", true},
      {-0.0, 22, 15, "-0.000000000000000E+00", true},
      // Rounding to d digits can carry into the exponent.
      {0.9999999999999999, 22, 15, " 0.100000000000000E+01", true},
      {9.99999999999999999e-3, 22, 15, " 0.100000000000000E-01", true},
      {0.126, 10, 2, "  0.13E+00", true},
      // The leading zero goes only when the field has no room for it.
      {-1.0, 9, 3, "-.100E+01", true},
      {-1.0, 8, 3, "********", false},
      {1.0, 8, 3, ".100E+01", true},
  };
  for (const Case& c : cases) {
    std::string s;
    // Both the return value and the text are checked, because a field that does not fit still
    // appends its asterisks.
    EXPECT_EQ(appendEw(s, c.x, c.w, c.d), c.fits) << c.x;
    EXPECT_EQ(s, c.want) << c.x;
  }
}

// Every number written near the largest double, in the free-format form and in E fields of
// several widths, reads back as a number (a rounded-up form would be out of every real's range).
TEST(NumberForms, ValuesNearTheLargestDoubleReadBack) {
  const double top = std::numeric_limits<double>::max();
  // The values are the largest double, its lower neighbour, values a few parts in 1e15 below it,
  // and values just under 1e308 whose 15-digit rounding carries into a new leading digit.
  const double values[] = {top, std::nextafter(top, 0.0), top * (1 - 2e-15), top * (1 - 5e-15), 1.7976931348623e308, 1.8e307, 9.99999999999999999e307};
  struct Field { int w, d; };
  // The decimal counts run from 1 to 20, so the rounding position moves across the whole mantissa
  // and past it.
  const Field fields[] = {{22, 15}, {24, 17}, {12, 4}, {8, 1}, {30, 20}};
  for (double v : values) {
    for (double x : {v, -v}) {
      std::string s;
      appendFreeReal(s, x);
      double back = 0;
      // The free form has blanks on both sides, so the token runs from the first non-blank up to
      // the next blank, or to the end if there is none.
      const std::string_view text = std::string_view(s).substr(s.find_first_not_of(' '));
      ASSERT_EQ(parseNumber(text.substr(0, text.find(' ')), 0, &back, nullptr), NumberStatus::kOk) << s;
      // parseNumber refuses magnitudes past the largest double, as RefusedForms shows, so a form
      // rounded up past the top would already fail the ASSERT above.
      EXPECT_LE(std::fabs(back), top) << s;
      // The free form keeps 15 significant digits, so a relative error of 1e-14 is allowed.
      EXPECT_LE(std::fabs(back - x), std::fabs(x) * 1e-14) << s;
      for (const Field& f : fields) {
        std::string e;
        // Every width listed must hold the value with its sign: E8.1 of -top is "-0.1+309",
        // exactly eight columns.
        ASSERT_TRUE(appendEw(e, x, f.w, f.d)) << x << " E" << f.w << "." << f.d;
        ASSERT_EQ(parseNumber(e.substr(e.find_first_not_of(' ')), 0, &back, nullptr), NumberStatus::kOk)
            << e << " E" << f.w << "." << f.d;
        // An E field keeps d significant digits, so the allowed relative error is 10^(1-d); for
        // E8.1 that is the whole magnitude of the value.
        EXPECT_LE(std::fabs(back - x), std::fabs(x) * std::pow(10.0, 1 - f.d)) << e;
      }
    }
  }
  // The cut form is the largest of its digits that is still a double.
  std::string s;
  // The largest double is about 1.7976931348623157e308. Rounded to 15 digits it would give ...232,
  // past the largest double, so the digits are cut to ...231 instead.
  appendEw(s, top, 22, 15);
  EXPECT_EQ(s, " 0.179769313486231+309");
  s.clear();
  // With 4 digits, 0.179769 would round to 0.1798e309, above the largest double, so it is cut to
  // 0.1797.
  appendEw(s, -top, 12, 4);
  EXPECT_EQ(s, " -0.1797+309");
  s.clear();
  // With one digit, rounding would give 0.2e309, so the digit is cut to 1.
  appendEw(s, top, 8, 1);
  EXPECT_EQ(s, " 0.1+309");
  // A value well below the largest double keeps its rounding.
  s.clear();
  // 1.66e308 rounds to 0.17e309, that is 1.7e308, which is below the largest double, so normal
  // rounding stands.
  appendEw(s, 1.66e308, 12, 2);
  EXPECT_EQ(s, "    0.17+309");
}

// An F field rounds the value to d decimals and right-justifies it in w columns. Only when the
// field is one column short is the zero before the point dropped: 0.25 in 5 columns gives ".2500".
// A value that still does not fit becomes w asterisks and returns false; 9.99999 rounds to
// 10.0000, which needs 7 columns and so fails in 6. A negative value that rounds to zero is
// written without its sign.
TEST(Fw, RoundedFixedFieldWithAsterisksWhenTooWide) {
  struct Case { double x; int w, d; const char* want; bool fits; };
  const Case cases[] = {
      {1.5, 10, 4, "    1.5000", true},
      {-1.5, 10, 4, "   -1.5000", true},
      {0.25, 6, 4, "0.2500", true},
      {0.25, 5, 4, ".2500", true},
      {-0.25, 6, 4, "-.2500", true},
      {0.25, 4, 4, "****", false},
      {123456.0, 10, 4, "**********", false},
      {12345.0, 10, 4, "12345.0000", true},
      {2.00006, 8, 4, "  2.0001", true},
      {-0.00001, 7, 4, " 0.0000", true},
      {-0.0, 7, 4, " 0.0000", true},
      {9.99999, 6, 4, "******", false},
  };
  for (const Case& c : cases) {
    std::string s;
    EXPECT_EQ(appendFw(s, c.x, c.w, c.d), c.fits) << c.x;
    EXPECT_EQ(s, c.want) << c.x;
  }
}

// The minus sign counts toward the width, so -1000 needs 5 columns and fills a 4-column field with
// asterisks.
TEST(Iw, RightJustifiedWithAsterisksWhenTooWide) {
  struct Case { int64_t v; int w; const char* want; bool fits; };
  const Case cases[] = {{7, 5, "    7", true},   {-42, 4, " -42", true}, {12345, 5, "12345", true},
                        {123456, 5, "*****", false}, {-1000, 4, "****", false}};
  for (const Case& c : cases) {
    std::string s;
    EXPECT_EQ(appendIw(s, c.v, c.w), c.fits) << c.v;
    EXPECT_EQ(s, c.want) << c.v;
  }
}

// The exponent may start with E, D or Q, or with just its sign after a digit, so "0.5+3" is 500.
// The implied decimals apply only when the text has no point: "12345" with 4 gives 1.2345, while
// "1.5" stays 1.5. They also apply before an exponent, so "-12345E2" gives -123.45. The integer
// flag is set only for bare digits, and an underflow reads as zero with its sign kept.
TEST(ParseNumber, AcceptedForms) {
  struct Case { const char* text; int implied; double want; bool integer; };
  const Case cases[] = {
      {"7", 0, 7.0, true},          {"-2.9", 0, -2.9, false},     {"+.5", 0, 0.5, false},
      {"5.", 0, 5.0, false},        {"1e3", 0, 1000.0, false},    {"1D-2", 0, 0.01, false},
      {"2q2", 0, 200.0, false},     {"0.1-119", 0, 0.1e-119, false}, {"0.5+3", 0, 500.0, false},
      {"12345", 4, 1.2345, true},   {"1", 4, 0.0001, true},       {"1.5", 4, 1.5, false},
      {"-12345E2", 4, -123.45, false}, {"1e-400", 0, 0.0, false},  {"-0.0001e-320", 0, -0.0, false},
      {"00000000000000000000000000000001", 0, 1.0, true},
  };
  for (const Case& c : cases) {
    // -999 makes a parse that reports kOk without storing a value show up as a mismatch.
    double v = -999;
    // Starting the flag at the opposite of the expected value proves that parseNumber sets it
    // rather than leaving it.
    bool integer = !c.integer;
    ASSERT_EQ(parseNumber(c.text, c.implied, &v, &integer), NumberStatus::kOk) << c.text;
    EXPECT_DOUBLE_EQ(v, c.want) << c.text;
    EXPECT_EQ(integer, c.integer) << c.text;
  }
}

// Anything short of a complete number is kMalformed: empty text, a sign or point with no digits,
// an exponent with no digits, and inner blanks or commas. A well-formed value beyond the double
// range is kOutOfRange, even when written as 400 digits followed by a negative exponent.
TEST(ParseNumber, RefusedForms) {
  const char* bad[] = {"", "+", ".", "-.", "7x", "1.2.3", "--1", "1e", "1e+", "1+", "e5", "1 2", "1,0", "x"};
  for (const char* t : bad) {
    double v;
    EXPECT_EQ(parseNumber(t, 0, &v, nullptr), NumberStatus::kMalformed) << t;
  }
  double v;
  EXPECT_EQ(parseNumber("1e999", 0, &v, nullptr), NumberStatus::kOutOfRange);
  EXPECT_EQ(parseNumber("-2e308", 0, &v, nullptr), NumberStatus::kOutOfRange);
  EXPECT_EQ(parseNumber(std::string(400, '9') + "e-10", 0, &v, nullptr), NumberStatus::kOutOfRange);
}

TEST(ParseNumber, TokensOfEveryLengthAroundTheShortBuffer) {
  // Short tokens are converted in a buffer on the stack, longer ones on the heap: the same digits
  // must give the same value on both sides of the boundary, with and without a point, an
  // exponent or implied decimals.
  for (size_t length = 60; length <= 90; ++length) {
    // The run of ones grows past the exactly representable range, so strtod on the same text
    // serves as the reference value.
    const std::string ones(length, '1');
    double v = 0;
    bool integer = false;
    ASSERT_EQ(parseNumber(ones, 0, &v, &integer), NumberStatus::kOk) << length;
    EXPECT_EQ(v, std::strtod(ones.c_str(), nullptr)) << length;
    EXPECT_TRUE(integer);
    // This is 0. followed by length zeros and then 25, that is 2.5 times 10^-(length+1), scaled
    // back by 10^(length+1) to exactly 2.5.
    const std::string fraction = "0." + std::string(length, '0') + "25E+" + std::to_string(length + 1);
    ASSERT_EQ(parseNumber(fraction, 0, &v, &integer), NumberStatus::kOk) << fraction;
    EXPECT_EQ(v, 2.5) << fraction;
    EXPECT_FALSE(integer);
    // length-3 zeros followed by 125 make length digits after the sign, and with 2 implied
    // decimals the value reads as -1.25.
    const std::string implied = "-" + std::string(length - 3, '0') + "125";
    ASSERT_EQ(parseNumber(implied, 2, &v, nullptr), NumberStatus::kOk) << implied;
    EXPECT_EQ(v, -1.25) << implied;
    // All zeros with an exponent far below the double range must still read as plain zero, not as
    // out of range.
    const std::string zeros = std::string(length, '0') + "e-99999";
    ASSERT_EQ(parseNumber(zeros, 0, &v, nullptr), NumberStatus::kOk) << length;
    EXPECT_EQ(v, 0.0);
  }
}

// Integers parse exactly in 64 bits. A point makes the text malformed rather than a real number,
// and so does a lone sign.
TEST(ParseInteger, ExactDigitsAndOverflow) {
  int64_t v = 0;
  ASSERT_EQ(parseInteger("-2147483648", &v), NumberStatus::kOk);
  EXPECT_EQ(v, -2147483648LL);
  ASSERT_EQ(parseInteger("+12", &v), NumberStatus::kOk);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(parseInteger("99999999999999999999999", &v), NumberStatus::kOutOfRange);
  EXPECT_EQ(parseInteger("1.0", &v), NumberStatus::kMalformed);
  EXPECT_EQ(parseInteger("-", &v), NumberStatus::kMalformed);
}

// Values just past either end of int64_t must be kOutOfRange. So must values past 2^64, which a
// wrapping accumulation would turn into small numbers such as 4 or 42. "-0" reads as 0, and
// leading zeros do not count toward the limit.
TEST(ParseInteger, NothingPastTheLargestIntegerWraps) {
  struct Case { const char* text; NumberStatus status; int64_t want; };
  const Case cases[] = {
      {"9223372036854775807", NumberStatus::kOk, INT64_MAX},
      {"-9223372036854775808", NumberStatus::kOk, INT64_MIN},
      {"-0", NumberStatus::kOk, 0},
      {"000000000000000000000000000017", NumberStatus::kOk, 17},
      {"9223372036854775808", NumberStatus::kOutOfRange, 0},
      {"-9223372036854775809", NumberStatus::kOutOfRange, 0},
      {"18446744073709551620", NumberStatus::kOutOfRange, 0},  // 2^64 + 4
      {"18446744073709551658", NumberStatus::kOutOfRange, 0},  // 2^64 + 42
      {"-18446744073709551615", NumberStatus::kOutOfRange, 0},
      {"92233720368547758070", NumberStatus::kOutOfRange, 0},
  };
  for (const Case& c : cases) {
    // Only kOk results check v, so what a failed parse leaves in it is not pinned.
    int64_t v = 5;
    EXPECT_EQ(parseInteger(c.text, &v), c.status) << c.text;
    if (c.status == NumberStatus::kOk) {
      EXPECT_EQ(v, c.want) << c.text;
    }
  }
}

}  // namespace
}  // namespace recio
