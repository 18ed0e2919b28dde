#include "Uvec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>

#include "testing/test_support.h"

namespace ctlp {
namespace {

using testing::CapturedConsole;
using testing::ReadFile;
using testing::Report;
using testing::ScopedWorkDir;
using testing::WriteFile;

std::vector<double> Times(const CUvar& var) {
  std::vector<double> times;
  for (const auto& p : var.points) times.push_back(p.first);
  return times;
}

TEST(CUvarInitTest, GridAndAttributes) {
  struct Case {
    std::string line;
    std::vector<double> times;
    double initial;
  } cases[] = {
      {" 0.5E+00 '<NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(10),EPS(0.01),MAXINT(4),AFTER(0.2)>'",
       {0, 2.5, 5, 7.5}, 0.5},
      {"2 '<NAME(k),U(ctlp),LB(-1),RB(3),T0(1),TF(2),EPS(1e-3),MAXINT(1),AFTER(5)>'", {1}, 2},
      {"2 '<NAME(k),U(ctlp),LB(-1),RB(3),T0(0),TF(10),EPS(1e-3),MAXINT(3),AFTER(5)>'",
       {0, 10.0 / 3.0, (10.0 / 3.0) * 2}, 2},
      {"0.1-119 '<NAME(k),U(ctlp),LB(-1),RB(3),T0(0),TF(10),EPS(1),MAXINT(0),AFTER(5)>'", {}, 0},
      {"1 '<NAME(k),U(ctlp),LB(-1),RB(3),T0(2),TF(2),EPS(1),MAXINT(2),AFTER(5)>'", {2}, 1},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    CUvar var;
    ASSERT_TRUE(var.Init(c.line, true)) << c.line;
    EXPECT_EQ(Times(var), c.times) << c.line;
    for (const auto& p : var.points) EXPECT_EQ(double(p.second), c.initial);
    EXPECT_EQ(var.name, c.line.substr(c.line.find('<') + 1, c.line.rfind('>') - c.line.find('<') - 1));
    EXPECT_TRUE(var.hasAfter);
    EXPECT_TRUE(var.isConst);
    EXPECT_EQ(console.text(), "Using AFTER() value\n");
  }
}

TEST(CUvarInitTest, AttributesReadFromTheName) {
  CapturedConsole console;
  CUvar var;
  ASSERT_TRUE(var.Init("1 '<NAME(k),U(ctlp),LB(-1),RB(3),T0(0.5),TF(2),EPS(0.25),MAXINT(+2)>' tag",
                       false));
  EXPECT_EQ(var.LB, -1);
  EXPECT_EQ(var.RB, 3);
  EXPECT_EQ(var.T0, 0.5);
  EXPECT_EQ(var.TF, 2);
  EXPECT_EQ(var.EPS, 0.25);
  EXPECT_EQ(var.MAXINT, 2);
  EXPECT_FALSE(var.hasAfter);
  EXPECT_FALSE(var.isConst);
  std::string name = "NAME(k),U(ctlp),LB(-1),RB(3),T0(0.5),TF(2),EPS(0.25),MAXINT(+2)";
  EXPECT_EQ(var.name, name);
  EXPECT_EQ(console.masked(),
            Report("Parser: can't find attribute in the varible string", "AFTER", name) +
                "Not using AFTER() value\n");
}

TEST(CUvarInitTest, Refusals) {
  const std::string tail = "T0(0),TF(1),EPS(0.1),MAXINT(2)";
  struct Case {
    std::string line;
    std::string console;  // masked
  } cases[] = {
      {"'<NAME(k),U(ctlp)>'",
       "Parser Error: Can't assign double value from string '<NAME(k),U(ctlp)>'\n"},
      {"1 '<NAME(k),U(ctlp),RB(1)," + tail + ">'",
       Report("Parser: can't find attribute in the varible string", "LB",
              "NAME(k),U(ctlp),RB(1)," + tail)},
      {"1 '<NAME(k),U(ctlp),LB(0),RB(x)," + tail + ">'",
       Report("Parser: Can't assign tag's value from the string!", "RB",
              "NAME(k),U(ctlp),LB(0),RB(x)," + tail)},
      {"1 '<NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(0.1),MAXINT(many)>'",
       Report("Parser: Can't assign tag's value from the string!", "MAXINT",
              "NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(0.1),MAXINT(many)")},
      // Attributes the search cannot work with.
      {"1 '<NAME(k),U(ctlp),LB(1),RB(1)," + tail + ">'",
       Report("Parser: invalid LB, RB or EPS value in the varible string",
              "NAME(k),U(ctlp),LB(1),RB(1)," + tail)},
      {"1 '<NAME(k),U(ctlp),LB(2),RB(1)," + tail + ">'",
       Report("Parser: invalid LB, RB or EPS value in the varible string",
              "NAME(k),U(ctlp),LB(2),RB(1)," + tail)},
      {"1 '<NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(0),MAXINT(2)>'",
       Report("Parser: invalid LB, RB or EPS value in the varible string",
              "NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(0),MAXINT(2)")},
      {"1 '<NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(-0.1),MAXINT(2)>'",
       Report("Parser: invalid LB, RB or EPS value in the varible string",
              "NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(-0.1),MAXINT(2)")},
      {"1 '<NAME(k),U(ctlp),LB(0),RB(inf),T0(0),TF(1),EPS(0.1),MAXINT(2)>'",
       Report("Parser: invalid LB, RB or EPS value in the varible string",
              "NAME(k),U(ctlp),LB(0),RB(inf),T0(0),TF(1),EPS(0.1),MAXINT(2)")},
      {"1 '<NAME(k),U(ctlp),LB(0),RB(1),T0(nan),TF(1),EPS(0.1),MAXINT(2)>'",
       Report("Parser: invalid T0 or TF value in the varible string",
              "NAME(k),U(ctlp),LB(0),RB(1),T0(nan),TF(1),EPS(0.1),MAXINT(2)")},
      {"1 '<NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1e999),EPS(0.1),MAXINT(2)>'",
       Report("Parser: invalid T0 or TF value in the varible string",
              "NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1e999),EPS(0.1),MAXINT(2)")},
      // A grid running backwards, a variable that would drop out of the search, and grids that
      // would only exhaust memory and disk.
      {"1 '<NAME(k),U(ctlp),LB(0),RB(1),T0(1),TF(0.5),EPS(0.1),MAXINT(2)>'",
       Report("Parser: invalid T0 or TF value in the varible string",
              "NAME(k),U(ctlp),LB(0),RB(1),T0(1),TF(0.5),EPS(0.1),MAXINT(2)")},
      {"1 '<NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(0.1),MAXINT(-1)>'",
       Report("Parser: invalid MAXINT value in the varible string",
              "NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(0.1),MAXINT(-1)")},
      {"1 '<NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(0.1),MAXINT(100001)>'",
       Report("Parser: invalid MAXINT value in the varible string",
              "NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(0.1),MAXINT(100001)")},
      {"1 '<NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(0.1),MAXINT(2000000000)>'",
       Report("Parser: invalid MAXINT value in the varible string",
              "NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(0.1),MAXINT(2000000000)")},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    CUvar var;
    EXPECT_FALSE(var.Init(c.line, true)) << c.line;
    EXPECT_EQ(console.masked(), c.console) << c.line;
    EXPECT_TRUE(var.points.empty()) << c.line;
  }
}

// A number that is no ordinary number is refused, never read as another: a start value or AFTER
// value that is not finite, and a grid size that is not a whole integer (never cut to its first
// digits: "1e3" would be 1 point).
TEST(CUvarInitTest, NumbersThatAreNotOrdinaryAreRefused) {
  const std::string head = "NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(0.1),";
  struct Case {
    std::string start;       // the line's first number
    std::string attributes;  // after `head`
    std::string message;
    bool names_field;  // the report names the field ("MAXINT")
  } cases[] = {
      {"nan", "MAXINT(2)", "Parser: invalid start value in the varible string", false},
      {"-inf", "MAXINT(2)", "Parser: invalid start value in the varible string", false},
      {"inf", "MAXINT(2)", "Parser: invalid start value in the varible string", false},
      {"1e400", "MAXINT(2)", "Parser: invalid start value in the varible string", false},
      {"1", "MAXINT(2),AFTER(nan)", "Parser: invalid AFTER value in the varible string", false},
      {"1", "MAXINT(2),AFTER(-1e400)", "Parser: invalid AFTER value in the varible string", false},
      {"1", "MAXINT(1e3)", "Parser: Can't assign tag's value from the string!", true},
      {"1", "MAXINT(1e400)", "Parser: Can't assign tag's value from the string!", true},
      {"1", "MAXINT(12.5)", "Parser: Can't assign tag's value from the string!", true},
      {"1", "MAXINT(4x)", "Parser: Can't assign tag's value from the string!", true},
      {"1", "MAXINT(nan)", "Parser: Can't assign tag's value from the string!", true},
      {"1", "MAXINT(inf)", "Parser: Can't assign tag's value from the string!", true},
  };
  for (const Case& c : cases) {
    std::string name = head + c.attributes;
    std::string line = c.start + " '<" + name + ">'";
    CapturedConsole console;
    CUvar var;
    EXPECT_FALSE(var.Init(line, true)) << line;
    EXPECT_EQ(console.masked(), c.names_field ? Report(c.message, "MAXINT", name)
                                              : Report(c.message, name))
        << line;
    EXPECT_TRUE(var.points.empty()) << line;
  }
}

TEST(CUvarInitTest, LargestGridIsAccepted) {
  CapturedConsole console;
  CUvar var;
  ASSERT_TRUE(var.Init("1 '<NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(0.1),MAXINT(100000)>'",
                       true));
  EXPECT_EQ(var.points.size(), 100000u);
}

// Two constant variables of three points each and one dynamic variable of two points, the
// second constant one with an AFTER point.
class CUvecFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile("const",
              " 0.1E+01 '<NAME(k1),B(1)>'\r\n"
              " 0.5E+00 '<NAME(a),U(ctlp),LB(0),RB(1),T0(0),TF(3),EPS(0.01),MAXINT(3)>'\r\n"
              "2 '<NAME(b),U(ctlp),LB(0),RB(10),T0(0),TF(1.5),EPS(0.1),MAXINT(3),AFTER(7)>'\r\n"
              "  0.0   '<I(++++)>' CONSTANTS\r\n");
    WriteFile("pro",
              " 0.0E+00 '<NAME(p1)>'\n"
              "-1.5 '<NAME(c),U(ctlp),LB(-2),RB(2),T0(0),TF(10),EPS(0.01),MAXINT(2)>'");
  }
  ScopedWorkDir dir_;
};

