/*
 * Checks free-format reads by the values they leave in their items: each case hands record text to
 * the fixture's input(), reads it on unit 10 and compares. Items start from known values, so a
 * null, a slash or an unread item shows as that value left in place. Failing reads are checked
 * through EXPECT_EXIT on the exit status and diagnostic(n): 24 for end of file, 59 for syntax and
 * 64 for conversion. The last test compares quoted texts over random records with plainQuotedText,
 * a plain character walk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "recio.h"
#include "recio_test_util.h"
#include "recio_unit.h"

namespace recio {
namespace {

class FreeRead : public testing_util::UnitTenInputTest {};

TEST_F(FreeRead, OneTextItem) {
  // `second`, when set, is what a second item reads; otherwise the case reads one item only.
  struct Case { const char* line; const char* want; const char* second = nullptr; };
  const Case cases[] = {
      {"  'a b, c/d'  rest\n", "a b, c/d"},
      {"<A(x),B(y)>\n", "<A(x)"},
      {"path/name\n", "path"},
      {"'it''s'\n", "it's"},
      {"\"say \"\"hi\"\"\"\n", "say \"hi\""},
      {"\"don't\"\n", "don't"},
      {"'abc'def ghi\n", "abc"},
      {"\n   \n\t\n  word  \n", "word"},
      {"'two\nlines'\n", "twolines"},
      {"'ends at a record end'", "ends at a record end"},
      {"3*ab\n", "ab"},
      {"tab\tseparated\n", "tab"},
      {"'a\tb'\n", "a\tb"},
      {"12.5\n", "12.5"},
      {"'a,b' , next\n", "a,b"},
      {"1* word\n", "previous"},      // a null value: the item keeps its value
      {"1*,word\n", "previous"},
      {"*abc next\n", "*abc"},         // a star without a count before it is text
      {"* next\n", "*"},
      {"'values.syn'x next\n", "values.syn", "next"},  // what sticks to a closing quote is passed over
      {"'a'x,'b'\n", "a", "b"},
      {"2* word\n", "previous", "previous"},
  };
  for (const Case& c : cases) {
    input(c.line);
    // Both items begin as "previous", so a null value shows as that text left unchanged; "2* word"
    // nulls both items and never reaches "word".
    Text<30> t("previous"), u("previous");
    if (c.second != nullptr) {
      read(10, {t, u});
      EXPECT_EQ(u.view(), Text<30>(c.second).view()) << c.line;
    } else {
      read(10, {t});
    }
    // For instance "'two\nlines'" gives "twolines": a record end inside quotes adds no character.
    EXPECT_EQ(t.view(), Text<30>(c.want).view()) << c.line;
  }
}

TEST_F(FreeRead, TextIsCutOrPaddedToTheItem) {
  input("abcdefghijkl xyz\n");
  Text<5> five;
  Text<1> one;
  read(10, {five});
  EXPECT_EQ(five.view(), "abcde");
  input("xyz 'q'\n");
  Text<4> four("zzzz");
  // Each read starts a new record: `one` takes "x" of "xyz", and `four` takes "q" padded with
  // blanks in place of "zzzz".
  read(10, {one, four});
  EXPECT_EQ(one.view(), "x");
  EXPECT_EQ(four.view(), "q   ");
}

TEST_F(FreeRead, RealItems) {
  struct Case { const char* line; double want; };
  // A word whose first letter, after an optional period, is T reads as -1 and F as 0, whatever
  // follows ("Tx9", "factor"). Exponents may use E, D or Q or be a bare sign ("0.1-119"), so "2Q1"
  // is 20.
  const Case cases[] = {
      {"time", -1.0},     {"false", 0.0},       {"7", 7.0},        {".true.", -1.0},
      {".f", 0.0},        {"Tx9", -1.0},        {"factor", 0.0},   {"1.5d2", 150.0},
      {"0.1-119", 0.1e-119}, {"-2.5e+3", -2500.0}, {"+.5", 0.5},   {"5.", 5.0},
      {"2Q1", 20.0},      {" 0.123456780000000E+05", 12345.678}, {"-0.350000000000000+101", -3.5e100},
      {"1.000000000000000E-020", 1e-20},
  };
  for (const Case& c : cases) {
    input(std::string(c.line) + "\n");
    double v = 12.0;
    read(10, {v});
    EXPECT_DOUBLE_EQ(v, c.want) << c.line;
  }
  input("0.25\n");
  float f = 0;
  read(10, {f});
  EXPECT_EQ(f, 0.25f);
}

TEST_F(FreeRead, IntegerItemsTakeWholeNumbersCutTowardZero) {
  struct Case { const char* line; int32_t want; };
  // Fractions are cut toward zero after any exponent is applied: "0.5e1" is 5, and "2147483647.9"
  // fits because it is cut to 2147483647 before the range check.
  const Case cases[] = {{"2.9", 2},   {"-2.9", -2},  {"1e3", 1000},  {"T", -1},
                        {"f", 0},     {"+17", 17},   {"2147483647", 2147483647},
                        {"-2147483648", INT32_MIN},  {"2147483647.9", 2147483647}, {"0.5e1", 5}};
  for (const Case& c : cases) {
    input(std::string(c.line) + "\n");
    int32_t v = 99;
    read(10, {v});
    EXPECT_EQ(v, c.want) << c.line;
  }
  input("32767 -32768\n");
  int16_t a = 0, b = 0;
  read(10, {a, b});
  EXPECT_EQ(a, 32767);
  EXPECT_EQ(b, -32768);
}

TEST_F(FreeRead, IntegersOutOfTheirItemEndTheRunWhateverTheirDigits) {
  for (const testing_util::IntegerRangeCase& c : testing_util::integerRangeCases()) {
    input(std::string(c.text) + "\n");
    int32_t wide = 99;
    int16_t narrow = 99;
    // `item` refers to `wide` or `narrow` by the case's byte count, so one loop covers both
    // widths.
    const Item item = c.bytes == 4 ? Item(wide) : Item(narrow);
    if (c.fits) {
      read(10, {item});
      EXPECT_EQ(c.bytes == 4 ? int64_t{wide} : int64_t{narrow}, c.want) << c.text;
    } else {
      EXPECT_EXIT(read(10, {item}), ::testing::ExitedWithCode(64), diagnostic(64)) << c.bytes << " " << c.text;
    }
  }
}

TEST_F(FreeRead, SeparatorsNullsSlashAndRepeats) {
  // "1 / 5" stops at the slash and keeps b and c; "2*,9" is two nulls whose comma adds no third;
  // values past the last item are dropped; and in "1,\n,3" the commas on either side of the record
  // end make one null.
  struct Case { const char* text; int32_t a, b, c; };
  // The items hold 91, 92, 93 before each read.
  const Case cases[] = {
      {"1 2 3", 1, 2, 3},        {"1,2,3", 1, 2, 3},          {"1 , 2 ,3", 1, 2, 3},
      {"1,,3", 1, 92, 3},        {",2,3", 91, 2, 3},          {"1\n\n   \n2 3", 1, 2, 3},
      {"1 / 5", 1, 92, 93},      {"1,2/", 1, 2, 93},          {"/ 1 2 3", 91, 92, 93},
      {"3*7", 7, 7, 7},          {"2*,9", 91, 92, 9},         {"2*5 6", 5, 5, 6},
      {"1\n,2,3", 1, 2, 3},      {"1,\n,3", 1, 92, 3},        {"5*1", 1, 1, 1},
      {"1 2,\n3", 1, 2, 3},      {"1\t2\t3", 1, 2, 3},        {"1*4,2*", 4, 92, 93},
      {"1,2,3,4,5", 1, 2, 3},    {" , , ,", 91, 92, 93},      {"1 2/3", 1, 2, 93},
      {"1* 5 6", 91, 5, 6},      {"4 1*,6", 4, 92, 6},        {"1*\n2 3", 91, 2, 3},
  };
  for (const Case& c : cases) {
    input(std::string(c.text) + "\n");
    int32_t a = 91, b = 92, cc = 93;
    read(10, {a, b, cc});
    EXPECT_EQ(a, c.a) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
    EXPECT_EQ(cc, c.c) << c.text;
  }
}

// A repeat count of two or more digits repeats its value (or null) that many times: read into
// fourteen items that hold 9 before each read, every digit of the count shows.
TEST_F(FreeRead, RepeatCountsOfSeveralDigits) {
  struct Case {
    const char* text;
    std::vector<double> want;
  };
  const Case cases[] = {
      {"12*1.5 2 3 /", {1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 2, 3}},
      {"10*0 4 /", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 9, 9, 9}},
      {"2 11* 7 /", {2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 7, 9}},
      {"13*5,6 /", {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6}},
  };
  for (const Case& c : cases) {
    input(std::string(c.text) + "\n");
    std::vector<double> items(14, 9.0);
    // One array item covers all fourteen doubles; in "2 11* 7 /" the eleven nulls keep 9 in
    // elements 1 to 11, 7 lands in element 12 and the slash leaves element 13.
    read(10, {Item::array(items.data(), items.size())});
    EXPECT_EQ(items, c.want) << c.text;
  }
}

TEST_F(FreeRead, RestOfTheRecordIsSkippedAndEmptyListsTakeOneRecord) {
  input("1 2 3\n4\n\nskip me\n'a' 5 tail\n6\n");
  int32_t a = 0, b = 0;
  // A read takes values from its first record and skips the rest: "1 2 3" gives 1, and the next
  // read starts at "4".
  read(10, {a});
  EXPECT_EQ(a, 1);
  read(10, {a});
  EXPECT_EQ(a, 4);
  read(10, std::vector<Item>{});  // the blank record
  read(10, std::vector<Item>{});  // "skip me"
  Text<3> t;
  // "a" pads to "a  ", then 5 follows and "tail" is passed over.
  read(10, {t, a});
  EXPECT_EQ(t.view(), "a  ");
  EXPECT_EQ(a, 5);
  read(10, {b});
  EXPECT_EQ(b, 6);
}

TEST_F(FreeRead, NumberThenQuotedTextThenMore) {
  input("1 '<A(x)>' trailing words\n2 '<B(y), C(z)>'\n");
  double v = 0;
  Text<20> t;
  read(10, {v, t});
  EXPECT_EQ(v, 1.0);
  EXPECT_EQ(t.trimmed(), "<A(x)>");
  read(10, {v, t});
  EXPECT_EQ(v, 2.0);
  EXPECT_EQ(t.trimmed(), "<B(y), C(z)>");
}

TEST_F(FreeRead, ArraysAreFilledInIndexOrder) {
  input("1 2\n3, 4 5\n'aa' bb\n");
  int32_t v[5] = {0};
  read(10, {Item::array(v, 5)});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(v[i], i + 1);
  char texts[6];
  // The array read ended in the second record, so this read starts at the third; the six bytes
  // take "aa" and "bb" as two blank-padded three-character elements.
  read(10, {Item::textArray(texts, 3, 2)});
  EXPECT_EQ(std::string(texts, 6), "aa bb ");
}

TEST_F(FreeRead, CarriageReturnLineFeedAndLineFeedReadTheSame) {
  input("'abc' 1\r\n'def' 2\n'ghi' 3");
  Text<5> t;
  int32_t n = 0;
  read(10, {t, n});
  EXPECT_EQ(t.trimmed(), "abc");
  EXPECT_EQ(n, 1);
  read(10, {t, n});
  EXPECT_EQ(t.trimmed(), "def");
  EXPECT_EQ(n, 2);
  read(10, {t, n});
  EXPECT_EQ(t.trimmed(), "ghi");
  EXPECT_EQ(n, 3);
}

TEST_F(FreeRead, MalformedNumbersEndTheRun) {
  struct Case { const char* text; int error; };
  // A quoted value for an integer is a conversion error (64); stray characters, a doubled sign, a
  // lone sign or a zero repeat count are syntax errors (59); values past the int32 range, even
  // "1e999", are 64.
  const Case cases[] = {
      {"'7'", 64},  {"\"7\"", 64},  {"7x", 59},    {"word", 59}, {"1.5x", 59},
      {"+-1", 59},  {"1..2", 59},   {"+", 59},     {"0*5", 59},  {"2147483648", 64},
      {"-2147483649", 64}, {"3e9", 64}, {"99999999999999999999999", 64}, {"1e999", 64},
  };
  for (const Case& c : cases) {
    input(std::string(c.text) + "\n");
    int32_t v = 0;
    EXPECT_EXIT(read(10, {v}), ::testing::ExitedWithCode(c.error), diagnostic(c.error)) << c.text;
  }
  input("32768\n");
  int16_t s = 0;
  EXPECT_EXIT(read(10, {s}), ::testing::ExitedWithCode(64), diagnostic(64));
  // The limits follow the item's type: 32768 passes int16 and 1e39 passes float, each ending with
  // 64.
  input("1e39\n");
  float f = 0;
  EXPECT_EXIT(read(10, {f}), ::testing::ExitedWithCode(64), diagnostic(64));
}

TEST_F(FreeRead, EndOfFileBeforeTheLastItem) {
  // An empty file, too few values, only blank records after them, and an unclosed quote all end
  // with status 24 before `c` is filled.
  const char* contents[] = {"", "1 2\n", "1 2\n\n   \n", "'open quote\n"};
  for (const char* content : contents) {
    input(content);
    int32_t a, b, c;
    EXPECT_EXIT(read(10, {a, b, c}), ::testing::ExitedWithCode(24), diagnostic(24)) << content;
  }
  input("");
  // An empty item list still takes a record, so an empty file ends it with 24 too.
  EXPECT_EXIT(read(10, std::vector<Item>{}), ::testing::ExitedWithCode(24), diagnostic(24));
}

TEST_F(FreeRead, QuotedTextsOverRecordsAndDoubledQuotes) {
  struct Case { const char* what; std::string content; const char* want; };
  // With its two quotes, `held` puts the closing quote at character kLongestHeldRecord of its
  // record, with "tail" after it.
  const std::string held(detail::Unit::kLongestHeldRecord - 2, 'h');
  const Case cases[] = {
      {"empty", "''\n", ""},
      {"one doubled quote", "''''\n", "'"},
      {"doubled quotes side by side", "'a''''b'\n", "a''b"},
      {"doubled quote last in its record", "'ab''\ncd'\n", "ab'cd"},
      {"doubled quote first in the next record", "'ab\n''cd'\n", "ab'cd"},
      {"a quote closing at a record end", "'ab'\n", "ab"},
      {"a quote at a record end, another at the next start", "'ab''\n'\n", "ab'"},
      {"blank and empty records inside", "'a\n\n  \nb'\n", "a  b"},
      {"carriage returns are line ends", "'a\r\nb\r\nc'\r\n", "abc"},
      {"the other quote is a plain character", "\"it's \"\"so\"\"\"\n", "it's \"so\""},
      {"a text over three records with doubled quotes", "'x''\n''y\nz'''\n", "x''yz'"},
      {"a text closing at the last held character", "'" + held + "'tail\n", nullptr},
  };
  for (const Case& c : cases) {
    // Each case is followed by a record holding 42, so reading `next` as 42 shows the text read
    // took exactly the records up to its closing quote.
    input(c.content + "42\n");
    Text<480> t("previous");
    int32_t next = 0;
    read(10, {t});
    read(10, {next});
    const std::string want = c.want != nullptr ? std::string(c.want) : held;
    EXPECT_EQ(t.view(), Text<480>(want).view()) << c.what;
    EXPECT_EQ(next, 42) << c.what;
  }
}

TEST_F(FreeRead, ARepeatedQuotedTextFillsEveryItem) {
  // The repeat count copies the whole quoted text, record end and doubled quote included, into
  // both items.
  input("2*'a''b\nc' 'd'\n");
  Text<5> a, b, c;
  read(10, {a, b, c});
  EXPECT_EQ(a.view(), "a'bc ");
  EXPECT_EQ(b.view(), "a'bc ");
  EXPECT_EQ(c.view(), "d    ");
}

TEST_F(FreeRead, AQuoteClosingARecordDoesNotPairWithOneOpeningTheNext) {
  input("'ab'\n'cd'\n");
  Text<5> a, b;
  read(10, {a, b});
  EXPECT_EQ(a.view(), "ab   ");
  EXPECT_EQ(b.view(), "cd   ");
}

// The text of a quoted value as a character-by-character walk over its records gives it, and
// the record it closes in; `closed` is false when the records end first.
struct PlainQuotedText {
  std::string text;
  size_t closingRecord = 0;
  bool closed = false;
};

// Reference for the random test; records[0] must begin with the quote character, of either kind. A
// record end adds no character, and two quotes count as one only inside one record, so a quote
// that is last in its record always closes the text. `closed` stays false when the records run out
// first.
PlainQuotedText plainQuotedText(const std::vector<std::string>& records) {
  PlainQuotedText out;
  const char q = records[0][0];
  size_t r = 0, p = 1;
  for (;;) {
    if (p >= records[r].size()) {
      if (++r == records.size()) return out;
      p = 0;
      continue;
    }
    const char c = records[r][p++];
    if (c == q) {
      if (p < records[r].size() && records[r][p] == q) {
        out.text += q;
        ++p;
        continue;
      }
      out.closingRecord = r;
      out.closed = true;
      return out;
    }
    out.text += c;
  }
}

TEST_F(FreeRead, QuotedTextsReadAsTheCharacterWalkGivesThem) {
  std::mt19937 random(15);
  const std::string alphabet = "a'\"' ,b";
  int checked = 0;
  // The fixed seed gives the same rounds on each run. A round makes one to five records of up to
  // eight characters from an alphabet heavy in quotes, then opens with a double quote one time in
  // four and a single quote otherwise.
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> records(1 + random() % 5);
    for (std::string& r : records) {
      r.resize(random() % 9);
      for (char& c : r) c = alphabet[random() % alphabet.size()];
    }
    records[0].insert(records[0].begin(), random() % 4 == 0 ? '"' : '\'');
    const PlainQuotedText plain = plainQuotedText(records);
    // Texts the records leave open are skipped; only records up to the closing one are written,
    // ending alternately in LF and CR LF.
    if (!plain.closed) continue;
    std::string content;
    for (size_t r = 0; r <= plain.closingRecord; ++r) content += records[r] + (r % 2 == 0 ? "\n" : "\r\n");
    input(content + "42\n");
    Text<40> t;
    int32_t next = 0;
    read(10, {t});
    read(10, {next});
    ASSERT_EQ(t.view(), Text<40>(plain.text).view()) << content;
    ASSERT_EQ(next, 42) << content;
    ++checked;
  }
  // At least 500 rounds must have closed for the check to count.
  EXPECT_GT(checked, 500);
}

}  // namespace
}  // namespace recio
