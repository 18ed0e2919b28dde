/*
 * Checks the line layout of free-format writes: `written` sends one write statement to a fresh
 * file on unit 5 and returns its bytes, so each expectation is the whole text, records ending in
 * CR LF.
 */
#include <gtest/gtest.h>

#include <string>

#include "recio.h"
#include "recio_test_util.h"

namespace recio {
namespace {

using testing_util::readFile;

class FreeWrite : public testing_util::TempDirTest {
 protected:
  // The lines one free-format write statement of `items` puts into a fresh file.
  std::string written(std::initializer_list<OutItem> items) {
    open(5, "out.txt");
    write(5, items);
    close(5);
    std::string bytes = readFile("out.txt");
    std::remove("out.txt");
    return bytes;
  }
};

TEST_F(FreeWrite, BlankRulesBetweenTextsAndNumbers) {
  const int32_t five = 5, seven = 7;
  const double x = 7.0, y = -0.5;
  EXPECT_EQ(written({"abc"}), " abc\r\n");
  EXPECT_EQ(written({five}), "           5\r\n");
  EXPECT_EQ(written({"/* n=", seven}), " /* n=           7\r\n");
  // A real fills 24 columns, trailing blanks included, and a text after a number gets one blank.
  EXPECT_EQ(written({x, "x"}), "   7.00000000000000      x\r\n");
  // A text after a text gets no blank between them.
  EXPECT_EQ(written({"ab", "cd  ", "e"}), " abcd  e\r\n");
  EXPECT_EQ(written({five, seven}), "           5           7\r\n");
  EXPECT_EQ(written({five, y, "t"}), "           5 -0.500000000000000      t\r\n");
  // An empty list still writes one empty record.
  EXPECT_EQ(written({}), "\r\n");
}

TEST_F(FreeWrite, TextFieldsAtTheirFullDeclaredLength) {
  Text<8> name("ab");
  EXPECT_EQ(written({name, "|"}), " ab      |\r\n");
}

TEST_F(FreeWrite, NumbersThatDoNotFitStartANewLine) {
  int32_t v[7] = {1, 2, 3, 4, 5, 6, 7};
  // Six 12-column integers fill 72 columns; the seventh would pass 80.
  EXPECT_EQ(written({OutItem::array(v, 7)}),
            "           1           2           3           4           5           6\r\n"
            "           7\r\n");
  double r[4] = {1.0, 2.0, 3.0, 4.0};
  // Three 24-column reals make 72 columns; a fourth would reach 96, so it starts a new line.
  EXPECT_EQ(written({OutItem::array(r, 4)}),
            "   1.00000000000000        2.00000000000000        3.00000000000000     \r\n"
            "   4.00000000000000     \r\n");
}

TEST_F(FreeWrite, LongTextsAreCutIntoLinesOfSeventyNine) {
  // 479 characters give six 79-character pieces and a 5-character one, each on its own line after
  // one blank.
  std::string text(479, ' ');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  std::string want;
  for (size_t at = 0; at < text.size(); at += 79) want += " " + text.substr(at, 79) + "\r\n";
  EXPECT_EQ(written({text}), want);
  // A text that does not fit on a line already holding something starts a new line first.
  std::string thirty(30, 'q');
  const int32_t n = 1;
  // 1 and a blank take 13 columns and two texts 60 more; a third would reach 103, so it starts a
  // new line with its own blank.
  EXPECT_EQ(written({n, thirty, thirty, thirty}),
            "           1 " + thirty + thirty + "\r\n " + thirty + "\r\n");
  // Exactly 80 characters still fit: one blank and 79.
  std::string s79(79, 'z');
  EXPECT_EQ(written({s79}), " " + s79 + "\r\n");
}

TEST_F(FreeWrite, ConsoleLinesEndWithLineFeedAlone) {
  ::testing::internal::CaptureStdout();
  const int32_t seven = 7;
  write(kConsole, {"/* n=", seven});
  write(kConsole, {"abc"});
  close(kConsole);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), " /* n=           7\n abc\n");
}

}  // namespace
}  // namespace recio