TEST_F(CUvecFilesTest, InitReadsBothFilesInOrder) {
  CapturedConsole console;
  CUvec u;
  ASSERT_TRUE(u.Init("const", "pro", "'<SCR(1)>'"));
  ASSERT_EQ(u.vars.size(), 3u);
  EXPECT_EQ(u.name, "'<SCR(1)>'");
  EXPECT_TRUE(u.vars[0].isConst);
  EXPECT_TRUE(u.vars[1].isConst);
  EXPECT_FALSE(u.vars[2].isConst);  // the last line of the products file has no line end
  EXPECT_EQ(u.DotsNumber(), 8);
  std::string a = "NAME(a),U(ctlp),LB(0),RB(1),T0(0),TF(3),EPS(0.01),MAXINT(3)";
  std::string c = "NAME(c),U(ctlp),LB(-2),RB(2),T0(0),TF(10),EPS(0.01),MAXINT(2)";
  EXPECT_EQ(console.masked(),
            "Const ctlp varible found: 0.5E+00 '<" + a + ">'\n" +
                Report("Parser: can't find attribute in the varible string", "AFTER", a) +
                "Not using AFTER() value\n"
                "Const ctlp varible found:2 '<NAME(b),U(ctlp),LB(0),RB(10),T0(0),TF(1.5),"
                "EPS(0.1),MAXINT(3),AFTER(7)>'\n"
                "Using AFTER() value\n"
                "Dinamic ctlp varible found: -1.5 '<" + c + ">'\n" +
                Report("Parser: can't find attribute in the varible string", "AFTER", c) +
                "Not using AFTER() value\n");
}

