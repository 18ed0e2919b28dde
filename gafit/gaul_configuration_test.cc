/*
 * Tests GaulConfiguration and parseOptions. It checks that a fresh configuration holds the
 * expected defaults and that each option key writes only its own field. It also checks that option
 * words map to the engine's operator functions, how order, repeats and unknown words are treated,
 * which inputs are refused with which message, and the text that print writes. Each test builds a
 * fresh configuration and passes it a word list that includes "cfg" and a parameter file written
 * into a scratch directory. It then reads refusal() and the fields. A parameter file holds one
 * record per line: initial value, lower bound and upper bound, led by a name when "model nmcol" is
 * given.
 */
#include "gaul_configuration.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "test_entity.h"
#include "unprivileged_user.h"

namespace {

using gafit::parseOptions;

// Each test gets its own scratch directory and two parameter files written at construction: one
// with three unnamed records and one with two named records.
class GaulConfigurationTest : public ::testing::Test {
 protected:
  // Must stay declared before unnamed and named, because members are initialized in declaration
  // order and both of their initializers write into this directory.
  gafit::ScratchDir dir;
  // Read as initial values 0.5, 2, -1, lower bounds 0, 1, -2 and upper bounds 1, 3, 0, which gives
  // a chromosome length of 3.
  std::string unnamed = dir.write("unnamed.txt", "0.5 0 1\n2 1 3\n-1 -2 0\n");
  // Each record starts with a name. Read without "model nmcol", the name is not a number, so this
  // file is refused at record 1 (see Refusals).
  std::string named = dir.write("named.txt", "a 0.5 0 1\nb 2 1 3\n");
};

TEST_F(GaulConfigurationTest, ConstructorDefaults) {
  // The seed comes from the current time, so the check brackets construction between two clock
  // readings; it still passes if the second ticks over during construction.
  const unsigned before = unsigned(std::time(nullptr));
  GaulConfiguration c;
  const unsigned after = unsigned(std::time(nullptr));
  EXPECT_TRUE(c.lowerBounds.empty() && c.upperBounds.empty() && c.initialValues.empty());
  EXPECT_TRUE(c.parameterNames.empty());
  // Zero means records are read without a leading name; only "model nmcol" turns it on.
  EXPECT_EQ(c.namedRecords, 0);
  EXPECT_GE(c.randomSeed, before);
  EXPECT_LE(c.randomSeed, after);
  EXPECT_EQ(c.maxGenerations, 1000);
  EXPECT_EQ(c.populationSize, 30);
  EXPECT_EQ(c.mutationRatio, 0.1);
  EXPECT_EQ(c.crossoverRatio, 0.6);
  EXPECT_EQ(c.chromosomeCount, 0);
  EXPECT_EQ(c.chromosomeLength, 0);
  EXPECT_EQ(c.scheme, 0);
  EXPECT_EQ(c.elitism, 1);
  // Default operators are checked by address against the engine's functions, the same way the
  // setters and option words are checked below.
  EXPECT_EQ(c.selectOne, &ga_select_one_linearrank);
  EXPECT_EQ(c.selectTwo, &ga_select_two_linearrank);
  EXPECT_EQ(c.mutation, &ga_mutate_double_singlepoint_drift);
  EXPECT_EQ(c.crossover, &ga_crossover_double_doublepoints);
  EXPECT_EQ(c.callback, nullptr);
  // Every path and text field starts empty until its option gives it a value.
  for (const std::string* s : {&c.modelRunPath, &c.cofillPath, &c.candidateFile,
                               &c.modelOutputFile, &c.referenceFile, &c.modelDir,
                               &c.functionalType}) {
    EXPECT_EQ(*s, "");
  }
}

// Each case sets one key on a fresh configuration and checks only the field that key targets. The
// seed accepts -2147483648 through 4294967295 and stores a negative value in its unsigned 32-bit
// form, so -1 gives 4294967295 and -2147483648 gives 2147483648. Reals are read leniently:
// "0.3xyz" gives 0.3 and "none" gives 0.0.
TEST_F(GaulConfigurationTest, EveryKeySetsItsField) {
  struct Case {
    std::vector<std::string> args;
    std::function<void(const GaulConfiguration&)> check;
  };
  const Case cases[] = {
      {{"functional_type", "SYMRTFunctional"},
       [](const GaulConfiguration& c) { EXPECT_EQ(c.functionalType, "SYMRTFunctional"); }},
      {{"simprg", "./model"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.modelRunPath, "./model"); }},
      {{"cofill", "cf"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.cofillPath, "cf"); }},
      {{"vrc_evol", "cand"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.candidateFile, "cand"); }},
      {{"pt_file", "out"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.modelOutputFile, "out"); }},
      {{"etalon_file", "ref"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.referenceFile, "ref"); }},
      {{"model_dir", "md"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.modelDir, "md"); }},
      {{"seed", "12345"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.randomSeed, 12345u); }},
      {{"seed", "-1"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.randomSeed, 4294967295u); }},
      {{"iter", "200"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.maxGenerations, 200); }},
      {{"popsize", "50"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.populationSize, 50); }},
      {{"seed", "4294967295"},
       [](const GaulConfiguration& c) { EXPECT_EQ(c.randomSeed, 4294967295u); }},
      {{"seed", "-2147483648"},
       [](const GaulConfiguration& c) { EXPECT_EQ(c.randomSeed, 2147483648u); }},
      {{"iter", "-3"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.maxGenerations, -3); }},
      {{"popsize", "2147483647"},
       [](const GaulConfiguration& c) { EXPECT_EQ(c.populationSize, 2147483647); }},
      {{"pmut", "0.25"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.mutationRatio, 0.25); }},
      {{"pmut", "0.3xyz"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.mutationRatio, 0.3); }},
      {{"pcross", "7e-1"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.crossoverRatio, 0.7); }},
      {{"pcross", "none"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.crossoverRatio, 0.0); }},
      {{"model", "nmcol"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.namedRecords, 1); }},
      {{"model", "other"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.namedRecords, 0); }},
      {{"schemetype", "LAMARCK_CHILDREN"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.scheme, 2); }},
      {{"elitismtype", "PARENTS_DIE"}, [](const GaulConfiguration& c) { EXPECT_EQ(c.elitism, 3); }},
      {{"crosstype", "mean"},
       [](const GaulConfiguration& c) { EXPECT_EQ(c.crossover, &ga_crossover_double_mean); }},
      {{"muttype", "ap"},
       [](const GaulConfiguration& c) { EXPECT_EQ(c.mutation, &ga_mutate_double_allpoint); }},
      {{"selecttype", "best"}, [](const GaulConfiguration& c) {
         EXPECT_EQ(c.selectOne, &ga_select_one_best);
         EXPECT_EQ(c.selectTwo, &ga_select_two_best);
       }},
  };
  // Each case starts from a fresh configuration, so no setting carries over from an earlier case.
  for (const Case& k : cases) {
    GaulConfiguration c;
    // Copied because the case is const, and "cfg unnamed" is appended so the parse has a readable
    // parameter file and is not refused for lacking one.
    std::vector<std::string> args = k.args;
    args.insert(args.end(), {"cfg", unnamed});
    parseOptions(c, args);
    // Labels any failure below with the key and value under test; it is set after the parse, so it
    // covers the checks only.
    SCOPED_TRACE(k.args[0] + " " + k.args[1]);
    // An empty refusal means the whole word list was accepted.
    EXPECT_EQ(c.refusal(), "");
    k.check(c);
  }
}

