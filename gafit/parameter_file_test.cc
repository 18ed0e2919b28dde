#include "parameter_file.h"

#include <sstream>

#include <gtest/gtest.h>

namespace gafit {
namespace {

struct Expected {
  std::vector<std::string> names;
  std::vector<double> initial, lower, upper;
  int badRecord;
};

void expectRecords(const std::string& text, bool named, const Expected& want) {
  std::istringstream in(text);
  ParameterRecords got = readParameterRecords(in, named);
  EXPECT_EQ(got.names, want.names) << text;
  EXPECT_EQ(got.initialValues, want.initial) << text;
  EXPECT_EQ(got.lowerBounds, want.lower) << text;
  EXPECT_EQ(got.upperBounds, want.upper) << text;
  EXPECT_EQ(got.badRecord, want.badRecord) << text;
}

TEST(ParameterFile, NamedRecordsInFileOrder) {
  const Expected want{{"'<I(K1)>'", "k2"}, {0.5, 2}, {0, -1}, {1, 3}, 0};
  expectRecords("'<I(K1)>' 0.5 0 1\nk2 2 -1 3\n", true, want);
  // Line breaks carry no meaning, and the last line need not end with a line feed.
  expectRecords("'<I(K1)>' 0.5\n0 1 k2\n2\n-1 3", true, want);
  expectRecords("'<I(K1)>'\t0.5 0 1\r\nk2 2 -1 3\r\n", true, want);
}

TEST(ParameterFile, UnnamedRecords) {
  expectRecords("1 0 2\n3 2 4\n", false, {{}, {1, 3}, {0, 2}, {2, 4}, 0});
  expectRecords("1 0 2 3 2 4", false, {{}, {1, 3}, {0, 2}, {2, 4}, 0});
}

TEST(ParameterFile, TrailingIncompleteRecordIsDropped) {
  expectRecords("1 0 2\n3 2\n", false, {{}, {1}, {0}, {2}, 0});
  expectRecords("a 1 0 2\nb 3", true, {{"a"}, {1}, {0}, {2}, 0});
  expectRecords("a 1 0 2\nb", true, {{"a"}, {1}, {0}, {2}, 0});
}

TEST(ParameterFile, EmptyFileHoldsNoRecords) {
  expectRecords("", false, {{}, {}, {}, {}, 0});
  expectRecords("  \n\n", true, {{}, {}, {}, {}, 0});
}

TEST(ParameterFile, BadValueStopsWithItsRecordNumber) {
  // Records before the bad one are kept; the number is counted from 1.
  expectRecords("1 0 2\n3 x 4\n5 4 6\n", false, {{}, {1}, {0}, {2}, 2});
  expectRecords("1 0 2abc\n", false, {{}, {}, {}, {}, 1});
  expectRecords("1 0 1e999\n", false, {{}, {}, {}, {}, 1});
  expectRecords("1 nan 2\n", false, {{}, {}, {}, {}, 1});
  // A named file read as unnamed: the first name stands where a number belongs.
  expectRecords("a 1 0 2\n", false, {{}, {}, {}, {}, 1});
  expectRecords("a 1 0 2\nb c 0 2\n", true, {{"a"}, {1}, {0}, {2}, 2});
}

TEST(ParameterFile, OverlongTokenIsABadRecord) {
  const std::string longest(kLongestToken, 'n');
  expectRecords(longest + " 1 0 2\n", true, {{longest}, {1}, {0}, {2}, 0});
  expectRecords("a 1 0 2\n" + longest + "n 1 0 2\n", true, {{"a"}, {1}, {0}, {2}, 2});
  // Zero bytes, as a link to a device gives them: one endless token, refused, not held.
  expectRecords(std::string(3 * kLongestToken, '\0'), false, {{}, {}, {}, {}, 1});
}

// The refusal names what is wrong with the record: a word one character past the bound, where a
// name or where a number belongs, is told as too long, never as a value that is no number.
TEST(ParameterFile, RefusalNamesTheCause) {
  const std::string tooLong(kLongestToken + 1, '1');
  const struct Case {
    std::string text;
    bool named;
    std::string cause;
  } cases[] = {
      {"a 1 0 2\nb 1 x 2\n", true, "bad value in record 2"},
      {"1 0 2abc\n", false, "bad value in record 1"},
      {"a 1 0 2\n" + tooLong + " 1 0 2\n", true,
       "the name in record 2 is longer than 4096 characters"},
      {"a 1 0 " + tooLong + "\n", true, "a value in record 1 is longer than 4096 characters"},
      {"1 0 2\n1 " + tooLong + " 2\n", false, "a value in record 2 is longer than 4096 characters"},
      // Unnamed records: the first word is a number, and a long one is told as a value.
      {tooLong + " 0 2\n", false, "a value in record 1 is longer than 4096 characters"},
  };
  for (const Case& k : cases) {
    std::istringstream in(k.text);
    const ParameterRecords records = readParameterRecords(in, k.named);
    EXPECT_EQ(badRecordCause(records), k.cause) << k.text.substr(0, 40);
  }
}

}  // namespace
}  // namespace gafit