TEST_F(CUvecFilesTest, WriteGoldenBytes) {
  CapturedConsole console;
  CUvec u;
  ASSERT_TRUE(u.Init("const", "pro", "'<SCR(1)>'"));
  u.vars[0].points[1.0] = 0.25;
  WriteFile("vrc", "");
  WriteFile("vrp", "");
  ASSERT_TRUE(u.Write("vrc", "vrp"));
  std::string a = "NAME(a),U(ctlp),LB(0),RB(1),T0(0),TF(3),EPS(0.01),MAXINT(3)";
  std::string b = "NAME(b),U(ctlp),LB(0),RB(10),T0(0),TF(1.5),EPS(0.1),MAXINT(3),AFTER(7)";
  std::string c = "NAME(c),U(ctlp),LB(-2),RB(2),T0(0),TF(10),EPS(0.01),MAXINT(2)";
  auto triple = [](const std::string& t, int n, const std::string& v, const std::string& name,
                   const std::string& tail) {
    std::string k = std::to_string(n);
    return t + "\t'<u(time_out)u(" + k + ")>'" + tail + "\r\n" + t + "\t'<u(" + k +
           ")i##(Start_new_Koshy_task)>'" + tail + "\r\n" + v + "\t'<u(" + k + ")" + name + ">'" +
           tail + "\r\n";
  };
  EXPECT_EQ(ReadFile("vrc"),
            triple("0.000000000000000e+000", 0, "5.000000000000000e-001", a, "") +
                triple("1.000000000000000e+000", 1, "2.500000000000000e-001", a, "") +
                triple("2.000000000000000e+000", 2, "5.000000000000000e-001", a, "") +
                triple("0.000000000000000e+000", 3, "2.000000000000000e+000", b, "") +
                triple("5.000000000000000e-001", 4, "2.000000000000000e+000", b, "") +
                triple("1.000000000000000e+000", 5, "2.000000000000000e+000", b, "") +
                triple("1.500000000000000e+000", 6, "7.000000000000000e+000", b, ""));
  EXPECT_EQ(ReadFile("vrp"),
            triple("0.000000000000000e+000", 7, "-1.500000000000000e+000", c, "\t'<SCR(1)>'") +
                triple("5.000000000000000e+000", 8, "-1.500000000000000e+000", c,
                       "\t'<SCR(1)>'"));
  // Write appends: a second call doubles the content.
  std::string once = ReadFile("vrc");
  ASSERT_TRUE(u.Write("vrc", "vrp"));
  EXPECT_EQ(ReadFile("vrc"), once + once);
}

TEST_F(CUvecFilesTest, WriteFailsWhenAFileCannotBeOpened) {
  CapturedConsole console;
  CUvec u;
  ASSERT_TRUE(u.Init("const", "pro", "s"));
  EXPECT_FALSE(u.Write("nodir/vrc", "vrp"));
  EXPECT_FALSE(u.Write("vrc", "nodir/vrp"));
  std::string text = console.masked();
  EXPECT_NE(text.find(Report("Can't open file", "nodir/vrc")), std::string::npos);
  EXPECT_NE(text.find(Report("Can't open file", "nodir/vrp")), std::string::npos);
}

TEST_F(CUvecFilesTest, ControlLineLongerThan511IsWrittenWhole) {
  CUvec u;
  CUvar var;
  var.name = std::string(600, 'N');
  var.points[0.0] = 1.0;
  var.isConst = false;
  u.vars = {var};
  u.name = "script";
  ASSERT_TRUE(u.Write("vrc", "vrp"));
  EXPECT_NE(ReadFile("vrp").find("\t'<u(0)" + var.name + ">'\tscript\r\n"), std::string::npos);
}

