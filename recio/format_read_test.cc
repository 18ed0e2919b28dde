/*
 * Checks formatted read through the unit-10 input fixture. Each case puts lines into the input,
 * builds a Layout from its notation, reads items and compares what was stored. The cases cover
 * blanks, implied decimals and short records in numeric fields, and which end of a text field an
 * item keeps. They also cover how slashes, reversion and item-less statements consume records, and
 * the exit codes for bad input. The last test writes a file through a layout, then reads it back
 * with that layout and with the free-format reader.
 */
#include <gtest/gtest.h>

#include <string>

#include "recio.h"
#include "recio_test_util.h"

namespace recio {
namespace {

class FormattedRead : public testing_util::UnitTenInputTest {};

// Blanks anywhere in a numeric field are dropped before parsing, and a blank or missing field
// reads as zero. Without a point, F10.4 applies four implied decimals, so "12345" is 1.2345 and
// "12345E2" is 123.45. Only w columns are taken, so F4.1 on "1.25678" sees "1.25".
TEST_F(FormattedRead, RealFields) {
  struct Case { const char* notation; const char* field; double want; };
  const Case cases[] = {
      {"(F10.4)", "     12345", 1.2345},   {"(F10.4)", "  1.5     ", 1.5},
      {"(F10.4)", "          ", 0.0},      {"(F10.4)", "", 0.0},
      {"(F10.4)", "         1", 0.0001},   {"(F10.4)", " 1 2 3 4 5", 1.2345},
      {"(F10.4)", "-1.5E+02  ", -150.0},   {"(F10.4)", "  12345E2 ", 123.45},
      {"(F10.4)", " 0.5D-1   ", 0.05},     {"(F10.4)", " 0.5-1    ", 0.05},
      {"(F10.0)", "       123", 123.0},    {"(E22.15)", " 0.123456780000000E+05", 12345.678},
      {"(E22.15)", "-0.350000000000000+101", -3.5e100}, {"(E22.15)", " 0.100000000000000E-19", 1e-20},
      {"(2X,F10.4)", " <    1.5000>", 1.5},  {"(F4.1)", "1.25678", 1.25},
  };
  for (const Case& c : cases) {
    input(std::string(c.field) + "\n");
    double v = -99;
    Layout layout(c.notation);
    read(10, layout, {v});
    EXPECT_DOUBLE_EQ(v, c.want) << c.notation << " '" << c.field << "'";
  }
}

// I3 on "12345" reads only 123, and the rest of the record is skipped. Two I7 fields at the
// int16_t limits are stored exactly.
TEST_F(FormattedRead, IntegerFields) {
  struct Case { const char* notation; const char* field; int32_t want; };
  const Case cases[] = {
      {"(I6)", " 1 2  ", 12},  {"(I6)", "      ", 0}, {"(I6)", "", 0},      {"(I6)", "  -42 ", -42},
      {"(I6)", "+7", 7},       {"(I3)", "12345", 123}, {"(2X,I6)", " <    12>", 12},
      {"(7X,I7)", "xxxxxxx     -1", -1},
  };
  for (const Case& c : cases) {
    input(std::string(c.field) + "\n");
    int32_t v = -99;
    Layout layout(c.notation);
    read(10, layout, {v});
    EXPECT_EQ(v, c.want) << c.notation << " '" << c.field << "'";
  }
  input("  32767 -32768\n");
  int16_t a = 0, b = 0;
  static const Layout kTwo("(2I7)");
  read(10, kTwo, {a, b});
  EXPECT_EQ(a, 32767);
  EXPECT_EQ(b, -32768);
}

// When the field is at least as wide as the item, the item keeps its rightmost characters: A8 on
// "abcdefgh" gives "cdefgh". A narrower field is left-justified and blank-padded, and a plain A
// takes the item's own length. Columns past the record end read as blanks, so A8 on "abc" gives
// "c" followed by blanks.
TEST_F(FormattedRead, TextFields) {
  struct Case { const char* notation; const char* line; const char* want; };
  const Case cases[] = {
      {"(A)", "abc", "abc   "},          {"(A)", "abcdefgh", "abcdef"},
      {"(1X,A)", "'abc", "abc   "},      {"(A3)", "abcdef", "abc   "},
      {"(A8)", "abcdefgh", "cdefgh"},    {"(A8)", "abc", "c     "},
      {"(1X,A10)", "         7", "    7 "}, {"(3X,A2)", "abcdef", "de    "},
  };
  for (const Case& c : cases) {
    input(std::string(c.line) + "\n");
    // The z's show up wherever the read fails to write a character.
    Text<6> t("zzzzzz");
    Layout layout(c.notation);
    read(10, layout, {t});
    EXPECT_EQ(t.view(), c.want) << c.notation << " '" << c.line << "'";
  }
}

// One statement with an unlimited A group reads one record: six characters followed by blanks for
// the other 474 items. The next read starts on the following line.
TEST_F(FormattedRead, UnlimitedGroupReadsOneRecordOfCharacters) {
  input("<A(x)>\nnext\n");
  char chars[480];
  static const Layout kChars("(*(A))");
  read(10, kChars, {Item::textArray(chars, 1, 480)});
  EXPECT_EQ(std::string(chars, 6), "<A(x)>");
  EXPECT_EQ(std::string(chars + 6, 474), std::string(474, ' '));
  Text<4> t;
  static const Layout kLine("(A)");
  read(10, kLine, {t});
  EXPECT_EQ(t.view(), "next");
}

// The leading slash passes the label line, and ten I6 fields take the second line. Reversion to
// (10I6) starts a new record for the last two items, and the rest of that record is skipped, so
// the next read sees " after".
TEST_F(FormattedRead, SlashesReversionAndZeroItems) {
  input(" label\n     1     2     3     4     5     6     7     8     9    10\n    11    12\n after\n");
  static const Layout kRows("(/,(10I6))");
  int32_t v[12] = {0};
  read(10, kRows, {Item::array(v, 12)});
  for (int i = 0; i < 12; ++i) EXPECT_EQ(v[i], i + 1);
  Text<6> t;
  static const Layout kLine("(A)");
  read(10, kLine, {t});
  EXPECT_EQ(t.view(), " after");

  // No items: the label line and the (empty) line after it are both taken.
  input(" label\n\n third\n");
  read(10, kRows, std::vector<Item>{});
  read(10, kLine, {t});
  EXPECT_EQ(t.view(), " third");

  // Seven slashes move past seven records, so 2X,I6 reads the eighth line and the following read
  // takes the ninth.
  input("1\n2\n3\n4\n5\n6\n7\n     8\n9\n");
  static const Layout kEighth("(/,/,/,/,/,/,/,2X,I6)");
  int32_t n = 0;
  read(10, kEighth, {n});
  EXPECT_EQ(n, 8);
  read(10, kLine, {t});
  EXPECT_EQ(t.view(), "9     ");
}

// Literals on input only advance the column by their length; the input is not compared with them.
TEST_F(FormattedRead, LiteralsOnInputArePassedOver) {
  input(" <    1.5000>=TMOD\n");
  static const Layout kTmod("(' <',F10.4,'>=TMOD')");
  double v = 0;
  read(10, kTmod, {v});
  EXPECT_DOUBLE_EQ(v, 1.5);
}

TEST_F(FormattedRead, IntegersOutOfTheirItemEndTheRunWhateverTheirDigits) {
  static const Layout kWide("(I40)");
  for (const testing_util::IntegerRangeCase& c : testing_util::integerRangeCases()) {
    const std::string text(c.text);
    input(std::string(40 - text.size(), ' ') + text + "\n");
    int32_t wide = 99;
    int16_t narrow = 99;
    const Item item = c.bytes == 4 ? Item(wide) : Item(narrow);
    if (c.fits) {
      read(10, kWide, {item});
      EXPECT_EQ(c.bytes == 4 ? int64_t{wide} : int64_t{narrow}, c.want) << c.text;
    } else {
      EXPECT_EXIT(read(10, kWide, {item}), ::testing::ExitedWithCode(64), diagnostic(64)) << c.bytes << " " << c.text;
    }
  }
}

// Each bad input ends the run with its code. 64 means a field that does not parse or does not fit
// its item. 61 means a text item meeting a numeric descriptor, or the reverse. 24 means the layout
// needs a record past the end of input, which includes an empty input even with no items.
TEST_F(FormattedRead, BadFieldsEndTheRun) {
  struct Case { const char* notation; const char* field; int error; };
  const Case cases[] = {
      {"(I6)", "  1.5 ", 64},   {"(I6)", "  12a ", 64},   {"(I6)", "  - 1-", 64},
      {"(F6.2)", " 1.2.3", 64}, {"(F6.2)", " abc  ", 64}, {"(F6.2)", "  +   ", 64},
      {"(I12)", " 2147483648", 64}, {"(A)", "text", 61},
  };
  for (const Case& c : cases) {
    input(std::string(c.field) + "\n");
    Layout layout(c.notation);
    int32_t v = 0;
    // notation[1] is the descriptor letter after the opening parenthesis, and F cases read into a
    // double.
    if (c.notation[1] == 'F') {
      double d = 0;
      EXPECT_EXIT(read(10, layout, {d}), ::testing::ExitedWithCode(c.error), diagnostic(c.error)) << c.field;
    } else {
      EXPECT_EXIT(read(10, layout, {v}), ::testing::ExitedWithCode(c.error), diagnostic(c.error)) << c.field;
    }
  }
  input("  99999\n");
  int16_t s = 0;
  static const Layout kI7("(I7)");
  EXPECT_EXIT(read(10, kI7, {s}), ::testing::ExitedWithCode(64), diagnostic(64));
  input("abc\n");
  Text<3> t;
  EXPECT_EXIT(read(10, kI7, {t}), ::testing::ExitedWithCode(61), diagnostic(61));
  input("1\n");
  int32_t pair[2];
  static const Layout kTwoRecords("(I1,/,I1)");
  EXPECT_EXIT(read(10, kTwoRecords, {Item::array(pair, 2)}), ::testing::ExitedWithCode(24), diagnostic(24));
  input("");
  EXPECT_EXIT(read(10, kI7, std::vector<Item>{}), ::testing::ExitedWithCode(24), diagnostic(24));
}

// Values written as E22.15 read back within a relative error of 1e-14, and the quoted text returns
// with its apostrophes. The free-format reader splits the same lines at blanks, takes the E-less
// exponent of -3.5e100 and drops the apostrophes from the text.
TEST_F(FormattedRead, WhatTheWriterWritesReadsBack) {
  static const Layout kValueLine("(E22.15,1X,A)");
  const double values[] = {12345.678, -3.5e100, 1e-20, 0.1, 2.0 / 3.0, -1e-300, 6.02214076e23};
  open(3, "values.txt");
  for (double x : values) write(3, kValueLine, {x, "'<A(x)>'"});
  close(3);
  open(3, "values.txt");
  for (double x : values) {
    double back = 0;
    Text<8> t;
    read(3, kValueLine, {back, t});
    EXPECT_NEAR(back, x, std::abs(x) * 1e-14) << x;
    EXPECT_EQ(t.view(), "'<A(x)>'");
  }
  close(3);
  // The free-format reader takes the same lines, letterless exponents included.
  open(3, "values.txt");
  for (double x : values) {
    double back = 0;
    Text<8> t;
    read(3, {back, t});
    EXPECT_NEAR(back, x, std::abs(x) * 1e-14) << x;
    EXPECT_EQ(t.view(), "<A(x)>  ");
  }
}

}  // namespace
}  // namespace recio
