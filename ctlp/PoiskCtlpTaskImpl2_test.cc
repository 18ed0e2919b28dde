/*
 * Exercises the penalised search task from start to end, with a test model program run through a
 * test platform. It covers the penalised functional, built over a model functional and a control
 * vector; the reading of search parameters from the constants file; the task's initialisation and
 * search run; and Main. Each test writes the model's control files into a scoped working directory
 * and lets the platform run the model program. It then compares the captured console text, the
 * values held by the functional and the files written back. The file testmodel.mode steers what
 * the test model writes, so failing runs are set up by writing it after a successful first run.
 */
#include "PoiskCtlpTaskImpl2.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "random_source.h"
#include "testing/test_support.h"

namespace ctlp {
namespace {

using testing::CapturedConsole;
using testing::ModelRunLog;
using testing::ReadFile;
using testing::Report;
using testing::ScopedWorkDir;
using testing::TestModelBinary;
using testing::TestPlatform;
using testing::WriteFile;

// The dynamic control u starts at 0.5, is bounded to [0, 10] over times 0 to 10 and has two grid
// points. Every restriction, measured and functional line below names u as its SRC.
const std::string kU = " 0.5 '<NAME(u),U(ctlp),LB(0),RB(10),T0(0),TF(10),EPS(0.1),MAXINT(2)>'";
// An inequality restriction (OGRTYPE(<0)) with SI 2 and EI 0.5. It comes first in the inequality
// lists, so ineq_scales(0) reads 0.5.
const std::string kR1 =
    " 0 '<NAME(r1),SRC(u),E|(ogr),OGRTYPE(<0),SI(2),EI(0.5),Ogrfilename(r1.dat)>'";
// The only equality restriction (OGRTYPE(=0)). Setup turns its SI 3 into eq_weights(0) and its EI
// 0.25 into eq_tolerances(0).
const std::string kR2 =
    " 0 '<NAME(r2),SRC(u),E|(ogr),OGRTYPE(=0),SI(3),EI(0.25),Ogrfilename(r2.dat)>'";
// The second inequality restriction; its SI 4 is what ineq_weights(1) returns.
const std::string kR3 =
    " 0 '<NAME(r3),SRC(u),E|(ogr),OGRTYPE(<0),SI(4),EI(0.1),Ogrfilename(r3.dat)>'";
// A measured variable whose time and value pairs are read from y.dat.
const std::string kY = " 0 '<NAME(y),SRC(u),E|(exp),Expfilename(y.dat)>'";
// A functional term of type ADD whose times are read from f.dat.
const std::string kF = " 0 '<NAME(f),SRC(u),E|(func),FUNCTYPE(ADD),Funcfilename(f.dat)>'";
// Closes the constants list; WriteModel appends it after any extra constant lines a test passes.
const std::string kTerminator = "  0.0   '<I(++++)>' CONSTANTS\r\n";

// A model with one dynamic control variable of two points, three restrictions, a measured
// variable and a functional term; the constants file holds `constants` and the terminator.
void WriteModel(const std::string& constants = "") {
  // The fifth line names the template file tpl, whose first token after the number becomes the
  // script text.
  WriteFile("FILE_N1_.MOD", "1\n2\n3\n4\n'tpl' 'tpl.lst' '<no>'\n");
  WriteFile("tpl", " 0.0 '<SCR(t)>'\n");
  WriteFile("FILE_N3_.MOD", "'n3'\n'ext'\n'struct'\n'pro'\n'const'\n");
  // Its second, third and sixth lines name the control-value files vrc and vrp and the result file
  // res.
  WriteFile("file_n5_.mod", "'n5'\n'vrc'\n'vrp'\n'pro'\n'const'\n'res'\n");
  WriteFile("pro", kU + "\r\n" + kR1 + "\r\n" + kR2 + "\r\n" + kR3 + "\r\n" + kY + "\r\n" + kF +
                       "\r\n  0.0  '<I(++++)>'  PRODUCTS\r\n");
  // Extra constants, such as search parameters or constant controls, go before the terminator so
  // that the reader meets them.
  WriteFile("const", constants + kTerminator);
  WriteFile("r1.dat", "1\n");
  WriteFile("r2.dat", "6\n");
  WriteFile("r3.dat", "6\n");
  // Measured values: 2 at time 1 and 4 at time 6.
  WriteFile("y.dat", "1 2\n6 4\n");
  WriteFile("f.dat", "1\n");
}

// The model functional initialised with a model-run program, the control vector of the model
// files and the penalised functional set up over both.
struct PenalisedModel {
  explicit PenalisedModel(Platform& platform) : model(platform) {}
  // The steps run in order and && stops at the first failure: the model's initial run, then the
  // control vector from const and pro with the script text, then Setup over both.
  bool Init(const std::string& program) {
    return model.Init(program) && u.Init("const", "pro", "'<SCR(t)>'") &&
           penalised.Setup(model, u);
  }
  CKvadrFuncUE model;
  CUvec u;
  CPoiskProxyFunction2 penalised;
};

class TaskTest : public ::testing::Test {
 protected:
  ScopedWorkDir dir_;
  CapturedConsole console_;
  TestPlatform platform_;
};

TEST_F(TaskTest, SetupSizesTheRestrictionListsAndComputePrintsTheBlock) {
  WriteModel();
  PenalisedModel evaluation(platform_);
  ASSERT_TRUE(evaluation.Init(TestModelBinary()));
  CPoiskProxyFunction2& penalised = evaluation.penalised;
  // The two OGRTYPE(<0) restrictions fill the inequality lists and the one OGRTYPE(=0) restriction
  // fills the equality lists.
  EXPECT_EQ(penalised.ineq_scales.size(), 2u);
  EXPECT_EQ(penalised.ineq_values.size(), 2u);
  EXPECT_EQ(penalised.eq_tolerances.size(), 1u);
  EXPECT_EQ(penalised.eq_values.size(), 1u);
  // ineq_weights(1) is r3's SI, so r2 is left out of the inequality lists and the order of the
  // products file is kept.
  EXPECT_EQ(penalised.ineq_scales(0), 0.5);
  EXPECT_EQ(penalised.ineq_weights(1), 4.0);
  EXPECT_EQ(penalised.eq_tolerances(0), 0.25);
  EXPECT_EQ(penalised.eq_weights(0), 3.0);

  // Only the text printed after this point belongs to the evaluation, so the console is cut at the
  // current length.
  std::string before = console_.text();
  penalised(MinLib::X{0.2, 0.6});  // u = 2 at t = 0, 6 at t = 5
  // Reference run: u = 0.5 everywhere. r1: (2/0.5)^2/0.5^2*2; r2: 3*(|6/0.5|/0.25-0.5)^2;
  // r3: (6/0.5)^2/0.1^2*4; y: |(2-2)/2| + |(4-6)/4|; f: 2.
  EXPECT_EQ(console_.text().substr(before.size()),
            "\n\n\n u[0] 0.2(2)   u[1] 0.6(6)  \n"
            "<-- Restrictions values -->\n"
            " 0. " + kR1 + "\n\t128\n"
            " 1. " + kR2 + "\n\t6768.75\n"
            " 2. " + kR3 + "\n\t57600\n"
            "<-- End of Restrictions values -->\n"
            "0. FUNC(" + kF + ") = \n2\n"
            "0. EXP(" + kY + ") = \n0.5\n"
            "S(FUNC) = 3\nS(EXP) = 0.5\n\nCurrent functional value = 3.5\n");
  // The inequality values hold r1 and r3 in that order, and the equality value holds r2.
  EXPECT_EQ(penalised.ineq_values(0), 128);
  EXPECT_DOUBLE_EQ(penalised.ineq_values(1), 57600);
  EXPECT_EQ(penalised.eq_values(0), 6768.75);
  EXPECT_EQ(penalised.value, 3.5);
  EXPECT_EQ(penalised.eval_count, 1);
  // Two model runs: the one made by Init and the one made by this evaluation.
  EXPECT_EQ(ModelRunLog().size(), 2u);
  // The control values went to the files.
  EXPECT_NE(ReadFile("vrp").find("6.000000000000000e+000\t'<u(1)NAME(u),U(ctlp)"),
            std::string::npos);
}

// A time list with repeated and unordered times is valid input: its term sums the values at its
// distinct times over a whole evaluation, and every other variable keeps its own value.
TEST_F(TaskTest, TimeListOutOfOrderWithRepeatsOverAWholeEvaluation) {
  WriteModel();
  // The times are 6, 1, 6, 1, of which 1 and 6 are distinct. With u = 2 at time 1 and u = 6 at
  // time 6, the term is 2 + 6 = 8, not 16.
  WriteFile("f.dat", "6\n1\n6\n1\n");
  PenalisedModel evaluation(platform_);
  ASSERT_TRUE(evaluation.Init(TestModelBinary()));
  CPoiskProxyFunction2& penalised = evaluation.penalised;
  std::string before = console_.text();
  double result = penalised(MinLib::X{0.2, 0.6});  // u = 2 at t = 0, 6 at t = 5
  std::string block = console_.text().substr(before.size());
  std::string terms = block.substr(block.find("<-- End of Restrictions values -->\n"));
  EXPECT_EQ(terms, "<-- End of Restrictions values -->\n"
                   "0. FUNC(" + kF + ") = \n8\n"
                   "0. EXP(" + kY + ") = \n0.5\n"
                   "S(FUNC) = 9\nS(EXP) = 0.5\n\nCurrent functional value = 9.5\n");
  EXPECT_EQ(penalised.value, 9.5);
  EXPECT_EQ(penalised.ineq_values(0), 128);  // the restrictions as without the term
  EXPECT_EQ(penalised.eq_values(0), 6768.75);
  // The returned value adds the restriction penalties to the printed functional of 9.5, yet stays
  // below the failure value.
  EXPECT_GT(result, 9.5);
  EXPECT_LT(result, kFailedValue);
  // Only evaluations that did not score the failure value are counted.
  EXPECT_EQ(penalised.successes(), 1);
}

// A model run that leaves no result file, or one without a single row, scores the failure value
// as a whole, whatever kinds of variables the task has; the restrictions then add no penalty.
TEST_F(TaskTest, ModelRunWithoutRowsScoresTheFailureValue) {
  // Each case pairs a products file with the misbehaviour the test model is then told to show.
  struct Case {
    std::string products;
    std::string mode;
  } cases[] = {
      {kU + "\r\n" + kR1 + "\r\n" + kF + "\r\n", "silent"},
      {kU + "\r\n" + kR1 + "\r\n" + kF + "\r\n", "header"},
      {kU + "\r\n" + kR2 + "\r\n", "header"},
      {kU + "\r\n" + kY + "\r\n", "silent"},
  };
  for (const Case& c : cases) {
    WriteModel();
    WriteFile("pro", c.products);
    // Without the mode file, the model run of Init and the first evaluation both succeed.
    std::remove("testmodel.mode");
    PenalisedModel evaluation(platform_);
    ASSERT_TRUE(evaluation.Init(TestModelBinary())) << c.products;
    CPoiskProxyFunction2& penalised = evaluation.penalised;
    // The first evaluation succeeds and scores below the failure value.
    EXPECT_LT(penalised(MinLib::X{0.2, 0.6}), kFailedValue) << c.products;
    // From here on, the model writes no result file ("silent") or only its header lines
    // ("header").
    WriteFile("testmodel.mode", c.mode);
    EXPECT_EQ(penalised(MinLib::X{0.2, 0.6}), kFailedValue) << c.mode << " " << c.products;
    EXPECT_EQ(penalised.value, kFailedValue);
    // The failed evaluation does not raise the success count from the first one.
    EXPECT_EQ(penalised.successes(), 1);
    std::string text = console_.text();
    EXPECT_EQ(text.substr(text.rfind("Current functional value")),
              "Current functional value = 1e+30\n");
  }
}

// A model-run program that writes a given result file (none when `result` is empty).
class ScriptedResultPlatform : public TestPlatform {
 public:
  // Records the path and writes the result file res in place of a real model run.
  void RunProgram(const std::string& path) override {
    runs.push_back(path);
    if (!result.empty()) WriteFile("res", result);
  }
  // By default the file holds four header lines and no data row.
  std::string result = "h\nh\nh\nh\n";
};

TEST_F(TaskTest, TaskWithoutExperimentalVariablesNeedsAResultRow) {
  WriteModel();
  WriteFile("pro", kU + "\r\n");
  // The first four lines are a header. A numeric row after them, even after a blank line, in
  // exponent form or with CRLF, gives the value 1. No row, a non-numeric first line after the
  // header, or no file at all scores the failure value.
  struct Case {
    std::string result;
    double value;
  } cases[] = {
      {"h\nh\nh\nh\n0 1\n", 1.0},
      {"h\nh\nh\nh\n\n 1.5e+000\t2\r\n", 1.0},
      {"h\nh\nh\nh\n", kFailedValue},
      {"h\nh\nh\nh\n\nno rows\n1 2\n", kFailedValue},
      {"", kFailedValue},
  };
  for (const Case& c : cases) {
    // A fresh platform for each case, so that its result text and recorded runs start anew.
    ScriptedResultPlatform platform;
    PenalisedModel evaluation(platform);
    ASSERT_TRUE(evaluation.Init("model"));
    CPoiskProxyFunction2& penalised = evaluation.penalised;
    // Set only after Init, so that Init's run still sees the default result.
    platform.result = c.result;
    EXPECT_EQ(penalised(MinLib::X{0.2, 0.6}), c.value) << c.result;
    EXPECT_EQ(penalised.successes(), c.value < kFailedValue ? 1 : 0);
  }
}

// One block of constants lines and the search parameters expected after reading it.
struct ParameterCase {
  std::string lines;
  double epsilon;
  int iterations;
  double omega, sigma, step, teta;
  bool use_old;
};

TEST_F(TaskTest, SearchParameterTable) {
  // Rows to note: 2.9 and -2.7 iterations are cut towards zero, to 2 and -2. A later
  // ChisloIteracii replaces an earlier one, but a later UseOldCtlp 0 leaves the flag set. Tags
  // with a blank inside the quotes and unknown tags are skipped without a report. "0.1-119" is
  // read as 0.1 × 10^-119 = 1e-120.
  const ParameterCase cases[] = {
      {"", 0.1, 1, 0.2, 0.05, 1.0, 0.377, false},
      {" 0.5E-02 '<I(TochnostPoFunctional)>'\r\n 2.9 '<I(ChisloIteracii)>'\r\n"
       " 0.3 '<I(ParametrOtskoka)>'\r\n 0.02 '<I(TelesniiUgolKonusa)>'\r\n"
       " 0.5 '<I(NachalniiShag)>'\r\n 0.4 '<I(UgolSkanirovaniya)>'\r\n 1 '<I(UseOldCtlp)>'\r\n",
       0.005, 2, 0.3, 0.02, 0.5, 0.4, true},
      {"1 '<I(UseOldCtlp)>'\n0 '<I(UseOldCtlp)>'\n", 0.1, 1, 0.2, 0.05, 1.0, 0.377, true},
      {"3 '<I(ChisloIteracii)>'\n5 '<I(ChisloIteracii)>'\n-2.7 '<I(ChisloIteracii)>'\n", 0.1, -2,
       0.2, 0.05, 1.0, 0.377, false},
      // A huge finite count is the user's choice: as many descents as the count can hold.
      {"1e300 '<I(ChisloIteracii)>'\n", 0.1, 2147483647, 0.2, 0.05, 1.0, 0.377, false},
      {"-1e300 '<I(ChisloIteracii)>'\n", 0.1, -2147483647 - 1, 0.2, 0.05, 1.0, 0.377, false},
      {"7 '<I(Unknown)>'\n7 ' <I(NachalniiShag)>'\n7 '<I(NachalniiShag)> '\n0.1-119 "
       "'<I(TochnostPoFunctional)>'\n",
       1e-120, 1, 0.2, 0.05, 1.0, 0.377, false},
  };
  for (const ParameterCase& c : cases) {
    WriteFile("const", c.lines + kTerminator);
    CPoiskCtlpTask task(platform_);
    task.Epsilon = task.Omega = 99;  // set back to the defaults first
    ASSERT_TRUE(task.ReadSearchParameters("const")) << c.lines;
    EXPECT_DOUBLE_EQ(task.Epsilon, c.epsilon) << c.lines;
    EXPECT_EQ(task.Iterations, c.iterations) << c.lines;
    EXPECT_EQ(task.Omega, c.omega) << c.lines;
    EXPECT_EQ(task.Sigma, c.sigma) << c.lines;
    EXPECT_EQ(task.InitialStep, c.step) << c.lines;
    EXPECT_EQ(task.Teta, c.teta) << c.lines;
    EXPECT_EQ(task.UseOldCtlp, c.use_old) << c.lines;
  }
  // None of the table's lines, skipped ones included, produced a report.
  EXPECT_EQ(console_.text(), "");
}

TEST_F(TaskTest, SearchParameterFailures) {
  struct Case {
    std::string content;  // "" = no file
    std::string reports;
  } cases[] = {
      {"", Report("Can't open file", "const")},
      {"1 '<I(NachalniiShag)>'\nno number '<A>'\n",
       Report("Parser: Can't assign double value from string ", "no number '<A>'")},
      {"1 '<I(NachalniiShag)>'\n2 no quote\n",
       Report("Parser Error: Can't find first ' symbol in string ", "2 no quote") +
           Report("Parser: Can't get varible name from string: ", "2 no quote")},
      {"2 'one quote\n", Report("Parser Error: Can't find second ' symbol in string ", "one quote") +
                            Report("Parser: Can't get varible name from string: ", "one quote")},
      {"1 '<I(NachalniiShag)>'\n1 '" + std::string(1030, 'x') + "'\n",
       Report("Parser: Intup line is too big", "1 '" + std::string(1020, 'x'))},
  };
  // Removing const first lets the empty-content case test a missing file.
  for (const Case& c : cases) {
    std::remove("const");
    // The long-line case shows 1023 characters in its report ("1 '" plus 1020 x), cut from a line
    // of 1034 characters.
    if (!c.content.empty()) WriteFile("const", c.content);
    CapturedConsole console;
    CPoiskCtlpTask task(platform_);
    EXPECT_FALSE(task.ReadSearchParameters("const"));
    EXPECT_EQ(console.masked(), c.reports);
  }
}

TEST_F(TaskTest, InitConsoleRunsTheModelOnceAndPauses) {
  // Sets two iterations and adds a constant control k whose AFTER(9) gives its start value.
  WriteModel(" 0.2E+01 '<I(ChisloIteracii)>'\r\n"
             " 0.25E+00 '<NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(0.01),MAXINT(1),AFTER(9)>'"
             "\r\n");
  CPoiskCtlpTask task(platform_);
  ASSERT_TRUE(task.Init(TestModelBinary()));
  // A single pause follows Init's only model run.
  EXPECT_EQ(platform_.slept, std::vector<int>{3000});
  EXPECT_EQ(platform_.runs.size(), 1u);
  // Three points: two from u's grid and one from k.
  EXPECT_EQ(task.search_uvec.DotsNumber(), 3);
  EXPECT_EQ(task.search_uvec.vars.size(), 2u);
  EXPECT_EQ(task.Iterations, 2);
  std::string u_name = "NAME(u),U(ctlp),LB(0),RB(10),T0(0),TF(10),EPS(0.1),MAXINT(2)";
  // The banner and parameters come first, then each variable in order as it is found; u has no
  // AFTER attribute, so its missing-attribute report is expected.
  EXPECT_EQ(console_.masked(),
            std::string(62, '*') + "\nCTLP programm init:\n"
            "Common parameters:\nUse old ctlp = 0\nParametrs for \"POISK\":\n"
            "Epsilon = 0.1\nIteration number = 2\nOmega(bounce) = 0.2\n"
            "Sigma(cone's angel) = 0.05\nInitial step = 1\nTeta(Scaning angel) = 0.377\n"
            "Const ctlp varible found: 0.25E+00 '<NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),"
            "EPS(0.01),MAXINT(1),AFTER(9)>'\nUsing AFTER() value\n"
            "Dinamic ctlp varible found: " + kU + "\n" +
            Report("Parser: can't find attribute in the varible string", "AFTER", u_name) +
            "Not using AFTER() value\n"
            // k's AFTER value 9 lies outside its [0, 1]: the model gets 1.
            "Start value out of bounds moved to the nearest bound: time=1\tval=9\tused=1\tname="
            "NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(0.01),MAXINT(1),AFTER(9)\n"
            "Ogr-Experimental varible found: " + kR1 + "\n"
            "Ogr-Experimental varible found: " + kR2 + "\n"
            "Ogr-Experimental varible found: " + kR3 + "\n"
            "Experimental varible found: " + kY + "\n"
            "Func-Experimental varible found: " + kF + "\n");
}

// The refusals of the initialisation: each ends it with its report, before any model run.
TEST_F(TaskTest, InitFailures) {
  // Builds the three reports a refused constant control gives. The variable text is the part
  // between the first '<' and the last '>'.
  auto refused_variable = [](const std::string& line, const std::string& message) {
    std::string name = line.substr(line.find('<') + 1, line.rfind('>') - line.find('<') - 1);
    return Report(message, name) + Report("Const ctlp varible init with string error: ", line) +
           Report("Ctlp vector Init error");
  };
  // A data file that is not a regular file refuses the measured variable y and then the whole
  // experimental vector.
  auto refused_data = [](const std::string& file) {
    return Report("Data file is not a regular file: ", file) +
           Report("Experimental varible init with string error: ", kY) +
           "Experimental vector Init error!\n";
  };
  // Builds a constant control k with start value 1 and the given attributes.
  auto k = [](const std::string& attributes) {
    return "1 '<NAME(k),U(ctlp)," + attributes + ">'";
  };
  const std::string lb_above_rb = k("LB(1),RB(0),T0(0),TF(1),EPS(0.01),MAXINT(1)");
  const std::string negative_grid = k("LB(0),RB(1),T0(0),TF(1),EPS(0.01),MAXINT(-3)");
  const std::string large_grid = k("LB(0),RB(1),T0(0),TF(1),EPS(0.01),MAXINT(100001)");
  const std::string huge_grid = k("LB(0),RB(1),T0(0),TF(1),EPS(0.01),MAXINT(2000000000)");
  const std::string backwards = k("LB(0),RB(1),T0(2),TF(1),EPS(0.01),MAXINT(1)");
  const std::string grid_as_real = k("LB(0),RB(1),T0(0),TF(1),EPS(0.01),MAXINT(1e3)");
  // Replaces the leading "1" of the line with "nan", giving a start value that is not a number.
  const std::string nan_start = "nan" + k("LB(0),RB(1),T0(0),TF(1),EPS(0.01),MAXINT(1)").substr(1);
  struct Case {
    std::string constants;
    std::string change;  // "no template", "data dir", "data device", "products device" or ""
    std::string tail;
  } cases[] = {
      {lb_above_rb + "\n", "",
       refused_variable(lb_above_rb, "Parser: invalid LB, RB or EPS value in the varible string")},
      {negative_grid + "\n", "",
       refused_variable(negative_grid, "Parser: invalid MAXINT value in the varible string")},
      {large_grid + "\n", "",
       refused_variable(large_grid, "Parser: invalid MAXINT value in the varible string")},
      {huge_grid + "\n", "",
       refused_variable(huge_grid, "Parser: invalid MAXINT value in the varible string")},
      {backwards + "\n", "",
       refused_variable(backwards, "Parser: invalid T0 or TF value in the varible string")},
      {"nan '<I(TochnostPoFunctional)>'\n", "",
       Report("Parser: invalid search parameter value in the string ",
              "nan '<I(TochnostPoFunctional)>'")},
      {"-inf '<I(NachalniiShag)>'\n", "",
       Report("Parser: invalid search parameter value in the string ", "-inf '<I(NachalniiShag)>'")},
      {"nan '<I(ChisloIteracii)>'\n", "",
       Report("Parser: invalid search parameter value in the string ", "nan '<I(ChisloIteracii)>'")},
      {"-inf '<I(ChisloIteracii)>'\n", "",
       Report("Parser: invalid search parameter value in the string ",
              "-inf '<I(ChisloIteracii)>'")},
      {"inf '<I(ChisloIteracii)>'\n", "",
       Report("Parser: invalid search parameter value in the string ", "inf '<I(ChisloIteracii)>'")},
      {"1e400 '<I(ChisloIteracii)>'\n", "",
       Report("Parser: invalid search parameter value in the string ",
              "1e400 '<I(ChisloIteracii)>'")},
      {"nan '<I(UseOldCtlp)>'\n", "",
       Report("Parser: invalid search parameter value in the string ", "nan '<I(UseOldCtlp)>'")},
      {grid_as_real + "\n", "",
       Report("Parser: Can't assign tag's value from the string!", "MAXINT",
              "NAME(k),U(ctlp),LB(0),RB(1),T0(0),TF(1),EPS(0.01),MAXINT(1e3)") +
           Report("Const ctlp varible init with string error: ", grid_as_real) +
           Report("Ctlp vector Init error")},
      {nan_start + "\n", "",
       refused_variable(nan_start, "Parser: invalid start value in the varible string")},
      {"", "data dir", refused_data("y.dat")},
      {"", "data device", refused_data("y.dat")},
      {"1 '<I(UseOldCtlp)>'\n", "",
       Report("Can't open file", "vrc") + Report("Old ctlp read error")},
      {"", "no template", Report("Can't open file:", "tpl")},
      {"", "products device",  // a stream that never ends is refused before it is read
       Report("File is not a regular file: ", "pro") + Report("Ctlp vector Init error")},
  };
  // Each case rewrites the whole model, so the changes of one case do not reach the next.
  for (const Case& c : cases) {
    WriteModel(c.constants);
    if (c.change == "no template") std::remove("tpl");
    // Both data cases first remove y.dat, then put a directory or a device link in its place.
    if (c.change.rfind("data", 0) == 0) std::remove("y.dat");
    if (c.change == "data dir") std::filesystem::create_directory("y.dat");
    if (c.change == "data device") std::filesystem::create_symlink("/dev/null", "y.dat");
    if (c.change == "products device") {
      std::remove("pro");
      std::filesystem::create_symlink("/dev/zero", "pro");
    }
    CapturedConsole console;
    TestPlatform platform;
    CPoiskCtlpTask task(platform);
    EXPECT_FALSE(task.Init(TestModelBinary())) << c.constants << c.change;
    std::string text = console.masked();
    // Only the end of the console is compared, because the text before it depends on how far the
    // initialisation got.
    ASSERT_GE(text.size(), c.tail.size()) << text;
    EXPECT_EQ(text.substr(text.size() - c.tail.size()), c.tail);
    // The refusals come before any model run or pause.
    EXPECT_TRUE(platform.runs.empty());
    EXPECT_TRUE(platform.slept.empty());
    // y.dat may now be a directory or a link, and remove_all clears both.
    if (c.change.rfind("data", 0) == 0) std::filesystem::remove_all("y.dat");
  }
}

TEST_F(TaskTest, InitRestartsFromOldControlValues) {
  // UseOldCtlp 1 makes Init take the start values from the vrc and vrp files rather than from the
  // products file.
  WriteModel("1 '<I(UseOldCtlp)>'\n");
  std::string u_name = "NAME(u),U(ctlp),LB(0),RB(10),T0(0),TF(10),EPS(0.1),MAXINT(2)";
  WriteFile("vrc", " 0.0\t\t'<I(++++)>' CONSTANTS\r\n");
  // Two point lines for u, at times 0 and 5, with the values 7.5 and 2.5.
  WriteFile("vrp", ControlLines(0.0, 0, 7.5, u_name, "\t'<SCR(t)>'") +
                       ControlLines(5.0, 1, 2.5, u_name, "\t'<SCR(t)>'"));
  CPoiskCtlpTask task(platform_);
  ASSERT_TRUE(task.Init(TestModelBinary()));
  std::vector<double> values;
  for (const auto& p : task.search_uvec.vars[0].points) values.push_back(p.second);
  // The old values replace u's start value of 0.5 at both points.
  EXPECT_EQ(values, (std::vector<double>{7.5, 2.5}));
}

TEST_F(TaskTest, RunStartsFromTheNormalisedPointAndEvaluatesOnceMoreAtTheEnd) {
  // The initial step is 0.
  WriteModel(" 0.0 '<I(NachalniiShag)>'\r\n");
  // u has a single point; its start 2.5 on [0, 10] is normalised to 0.25.
  WriteFile("pro", " 2.5 '<NAME(u),U(ctlp),LB(0),RB(10),T0(0),TF(10),EPS(0.1),MAXINT(1)>'\r\n" +
                       kY + "\r\n");
  WriteFile("y.dat", "1 4\n");  // optimum u = 4, i.e. x = 0.4
  CPoiskCtlpTask task(platform_);
  ASSERT_TRUE(task.Init(TestModelBinary()));
  std::string before = console_.text();
  ASSERT_TRUE(task.Run());
  std::string run = console_.text().substr(before.size());
  EXPECT_EQ(run.substr(0, run.find("<-- Restrictions")),
            "Dots number = 1\n\n\n\n u[0] 0.25(2.5)  \n");
  // The search is started from the normalised point 0.25.
  std::size_t banner = run.find("***********Init Poisk*************\n******x0***********\n0.25\n"
                                "***********Run Poisk*************\n");
  EXPECT_NE(banner, std::string::npos);
  int blocks = 0;
  for (std::size_t at = run.find("Current functional value"); at != std::string::npos;
       at = run.find("Current functional value", at + 1))
    ++blocks;
  // Each printed block is one evaluation with one model run; the extra run is Init's.
  EXPECT_EQ(static_cast<int>(ModelRunLog().size()), 1 + blocks);
  EXPECT_EQ(static_cast<int>(platform_.runs.size()), 1 + blocks);
  std::size_t minimum = run.find("func minimum: ");
  ASSERT_NE(minimum, std::string::npos);
  // 14 is the length of "func minimum: ".
  EXPECT_NEAR(std::stod(run.substr(minimum + 14)), 1.0, 0.01);
  // The files belong to the point found: the last value line of u.
  std::string vrp = ReadFile("vrp");
  // The value stands at the start of the line that holds u(0), so the text is cut just after the
  // line end before it.
  double u = std::stod(vrp.substr(vrp.rfind("\n", vrp.find("'<u(0)NAME(u)")) + 1));
  EXPECT_NEAR(u, 4.0, 0.1);
}

// Main in the same process, on the test platform.
int RunMain(std::vector<std::string> args, TestPlatform& platform) {
  // args is a local copy, so the pointers taken from it stay valid while Main runs. argv ends with
  // a null pointer, and argc counts the program name but not that null.
  std::vector<char*> argv;
  args.insert(args.begin(), "ctlp");
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return Main(static_cast<int>(args.size()), argv.data(), platform);
}

TEST_F(TaskTest, MainFailures) {
  // 259 characters are accepted as the model path and 260 are refused.
  std::string p259(259, 'p'), p260(260, 'p');
  struct Case {
    std::vector<std::string> args;
    bool priority_ok;
    std::string console;  // masked, whole or (ending in "...") its start
  } cases[] = {
      {{}, true, "Simprg path:\n" + Report("You must set simprg filename as the first argument!")},
      {{p260}, true, Report("simprg name is too big!")},
      {{std::string(200, 'a'), std::string(59, 'b')}, true,
       Report("simprg name is too big!")},  // 200 + 1 + 59 = 260
      {{"model"}, false, "Simprg path:model\n" + Report("SetPriorityClass failed!")},
      {{p259}, true, "Simprg path:" + p259 + "\n" + std::string(62, '*') +
                         "\nCTLP programm init:\n" + Report("Can't open file:", "file_n3_.mod") +
                         Report("Task initialize error!")},
      {{"my dir", "model"}, true, "Simprg path:my dir model\n" + std::string(62, '*') +
                                      "\nCTLP programm init:\n" +
                                      Report("Can't open file:", "file_n3_.mod") +
                                      Report("Task initialize error!")},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    TestPlatform platform;
    platform.priority_ok = c.priority_ok;
    // Every failure, whether it comes from the arguments, the priority or the task, ends with
    // status 1.
    EXPECT_EQ(RunMain(c.args, platform), 1);
    EXPECT_EQ(console.masked(), c.console);
    // No case gets as far as running the model.
    EXPECT_TRUE(platform.runs.empty());
  }
}

TEST_F(TaskTest, MainRunsToTheEndWithStartAndEndTime) {
  WriteModel();
  WriteFile("pro", " 2.5 '<NAME(u),U(ctlp),LB(0),RB(10),T0(0),TF(10),EPS(0.5),MAXINT(1)>'\r\n" +
                       kY + "\r\n");
  WriteFile("y.dat", "1 4\n");
  // The clock fields print as day/month/year hour:minute without zero padding, so the last field
  // shows as "0:5".
  platform_.now = {14, 12, 2026, 0, 5};
  EXPECT_EQ(RunMain({TestModelBinary()}, platform_), 0);
  std::string text = console_.text();
  // 12 is the length of "Simprg path:".
  EXPECT_EQ(text.substr(0, 12 + TestModelBinary().size() + 1),
            "Simprg path:" + TestModelBinary() + "\n");
  std::string end = "Start Time: 14/12/2026 0:5\nEnd Time: 14/12/2026 0:5\n";
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
  EXPECT_EQ(platform_.slept, std::vector<int>{3000});
}

TEST_F(TaskTest, SameSeedSameRun) {
  std::string outputs[2];
  for (std::string& output : outputs) {
    WriteModel();
    // Two coordinates (the random part of the search needs more than one), coarse precision.
    WriteFile("pro", " 2.5 '<NAME(u),U(ctlp),LB(0),RB(10),T0(0),TF(10),EPS(1),MAXINT(2)>'\r\n" +
                         kY + "\r\n");
    // Removed so that both runs start with the same model log.
    std::remove("testmodel.log");
    CapturedConsole console;
    TestPlatform platform;
    // The same seed for both runs.
    platform.seed = 777;
    // Clears any Gaussian value cached by an earlier draw, which would otherwise make the second
    // run differ.
    MinLib::ResetGaussCache();
    EXPECT_EQ(RunMain({TestModelBinary()}, platform), 0);
    output = console.text();
  }
  // Identical console text shows that the whole search repeats for a given seed.
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_NE(outputs[0].find("func minimum: "), std::string::npos);
}

// A run in which no model run succeeded still ends its search and writes its files, says so on
// standard error and ends with status 2.
class FailingAfterInitPlatform : public TestPlatform {
 public:
  void RunProgram(const std::string& path) override {
    // runs still holds only Init's run when the second call arrives, so that run and every later
    // one misbehave.
    if (runs.size() == 1) WriteFile("testmodel.mode", mode);
    TestPlatform::RunProgram(path);
  }
  std::string mode;
};

TEST_F(TaskTest, NoModelRunSucceededEndsWithStatusTwo) {
  for (const char* mode : {"silent", "header"}) {
    WriteModel();
    WriteFile("pro", " 2.5 '<NAME(u),U(ctlp),LB(0),RB(10),T0(0),TF(10),EPS(0.5),MAXINT(1)>'\r\n" +
                         kY + "\r\n");
    WriteFile("y.dat", "1 4\n");
    std::remove("testmodel.mode");
    std::remove("vrp");
    FailingAfterInitPlatform platform;
    platform.mode = mode;
    CapturedConsole console;
    ::testing::internal::CaptureStderr();
    // Init succeeded, but every evaluation of the search failed.
    EXPECT_EQ(RunMain({TestModelBinary()}, platform), kNoModelRunSucceeded) << mode;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ctlp: no model run succeeded: every evaluation scored 1e+30\n");
    std::string text = console.text();
    EXPECT_NE(text.find("func minimum: 1e+30\nStart Time: "), std::string::npos);
    EXPECT_GT(platform.runs.size(), 2u);
    // vrp was removed beforehand, so finding u's line shows that this run wrote it.
    EXPECT_NE(ReadFile("vrp").find("'<u(0)NAME(u),U(ctlp)"), std::string::npos);
    // The backup copy matches the file the run wrote last.
    EXPECT_EQ(ReadFile("d_vrp"), ReadFile("vrp"));
  }
}

}  // namespace
}  // namespace ctlp