TEST_F(CUvecFilesTest, ReadOldRoundTripIncludingThirds) {
  WriteFile("const2",
            "1 '<NAME(a),U(ctlp),LB(0),RB(1),T0(0),TF(10),EPS(0.01),MAXINT(3)>'\r\n"
            "2 '<NAME(gone),U(ctlp),LB(0),RB(10),T0(0),TF(1),EPS(0.1),MAXINT(1)>'\r\n");
  WriteFile("pro2", "-1.5 '<NAME(c),U(ctlp),LB(-2),RB(2),T0(0),TF(10),EPS(0.01),MAXINT(2)>'\n");
  CapturedConsole console;
  CUvec old;
  ASSERT_TRUE(old.Init("const2", "pro2", "s"));
  int v = 0;
  for (CUvar& var : old.vars)
    for (auto& p : var.points) p.second = 0.125 * ++v;
  WriteFile("vrc", "");
  WriteFile("vrp", "");
  ASSERT_TRUE(old.Write("vrc", "vrp"));

  WriteFile("const3", "1 '<NAME(a),U(ctlp),LB(0),RB(1),T0(0),TF(10),EPS(0.01),MAXINT(3)>'\r\n");
  CUvec fresh;
  ASSERT_TRUE(fresh.Init("const3", "pro2", "s"));
  std::string before = console.text();
  ASSERT_TRUE(fresh.ReadOld("vrc", "vrp"));
  std::vector<double> values;
  for (const CUvar& var : fresh.vars)
    for (const auto& p : var.points) values.push_back(p.second);
  // Grid times 10/3 and 20/3 come back within the tolerance; the vanished variable is passed
  // over without a word.
  EXPECT_EQ(values, (std::vector<double>{0.125, 0.25, 0.375, 0.625, 0.75}));
  std::string text = console.text().substr(before.size());
  EXPECT_EQ(text.find("gone"), std::string::npos);
  EXPECT_NE(text.find("Time point referenced from vrc_evol successfully accepted\ntime=3.33333"
                      "\tval=0.25\tname=NAME(a),U(ctlp),LB(0),RB(1),T0(0),TF(10),EPS(0.01),"
                      "MAXINT(3)Time point"),
            std::string::npos)
      << text;
}

// A record may hold ">" of its own: its points come back from the lines Write put them on, in
// both files, and the console names the whole record.
TEST_F(CUvecFilesTest, ReadOldTakesBackRecordsHoldingAnAngleBracket) {
  const std::string k = "NAME(k),NOTE(k>0),U(ctlp),LB(0),RB(1),T0(0),TF(10),EPS(0.01),MAXINT(2)";
  const std::string u = "NAME(u),U(ctlp),LB(0),RB(1),T0(0),TF(10),EPS(0.01),MAXINT(1),NOTE(>)";
  WriteFile("angle_const", "0.5 '<" + k + ">'\r\n");
  WriteFile("angle_pro", "0.5 '<" + u + ">'\r\n");
  CapturedConsole console;
  CUvec old;
  ASSERT_TRUE(old.Init("angle_const", "angle_pro", "'<SCR(>)>'"));
  ASSERT_EQ(old.vars.size(), 2u);
  ASSERT_EQ(old.vars[0].name, k);
  ASSERT_EQ(old.vars[1].name, u);
  old.vars[0].points[5.0] = 0.125;
  old.vars[1].points[0.0] = 0.875;
  WriteFile("vrc", "");
  WriteFile("vrp", "");
  ASSERT_TRUE(old.Write("vrc", "vrp"));
  CUvec fresh;
  ASSERT_TRUE(fresh.Init("angle_const", "angle_pro", "'<SCR(>)>'"));
  std::string before = console.text();
  ASSERT_TRUE(fresh.ReadOld("vrc", "vrp"));
  EXPECT_EQ(fresh.vars[0].points, old.vars[0].points);
  EXPECT_EQ(fresh.vars[1].points, old.vars[1].points);
  EXPECT_EQ(console.text().substr(before.size()),
            "Time point referenced from vrc_evol successfully accepted\ntime=0\tval=0.5\tname=" +
                k +
                "Time point referenced from vrc_evol successfully accepted\ntime=5\tval=0.125"
                "\tname=" + k +
                "Time point referenced from vrc_evol successfully accepted\ntime=0\tval=0.875"
                "\tname=" + u);
}

// The tolerance of a time read back grows with the time: on a grid far from 0 the times written
// with 16 significant digits differ from the grid's by more than 1e-10, and every point comes
// back all the same; a time off by twice the tolerance does not.
TEST_F(CUvecFilesTest, ReadOldToleranceIsRelativeToTheTime) {
  WriteFile("far",
            "0 '<NAME(f),U(ctlp),LB(0),RB(1),T0(1000000),TF(1000010),EPS(0.1),MAXINT(3)>'\r\n");
  WriteFile("none", "");
  CapturedConsole console;
  CUvec old;
  ASSERT_TRUE(old.Init("far", "none", "s"));
  ASSERT_EQ(old.vars[0].points.size(), 3u);
  int v = 0;
  for (auto& p : old.vars[0].points) p.second = 0.25 * ++v;
  WriteFile("vrc", "");
  WriteFile("vrp", "");
  ASSERT_TRUE(old.Write("vrc", "vrp"));
  // The grid's last time as written differs from the grid time itself.
  const double last = std::prev(old.vars[0].points.end())->first;
  ASSERT_NE(std::stod(FormatLe(last)), last);
  const std::string f = old.vars[0].name;
  std::ofstream("vrc", std::ios::binary | std::ios::app)
      << ControlLines(1000000.0 + 5e-5, 3, 0.125, f, "")    // within 1e-10 x 1e6 of a grid time
      << ControlLines(last + 2e-4, 4, 0.875, f, "");        // twice that away
  CUvec fresh;
  ASSERT_TRUE(fresh.Init("far", "none", "s"));
  std::string before = console.text();
  ASSERT_TRUE(fresh.ReadOld("vrc", "vrp"));
  std::vector<double> values;
  for (const auto& p : fresh.vars[0].points) values.push_back(p.second);
  EXPECT_EQ(values, (std::vector<double>{0.125, 0.5, 0.75}));
  std::string text = console.text().substr(before.size());
  std::size_t accepted = 0;
  for (std::size_t at = text.find("successfully accepted"); at != std::string::npos;
       at = text.find("successfully accepted", at + 1))
    ++accepted;
  EXPECT_EQ(accepted, 4u) << text;
  EXPECT_NE(text.find("can't be accepted(no such time point)\ntime=1.00001e+06\tval=0.875"),
            std::string::npos)
      << text;
}