// A named file with only these options changes just the fields those options and the file set, and
// leaves every operator and probability at its default.
TEST_F(GaulConfigurationTest, PopsizeIterModelAndCfgLeaveEverythingElseAtDefault) {
  GaulConfiguration c;
  // Standard output is captured because reading named records prints progress lines, which are
  // checked exactly below.
  testing::internal::CaptureStdout();
  parseOptions(c, {"popsize", "50", "iter", "200", "model", "nmcol", "cfg", named});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(c.refusal(), "");
  EXPECT_EQ(c.populationSize, 50);
  EXPECT_EQ(c.maxGenerations, 200);
  EXPECT_EQ(c.namedRecords, 1);
  // The first word of each record becomes the name and the rest shift over: "a 0.5 0 1" gives name
  // a, initial 0.5, lower 0 and upper 1.
  EXPECT_EQ(c.parameterNames, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(c.initialValues, (std::vector<double>{0.5, 2}));
  EXPECT_EQ(c.lowerBounds, (std::vector<double>{0, 1}));
  EXPECT_EQ(c.upperBounds, (std::vector<double>{1, 3}));
  // One chromosome whose length is the number of records read, here 2.
  EXPECT_EQ(c.chromosomeCount, 1);
  EXPECT_EQ(c.chromosomeLength, 2);
  // This named file of two records prints exactly these three lines; the unnamed file prints
  // nothing (next test).
  EXPECT_EQ(out,
            "After popping back the sizes are: 2\n"
            "After popping back the sizes are: 2\n"
            "After popping back the sizes are: 2\n");
  // Compared against a fresh default rather than literals, so this test does not repeat the values
  // pinned in ConstructorDefaults.
  GaulConfiguration defaults;
  EXPECT_EQ(c.mutationRatio, defaults.mutationRatio);
  EXPECT_EQ(c.crossoverRatio, defaults.crossoverRatio);
  EXPECT_EQ(c.scheme, defaults.scheme);
  EXPECT_EQ(c.elitism, defaults.elitism);
  EXPECT_EQ(c.selectOne, defaults.selectOne);
  EXPECT_EQ(c.selectTwo, defaults.selectTwo);
  EXPECT_EQ(c.crossover, defaults.crossover);
  EXPECT_EQ(c.mutation, defaults.mutation);
  EXPECT_EQ(c.modelRunPath, "");
  EXPECT_EQ(c.functionalType, "");
}

TEST_F(GaulConfigurationTest, UnnamedRecordsPrintNothingAndHaveNoNames) {
  GaulConfiguration c;
  testing::internal::CaptureStdout();
  parseOptions(c, {"cfg", unnamed});
  // Reading unnamed records writes nothing to standard output.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(c.parameterNames.empty());
  // The third record "-1 -2 0" shows that negative values are accepted in every position.
  EXPECT_EQ(c.initialValues, (std::vector<double>{0.5, 2, -1}));
  EXPECT_EQ(c.chromosomeLength, 3);
}

// Trace of the word list: "Iter" and "bogus" are skipped, "iter" takes 5 and then 7, and "model
// nmcol" turns names on. "model iter" and "model x" each consume their value without turning names
// off. "vrc_evol" takes "popsize" as its file, and "9" is skipped. The file is read as named even
// though cfg precedes model.
TEST_F(GaulConfigurationTest, OptionOrderRepeatsAndSkippedWords) {
  GaulConfiguration c;
  testing::internal::CaptureStdout();
  // cfg before model; unknown words and a wrong-case key skipped alone; last value wins;
  // nmcol stays once set; a key consumes its value even when that value is a key.
  parseOptions(c, {"cfg", named, "Iter", "iter", "5", "bogus", "model", "nmcol", "iter", "7",
                   "model", "iter", "model", "x", "vrc_evol", "popsize", "9"});
  // The output is captured only to keep the test log quiet; its text is pinned elsewhere.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(c.refusal(), "");
  // Two values were given for iter (5, then 7); the later one is kept.
  EXPECT_EQ(c.maxGenerations, 7);
  EXPECT_EQ(c.namedRecords, 1);
  // vrc_evol consumed the next word even though that word is itself a key.
  EXPECT_EQ(c.candidateFile, "popsize");
  EXPECT_EQ(c.populationSize, 30) << "9 was skipped as a word that is no key";
  // Two names were read, which confirms nmcol was in effect when the file was read after the whole
  // list.
  EXPECT_EQ(c.parameterNames.size(), 2u);
}

TEST_F(GaulConfigurationTest, SchemeAndElitismWords) {
  const std::pair<const char*, int> schemes[] = {
      {"DARWIN", 0}, {"LAMARCK_PARENTS", 1}, {"LAMARCK_CHILDREN", 2}, {"LAMARCK_ALL", 3},
      {"BALDWIN_PARENTS", 4}, {"BALDWIN_CHILDREN", 8}, {"BALDWIN_ALL", 12}};
  for (const auto& s : schemes) {
    GaulConfiguration c;
    // Each word is given after BALDWIN_ALL, so a match must overwrite an earlier value. This makes
    // DARWIN, whose 0 equals the default, a real test.
    parseOptions(c, {"schemetype", "BALDWIN_ALL", "schemetype", s.first, "cfg", unnamed});
    EXPECT_EQ(c.scheme, s.second) << s.first;
  }
  const std::pair<const char*, int> elitisms[] = {{"PARENTS_SURVIVE", 1},
                                                  {"ONE_PARENT_SURVIVES", 2},
                                                  {"PARENTS_DIE", 3},
                                                  {"RESCORE_PARENTS", 4}};
  for (const auto& e : elitisms) {
    GaulConfiguration c;
    // Same pattern for elitism: RESCORE_PARENTS is set first so every listed word has to replace
    // it.
    parseOptions(c, {"elitismtype", "RESCORE_PARENTS", "elitismtype", e.first, "cfg", unnamed});
    EXPECT_EQ(c.elitism, e.second) << e.first;
  }
  // Words match exactly and case-sensitively. Lower or mixed case, a prefix, a digit and the empty
  // word all leave both fields at their defaults (scheme 0, elitism 1).
  for (const char* unknown : {"darwin", "Darwin", "BALDWIN", "1", ""}) {
    GaulConfiguration c;
    parseOptions(c, {"schemetype", unknown, "elitismtype", unknown, "cfg", unnamed});
    EXPECT_EQ(c.scheme, 0) << unknown;
    EXPECT_EQ(c.elitism, 1) << unknown;
  }
}

TEST_F(GaulConfigurationTest, SelectionWords) {
  struct Case {
    const char* word;
    GAselect_one one;
    GAselect_two two;
  } cases[] = {
      {"random", ga_select_one_random, ga_select_two_random},
      {"every", ga_select_one_every, ga_select_two_every},
      {"randomrank", ga_select_one_randomrank, ga_select_two_randomrank},
      {"bestof2", ga_select_one_bestof2, ga_select_two_bestof2},
      {"bestof3", ga_select_one_bestof3, ga_select_two_bestof3},
      {"roulette", ga_select_one_roulette, ga_select_two_roulette},
      {"roulette_r", ga_select_one_roulette_rebased, ga_select_two_roulette_rebased},
      {"stochastic", ga_select_one_sus, ga_select_two_sus},
      {"stochastic_s", ga_select_one_sussq, ga_select_two_sussq},
      {"aggressive", ga_select_one_aggressive, ga_select_two_aggressive},
      {"best", ga_select_one_best, ga_select_two_best},
      {"linearrank", ga_select_one_linearrank, ga_select_two_linearrank},
      // robin has no pair form: the pair operator stays what it was.
      {"robin", ga_select_one_roundrobin, ga_select_two_aggressive},
      // Unknown words leave both as they were.
      {"Best", ga_select_one_aggressive, ga_select_two_aggressive},
      {"roundrobin", ga_select_one_aggressive, ga_select_two_aggressive},
  };
  for (const Case& k : cases) {
    GaulConfiguration c;
    // Every case starts from "aggressive" rather than the linearrank default, so an operator left
    // unchanged shows up as aggressive.
    parseOptions(c, {"selecttype", "aggressive", "selecttype", k.word, "cfg", unnamed});
    EXPECT_EQ(c.selectOne, k.one) << k.word;
    EXPECT_EQ(c.selectTwo, k.two) << k.word;
  }
  // With "best" before "robin", the pair operator stays best. robin leaves whatever an earlier
  // word set, not one fixed operator.
  GaulConfiguration c;
  parseOptions(c, {"selecttype", "best", "selecttype", "robin", "cfg", unnamed});
  EXPECT_EQ(c.selectOne, &ga_select_one_roundrobin);
  EXPECT_EQ(c.selectTwo, &ga_select_two_best);
}

TEST_F(GaulConfigurationTest, CrossoverAndMutationWords) {
  // "DP" and "singlepoints" are not table words, because matching is exact, so the preceding "mix"
  // remains.
  const std::pair<const char*, GAcrossover> crossovers[] = {
      {"sp", ga_crossover_double_singlepoints},   {"dp", ga_crossover_double_doublepoints},
      {"mean", ga_crossover_double_mean},         {"mix", ga_crossover_double_mixing},
      {"amix", ga_crossover_double_allele_mixing}, {"DP", ga_crossover_double_mixing},
      {"singlepoints", ga_crossover_double_mixing}};
  for (const auto& k : crossovers) {
    GaulConfiguration c;
    parseOptions(c, {"crosstype", "mix", "crosstype", k.first, "cfg", unnamed});
    EXPECT_EQ(c.crossover, k.second) << k.first;
  }
  // "SPD" fails the case-sensitive match and leaves the earlier "mp" in place.
  const std::pair<const char*, GAmutate> mutations[] = {
      {"spd", ga_mutate_double_singlepoint_drift}, {"spr", ga_mutate_double_singlepoint_randomize},
      {"mp", ga_mutate_double_multipoint},         {"ap", ga_mutate_double_allpoint},
      {"SPD", ga_mutate_double_multipoint}};
  for (const auto& k : mutations) {
    GaulConfiguration c;
    parseOptions(c, {"muttype", "mp", "muttype", k.first, "cfg", unnamed});
    EXPECT_EQ(c.mutation, k.second) << k.first;
  }
}

TEST_F(GaulConfigurationTest, Refusals) {
  // Record 2 holds "x" where the lower bound belongs, so it is refused at record 2.
  const std::string bad = dir.write("bad.txt", "1 0 2\n3 x 4\n");
  // One blank line holds no record, so the file is refused as holding no parameters rather than
  // for a bad value.
  const std::string empty = dir.write("empty.txt", "\n");
  const struct Case {
    std::vector<std::string> args;
    std::string refusal;
  } cases[] = {
      {{"cfg", unnamed, "iter"}, "option 'iter' needs a value"},
      {{"cfg", unnamed, "model"}, "option 'model' needs a value"},
      {{"cfg"}, "option 'cfg' needs a value"},
      {{"iter", "5"}, "no parameter file (option cfg)"},
      {{"cfg", ""}, "no parameter file (option cfg)"},
      {{"cfg", dir.file("missing.txt")},
       "cannot open parameter file '" + dir.file("missing.txt") + "': No such file or directory"},
      {{"cfg", bad}, "parameter file '" + bad + "': bad value in record 2"},
      {{"cfg", named}, "parameter file '" + named + "': bad value in record 1"},
      {{"cfg", empty}, "parameter file '" + empty + "' holds no parameters"},
      // An integer option is one whole integer: never cut at a character that is not a digit,
      // never clamped or wrapped into its field; the first refusal is the one reported.
      {{"popsize", "5e2", "cfg", unnamed}, "option popsize: '5e2' is not a whole integer"},
      {{"iter", "1e3", "cfg", unnamed}, "option iter: '1e3' is not a whole integer"},
      {{"cfg", unnamed, "popsize", "50abc"}, "option popsize: '50abc' is not a whole integer"},
      {{"cfg", unnamed, "popsize", "many"}, "option popsize: 'many' is not a whole integer"},
      {{"cfg", unnamed, "popsize", "popsize", "9"},
       "option popsize: 'popsize' is not a whole integer"},
      {{"cfg", unnamed, "seed", " 7"}, "option seed: ' 7' is not a whole integer"},
      {{"cfg", unnamed, "iter", "2.5", "popsize", "x"}, "option iter: '2.5' is not a whole integer"},
      {{"cfg", unnamed, "iter", "2147483648"}, "option iter: '2147483648' is out of range"},
      {{"cfg", unnamed, "popsize", "-2147483649"}, "option popsize: '-2147483649' is out of range"},
      {{"cfg", unnamed, "seed", "4294967296"}, "option seed: '4294967296' is out of range"},
      {{"cfg", unnamed, "seed", "-2147483649"}, "option seed: '-2147483649' is out of range"},
  };
  // Each refusal, whether it comes before or after cfg in the list, leaves no parameter data
  // behind: length 0 and empty bounds.
  for (const Case& k : cases) {
    GaulConfiguration c;
    parseOptions(c, k.args);
    EXPECT_EQ(c.refusal(), k.refusal);
    EXPECT_EQ(c.chromosomeLength, 0);
    EXPECT_TRUE(c.lowerBounds.empty());
  }
}

// A parameter file the user may not read is refused with the cause, as the reference file is.
// Read by a user the permission bits hold for: as root, in a child that runs as user 65534.
TEST_F(GaulConfigurationTest, UnreadableParameterFileIsRefusedWithItsCause) {
  // Created with mode 0777 so the unprivileged user can create the parameter file inside it.
  const std::string dirOfUser = dir.file("user");
  ASSERT_EQ(mkdir(dirOfUser.c_str(), 0777), 0);
  tools::testing::UnprivilegedUser user(dirOfUser);
  // Where no unprivileged user can be had, the test is skipped with the reason rather than failed.
  if (!user.available()) GTEST_SKIP() << user.why();
  user.run([] {
    std::ofstream("params.txt") << "a 0.5 0 1\n";
    // Mode 0 removes every permission bit, so opening for reading fails with EACCES for this
    // non-root owner; its text appears in the refusal.
    ASSERT_EQ(chmod("params.txt", 0), 0);
    GaulConfiguration c;
    parseOptions(c, {"cfg", "params.txt"});
    EXPECT_EQ(c.refusal(), "cannot open parameter file 'params.txt': Permission denied");
  });
}

// Each setter refuses null, keeping the current value and returning false, and stores any other
// value and returns true.
TEST_F(GaulConfigurationTest, SettersStoreOnlyNonNullOperators) {
  GaulConfiguration c;
  EXPECT_FALSE(c.setCallback(nullptr));
  EXPECT_EQ(c.callback, nullptr);
  int anything = 0;
  // Any non-null object pointer is taken, here the address of an int; the test only checks that it
  // is stored as given.
  EXPECT_TRUE(c.setCallback(&anything));
  EXPECT_EQ(c.callback, &anything);
  EXPECT_FALSE(c.setSelectOne(nullptr));
  EXPECT_EQ(c.selectOne, &ga_select_one_linearrank);
  EXPECT_TRUE(c.setSelectOne(ga_select_one_best));
  EXPECT_EQ(c.selectOne, &ga_select_one_best);
  EXPECT_FALSE(c.setSelectTwo(nullptr));
  EXPECT_EQ(c.selectTwo, &ga_select_two_linearrank);
  EXPECT_TRUE(c.setSelectTwo(ga_select_two_best));
  EXPECT_EQ(c.selectTwo, &ga_select_two_best);
  EXPECT_FALSE(c.setMutation(nullptr));
  EXPECT_EQ(c.mutation, &ga_mutate_double_singlepoint_drift);
  EXPECT_TRUE(c.setMutation(ga_mutate_double_allpoint));
  EXPECT_EQ(c.mutation, &ga_mutate_double_allpoint);
  EXPECT_FALSE(c.setCrossover(nullptr));
  EXPECT_EQ(c.crossover, &ga_crossover_double_doublepoints);
  EXPECT_TRUE(c.setCrossover(ga_crossover_double_mean));
  EXPECT_EQ(c.crossover, &ga_crossover_double_mean);
}

TEST_F(GaulConfigurationTest, PrintWritesTheConfigurationBlock) {
  GaulConfiguration c;
  parseOptions(c, {"cfg", unnamed, "seed", "4242"});
  std::ostringstream out;
  // print returns the stream it was given, so calls can be chained.
  EXPECT_EQ(&c.print(out), &out);
  // Tab-aligned lines between banners. The chromosome count is 1 and the length 3 come from the
  // unnamed file, and every other value is its default apart from the seed.
  EXPECT_EQ(out.str(),
            "====Configuration====\n"
            "Number of chromosomes\t=\t1\n"
            "Length of chromosome\t=\t3\n"
            "Seed\t\t\t=\t4242\n"
            "Max iterations\t\t=\t1000\n"
            "Population size\t\t=\t30\n"
            "Mutation probability\t=\t0.1\n"
            "Crossover probability\t=\t0.6\n"
            "Scheme type is\t\t\t0\n"
            "Elitism type is\t\t\t1\n"
            "=====================\n");
}

// Reals print at the stream's default six significant digits: 0.123456789 becomes 0.123457 and
// 0.0000001 becomes 1e-07. Scheme and elitism print as numbers (12 and 4), not words. Seed -1
// prints in its unsigned form 4294967295, and a negative iteration count prints unchanged.
TEST_F(GaulConfigurationTest, PrintShowsRealsWithSixSignificantDigitsAndNumbersForWords) {
  GaulConfiguration c;
  parseOptions(c, {"cfg", unnamed, "seed", "-1", "pmut", "0.123456789", "pcross", "0.0000001",
                   "schemetype", "BALDWIN_ALL", "elitismtype", "RESCORE_PARENTS", "iter", "-3",
                   "popsize", "1234567"});
  std::ostringstream out;
  c.print(out);
  EXPECT_EQ(out.str(),
            "====Configuration====\n"
            "Number of chromosomes\t=\t1\n"
            "Length of chromosome\t=\t3\n"
            "Seed\t\t\t=\t4294967295\n"
            "Max iterations\t\t=\t-3\n"
            "Population size\t\t=\t1234567\n"
            "Mutation probability\t=\t0.123457\n"
            "Crossover probability\t=\t1e-07\n"
            "Scheme type is\t\t\t12\n"
            "Elitism type is\t\t\t4\n"
            "=====================\n");
}

}  // namespace