// Grid points closer together than the tolerance: each saved value goes back to the grid point
// nearest to its time, not to the first one within the tolerance; a time between two points goes
// to the nearer one.
TEST_F(CUvecFilesTest, ReadOldTakesTheNearestOfGridPointsWithinTheTolerance) {
  WriteFile("tiny", "0 '<NAME(t),U(ctlp),LB(0),RB(1),T0(0),TF(1e-10),EPS(0.1),MAXINT(3)>'\r\n");
  WriteFile("none", "");
  CapturedConsole console;
  CUvec old;
  ASSERT_TRUE(old.Init("tiny", "none", "s"));
  ASSERT_EQ(old.vars[0].points.size(), 3u);
  const std::vector<double> grid = Times(old.vars[0]);
  ASSERT_LT(grid[2] - grid[0], 1e-10);  // all three within the tolerance of each other
  int v = 0;
  for (auto& p : old.vars[0].points) p.second = 0.25 * ++v;
  WriteFile("vrc", "");
  WriteFile("vrp", "");
  ASSERT_TRUE(old.Write("vrc", "vrp"));
  CUvec fresh;
  ASSERT_TRUE(fresh.Init("tiny", "none", "s"));
  ASSERT_TRUE(fresh.ReadOld("vrc", "vrp"));
  EXPECT_EQ(fresh.vars[0].points, old.vars[0].points);
  // Times just past the middle between two points, and one beyond the last.
  const std::string t = fresh.vars[0].name;
  WriteFile("vrc", ControlLines(grid[0] + 0.6 * (grid[1] - grid[0]), 0, 0.125, t, "") +
                       ControlLines(grid[2] - 0.4 * (grid[2] - grid[1]), 1, 0.375, t, "") +
                       ControlLines(grid[2] + 5e-11, 2, 0.625, t, ""));
  CUvec between;
  ASSERT_TRUE(between.Init("tiny", "none", "s"));
  ASSERT_TRUE(between.ReadOld("vrc", "vrp"));
  std::vector<double> values;
  for (const auto& p : between.vars[0].points) values.push_back(p.second);
  EXPECT_EQ(values, (std::vector<double>{0.0, 0.125, 0.625}));
}

// A value outside its variable's [LB, RB], from the constants file or taken back on a restart, is
// moved to the bound it passes, with one console line that names the variable, the time, the
// value read and the value used; values within the bounds, the bounds themselves included, stay
// without a word. The AFTER point's value is held to the bounds too.
TEST_F(CUvecFilesTest, ValuesOutsideTheirBoundsAreMovedToTheNearestBound) {
  const std::string a = "NAME(a),U(ctlp),LB(0),RB(1),T0(0),TF(3),EPS(0.01),MAXINT(3)";
  const std::string b = "NAME(b),U(ctlp),LB(-1),RB(2),T0(0),TF(4),EPS(0.1),MAXINT(2),AFTER(7)";
  const std::string c = "NAME(c),U(ctlp),LB(-2),RB(2),T0(0),TF(10),EPS(0.01),MAXINT(2)";
  WriteFile("bounds_const", "8 '<" + a + ">'\r\n-3 '<" + b + ">'\r\n");
  WriteFile("bounds_pro", "-2 '<" + c + ">'\r\n");
  CapturedConsole console;
  CUvec u;
  ASSERT_TRUE(u.Init("bounds_const", "bounds_pro", "s"));
  u.vars[2].points[5.0] = 2.0;  // on its bound
  std::string before = console.text();
  u.MoveIntoBounds();
  auto moved = [](const std::string& time, const std::string& read, const std::string& used,
                  const std::string& name) {
    return "Start value out of bounds moved to the nearest bound: time=" + time + "\tval=" +
           read + "\tused=" + used + "\tname=" + name + "\n";
  };
  EXPECT_EQ(console.text().substr(before.size()),
            moved("0", "8", "1", a) + moved("1", "8", "1", a) + moved("2", "8", "1", a) +
                moved("0", "-3", "-1", b) + moved("2", "-3", "-1", b) + moved("4", "7", "2", b));
  auto values = [](const CUvar& var) {
    std::vector<double> v;
    for (const auto& p : var.points) v.push_back(p.second);
    return v;
  };
  EXPECT_EQ(values(u.vars[0]), (std::vector<double>{1, 1, 1}));
  EXPECT_EQ(values(u.vars[1]), (std::vector<double>{-1, -1}));
  EXPECT_EQ(u.vars[1].AFTER, 2.0);
  EXPECT_EQ(values(u.vars[2]), (std::vector<double>{-2, 2}));
  before = console.text();
  u.MoveIntoBounds();
  EXPECT_EQ(console.text(), before);  // nothing left to move

  // A restart's value: the point's own time is named.
  WriteFile("vrc", ControlLines(1.0, 0, 1.5, a, "") + ControlLines(2.0, 1, -0.25, a, ""));
  WriteFile("vrp", kDynamicTerminator);
  ASSERT_TRUE(u.ReadOld("vrc", "vrp"));
  before = console.text();
  u.MoveIntoBounds();
  EXPECT_EQ(console.text().substr(before.size()),
            moved("1", "1.5", "1", a) + moved("2", "-0.25", "0", a));
  EXPECT_EQ(values(u.vars[0]), (std::vector<double>{1, 1, 0}));
}

TEST_F(CUvecFilesTest, ReadOldTimeNotOnTheGrid) {
  CapturedConsole console;
  CUvec u;
  ASSERT_TRUE(u.Init("const", "pro", "s"));
  std::string a = "NAME(a),U(ctlp),LB(0),RB(1),T0(0),TF(3),EPS(0.01),MAXINT(3)";
  std::string c = "NAME(c),U(ctlp),LB(-2),RB(2),T0(0),TF(10),EPS(0.01),MAXINT(2)";
  WriteFile("vrc", ControlLines(0.5, 0, 0.9, a, "") + ControlLines(1.0 + 1e-12, 1, 0.8, a, ""));
  WriteFile("vrp", ControlLines(4.0, 0, 1.9, c, "\ts"));
  std::string before = console.text();
  ASSERT_TRUE(u.ReadOld("vrc", "vrp"));
  EXPECT_EQ(double(u.vars[0].points[1.0]), 0.8);
  EXPECT_EQ(double(u.vars[0].points[0.0]), 0.5);
  EXPECT_EQ(console.text().substr(before.size()),
            "Time point referenced from vrc_evol can't be accepted(no such time point)\n"
            "time=0.5\tval=0.9\tname=" + a +
                "Time point referenced from vrc_evol successfully accepted\n"
                "time=1\tval=0.8\tname=" + a +
                "Time point referenced from vrc_evol can't be accepted\n"
                "time=4\tval=1.9\tname=" + c);
}

TEST_F(CUvecFilesTest, ReadOldReportsLinesWithoutPointNumber) {
  CapturedConsole console;
  CUvec u;
  ASSERT_TRUE(u.Init("const", "pro", "s"));
  WriteFile("vrc", ControlLines(0.0, 0, 0.9, "NAME(zz)", "") + " 0.0\t\t'<I(++++)>' CONSTANTS\r\n");
  WriteFile("vrp", ControlLines(0.0, 1, 0.9, "NAME(yy)", "\ts"));
  std::string before = console.masked();
  // The point of a variable declared no more is passed over without a word; the terminator's
  // lookup is reported.
  EXPECT_TRUE(u.ReadOld("vrc", "vrp"));
  EXPECT_EQ(console.masked().substr(before.size()),
            Report("Parser: can't find attribute in the varible string", "u",
                   " 0.0\t\t'<I(++++)>' CONSTANTS"));
  EXPECT_FALSE(u.ReadOld("missing", "vrp"));
  EXPECT_NE(console.masked().find(Report("Can't open file", "missing")), std::string::npos);
}

// A restart takes its values or fails with a report. A file that holds a line of a form ctlp
// writes there - a point (a time line and a value line of its number), a time request or a
// terminator line - is a control-value file: its points restart their variables, also where a
// time is no longer on the grid, and the points of a variable declared otherwise today and value
// lines without a number are passed over; a file of requests or a terminator alone restarts
// nothing. Refused: a file with none of these forms (random bytes, an empty file, a value line
// without a number alone, a time line without its value line, a request or terminator that is
// not one) while variables of its kind wait for values, and a value that is not finite.
TEST_F(CUvecFilesTest, ReadOldRefusesFilesItCannotRestartFrom) {
  const std::string a = "NAME(a),U(ctlp),LB(0),RB(1),T0(0),TF(3),EPS(0.01),MAXINT(3)";
  const std::string a4 = "NAME(a),U(ctlp),LB(0),RB(1),T0(0),TF(3),EPS(0.01),MAXINT(4)";
  const std::string c = "NAME(c),U(ctlp),LB(-2),RB(2),T0(0),TF(10),EPS(0.01),MAXINT(2)";
  std::string noise;
  std::uint32_t state = 20261214;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1103515245u + 12345u;
    char byte = static_cast<char>(state >> 24);
    noise += (i % 200 == 199) ? '\n' : byte == '\n' ? ' ' : byte;  // lines below the length limit
  }
  const std::string good_vrc = ControlLines(1.0, 0, 0.25, a, "");
  const std::string good_vrp = ControlLines(5.0, 1, 1.5, c, "\ts");
  const std::string no_number = "2.000000000000000e+000\t'<u(time_out)u(1)>'\r\n"
                                "2.000000000000000e+000\t'<u(1)i##(Start_new_Koshy_task)>'\r\n"
                                "none\t'<u(1)" + a + ">'\r\n";
  const std::string time_line_alone = "1.000000000000000e+000\t'<u(time_out)u(0)>'\r\n"
                                      "1.000000000000000e+000\t'<u(0)i##(Start_new_Koshy_task)>'\r\n";
  // What a run without constant control variables leaves: its time requests and terminator.
  const std::string requests = "1.000000000000000e+000\t'<u(time_out)u(e0)>'\r\n"
                               "2.500000000000000e+000\t'<u(time_out)u(e1)>'\r\n";
  const std::string vrc_end = " 0.0\t\t'<I(++++)>' CONSTANTS\r\n";
  const std::string vrp_end = " 0.0   '<I(++++)>' '<I(++++)>' CONSTANTS\r\n";
  // A point whose numbers are one character each, as a user may write it.
  const std::string short_numbers = "1\t'<u(time_out)u(0)>'\r\n"
                                    "1\t'<u(0)i##(Start_new_Koshy_task)>'\r\n"
                                    "1\t'<u(0)" + a + ">'\r\n";
  const std::string not_found_vrc = Report("Old ctlp values not found in: ", "vrc");
  const std::string not_found_vrp = Report("Old ctlp values not found in: ", "vrp");
  struct Case {
    std::string vrc, vrp;
    bool ok;
    std::string last_report;  // masked; "" when the restart goes through
    std::vector<double> a_values;  // the points of a at 0, 1, 2 after a restart that goes through
    double c_value;  // the point of c at 5 after a restart that goes through
    int lookup_reports;  // the reports of lines without a point number, in one that goes through
  } cases[] = {
      {good_vrc, good_vrp, true, "", {0.5, 0.25, 0.5}, 1.5, 0},
      // A time off the grid; a variable declared anew.
      {ControlLines(0.7, 0, 0.25, a, ""), good_vrp, true, "", {0.5, 0.5, 0.5}, 1.5, 0},
      {ControlLines(1.0, 0, 0.25, a4, ""), good_vrp, true, "", {0.5, 0.5, 0.5}, 1.5, 0},
      {good_vrc + no_number, good_vrp, true, "", {0.5, 0.25, 0.5}, 1.5, 0},
      {short_numbers, good_vrp, true, "", {0.5, 1.0, 0.5}, 1.5, 0},
      // Times that are no ordinary numbers lie on no grid.
      {ControlLines(INFINITY, 0, 0.25, a, ""), good_vrp, true, "", {0.5, 0.5, 0.5}, 1.5, 0},
      {ControlLines(-INFINITY, 0, 0.25, a, ""), good_vrp, true, "", {0.5, 0.5, 0.5}, 1.5, 0},
      {ControlLines(NAN, 0, 0.25, a, ""), good_vrp, true, "", {0.5, 0.5, 0.5}, 1.5, 0},
      {"1e999\t'<u(time_out)u(0)>'\r\n0.25\t'<u(0)" + a + ">'\r\n", good_vrp, true, "",
       {0.5, 0.5, 0.5}, 1.5, 0},
      // Each request meets the terminator, whose lookup is reported.
      {requests + vrc_end, good_vrp, true, "", {0.5, 0.5, 0.5}, 1.5, 2},
      {requests, good_vrp, true, "", {0.5, 0.5, 0.5}, 1.5, 0},
      {vrc_end, vrp_end, true, "", {0.5, 0.5, 0.5}, -1.5, 0},
      {vrp_end, vrc_end, true, "", {0.5, 0.5, 0.5}, -1.5, 0},  // the files' names swapped
      // Blank lines, and a terminator without its line end.
      {good_vrc, "\n\n" + vrp_end.substr(0, vrp_end.size() - 2), true, "", {0.5, 0.25, 0.5},
       -1.5, 0},
      {noise, good_vrp, false, not_found_vrc, {}, 0, 0},
      {good_vrc, noise, false, not_found_vrp, {}, 0, 0},
      {good_vrc, "", false, not_found_vrp, {}, 0, 0},
      {no_number, good_vrp, false, not_found_vrc, {}, 0, 0},
      {time_line_alone, good_vrp, false, not_found_vrc, {}, 0, 0},
      {"x\t'<u(time_out)u(e0)>'\r\n", good_vrp, false, not_found_vrc, {}, 0, 0},
      {"1.0\t'<u(time_out)u(e)>'\r\n", good_vrp, false, not_found_vrc, {}, 0, 0},
      {"1.0\t'<u(time_out)u(12)>'\r\n", good_vrp, false, not_found_vrc, {}, 0, 0},
      {"1.0\t'<u(time_out)u(e1x)>'\r\n", good_vrp, false, not_found_vrc, {}, 0, 0},
      {"1.000000000000000e+000\t'<u(e0)>'\r\n", good_vrp, false, not_found_vrc, {}, 0, 0},
      {" 0.0\t'<I(++++)>' CONSTANTS\r\n", good_vrp, false, not_found_vrc, {}, 0, 0},
      {good_vrc, vrp_end.substr(0, vrp_end.size() - 2) + "x\r\n", false, not_found_vrp, {}, 0, 0},
      {ControlLines(1.0, 0, NAN, a, ""), good_vrp, false, "", {}, 0, 0},
      {good_vrc, ControlLines(5.0, 1, -INFINITY, c, "\ts"), false, "", {}, 0, 0},
      {requests + ControlLines(1.0, 0, NAN, a, "") + vrc_end, good_vrp, false, "", {}, 0, 0},
  };
  for (const Case& k : cases) {
    WriteFile("vrc", k.vrc);
    WriteFile("vrp", k.vrp);
    CapturedConsole console;
    CUvec u;
    ASSERT_TRUE(u.Init("const", "pro", "s"));
    std::string before = console.masked();
    EXPECT_EQ(u.ReadOld("vrc", "vrp"), k.ok) << k.vrc << k.vrp;
    std::string text = console.masked().substr(before.size());
    if (k.ok) {
      const std::string lookup = Report("Parser: can't find attribute in the varible string",
                                        "u", vrc_end.substr(0, vrc_end.size() - 2));
      std::string lookups;
      for (int i = 0; i < k.lookup_reports; ++i) lookups += lookup;
      EXPECT_EQ(text.substr(0, lookups.size()), lookups) << text;
      EXPECT_EQ(text.find("Error", lookups.size()), std::string::npos) << text;
      EXPECT_EQ(text.find("MAXINT(4)"), std::string::npos) << text;  // passed over silently
      EXPECT_EQ(double(u.vars[2].points[5.0]), k.c_value) << k.vrp;
      std::vector<double> a_values;
      for (const auto& p : u.vars[0].points) a_values.push_back(p.second);
      EXPECT_EQ(a_values, k.a_values) << k.vrc;
      continue;
    }
    std::string expected = k.last_report;
    if (expected.empty()) {  // the value line that is not finite
      std::string file = (k.vrc == good_vrc ? k.vrp : k.vrc);
      std::size_t value_at = file.find(k.vrc == good_vrc ? "\t'<u(1)NAME" : "\t'<u(0)NAME");
      std::size_t begin = file.rfind('\n', value_at) + 1;
      std::string value_line = file.substr(begin, file.find("\r\n", value_at) - begin);
      expected = Report("Parser: invalid old control value in the string ", value_line);
    }
    ASSERT_GE(text.size(), expected.size()) << text;
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
  }
}

// The index answers what a scan of the whole file finds: for a point number, every other line
// whose "u" value is that number or that has none, in file order.
TEST(PointLineIndexTest, EqualsThePlainScanOnRandomFiles) {
  std::mt19937 random(20261214);
  const std::vector<std::string> forms = {
      "1.0\t'<u(time_out)u(%)>'",  "1.0\t'<u(%)i##(Start_new_Koshy_task)>'",
      "2.5\t'<u(%)NAME(a)>'\ts", " 0.0\t\t'<I(++++)>' CONSTANTS",
      "3 '<NAME(b)>' u", "4 '<u%>'", "5 '<q(1)u(%)>'", "6 '<xu(%)>'", ""};
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> lines;
    int count = std::uniform_int_distribution<int>(0, 40)(random);
    for (int i = 0; i < count; ++i) {
      std::string line = forms[random() % forms.size()];
      std::size_t mark = line.find('%');
      if (mark != std::string::npos) line.replace(mark, 1, std::to_string(random() % 5));
      lines.push_back(line);
    }
    PointLineIndex index(lines);
    for (int p = 0; p < 6; ++p) {
      std::string point = std::to_string(p);
      std::vector<std::size_t> scan;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string value;
        if (lines[i].find("u(time_out)") != std::string::npos) continue;
        if (!FindAttrValue("u", lines[i], value) || value == point) scan.push_back(i);
      }
      EXPECT_EQ(index.LinesFor(point), scan) << "round " << round << " point " << p;
    }
  }
}

// Restarting from the files of a large grid takes time linear in its points: 30,000 points
// (90,000 lines, each point's "u(time_out)" line also meeting the terminator line without a
// number) come back within seconds, where a scan of the file per point would take hours.
TEST_F(CUvecFilesTest, ReadOldOfALargeGridIsQuick) {
  const std::string line =
      "0 '<NAME(big),U(ctlp),LB(0),RB(1),T0(0),TF(30000),EPS(0.1),MAXINT(30000)>'\r\n";
  WriteFile("big", line);
  WriteFile("none", "");
  CapturedConsole console;
  CUvec old;
  ASSERT_TRUE(old.Init("big", "none", "s"));
  int v = 0;
  for (auto& p : old.vars[0].points) p.second = (++v % 7) * 0.125;
  WriteFile("vrc", "");
  WriteFile("vrp", "");
  ASSERT_TRUE(old.Write("vrc", "vrp"));
  std::ofstream("vrc", std::ios::binary | std::ios::app) << " 0.0\t\t'<I(++++)>' CONSTANTS\r\n";
  CUvec fresh;
  ASSERT_TRUE(fresh.Init("big", "none", "s"));
  // CPU time, which a busy machine does not stretch as it does the wall-clock time.
  const std::clock_t start = std::clock();
  ASSERT_TRUE(fresh.ReadOld("vrc", "vrp"));
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  EXPECT_LT(seconds, 60.0);
  EXPECT_EQ(fresh.vars[0].points, old.vars[0].points);
  std::string text = console.text();
  std::size_t reports = 0;
  for (std::size_t at = text.find("Error Parser: can't find attribute"); at != std::string::npos;
       at = text.find("Error Parser: can't find attribute", at + 1))
    ++reports;
  EXPECT_EQ(reports, 30000u + 2u);  // one per point, and the two AFTER lookups of Init
}

TEST(CUvecInitTest, FailuresOfTheFiles) {
  ScopedWorkDir dir;
  WriteFile("const", "1 '<NAME(a),U(ctlp),LB(0),RB(1),T0(0),TF(3),EPS(0),MAXINT(3)>'\n");
  WriteFile("pro", "1 '<A(1)>'\n" + std::string(600, 'x') + "\n");
  WriteFile("good", "1 '<A(1)>'\n");
  struct Case {
    std::string constants, products, last_report;
  } cases[] = {
      {"none", "good", Report("Can't open file", "none")},
      {"good", "none", Report("Can't open file", "none")},
      {"good", "pro", Report("Parser: Input line too big in file ", "pro")},
      {"const", "good",
       Report("Const ctlp varible init with string error: ",
              "1 '<NAME(a),U(ctlp),LB(0),RB(1),T0(0),TF(3),EPS(0),MAXINT(3)>'")},
      {"good", "const",
       Report("Dinamic ctlp varible init with string error: ",
              "1 '<NAME(a),U(ctlp),LB(0),RB(1),T0(0),TF(3),EPS(0),MAXINT(3)>'")},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    CUvec u;
    EXPECT_FALSE(u.Init(c.constants, c.products, "s"));
    std::string text = console.masked();
    ASSERT_GE(text.size(), c.last_report.size());
    EXPECT_EQ(text.substr(text.size() - c.last_report.size()), c.last_report);
  }
}

}  // namespace
}  // namespace ctlp
