/*
 * Tests reportGeneration and the report_generation hook. It checks which generations print a line,
 * the number form of the fitness, that an empty population prints nothing, and that the hook
 * writes to standard output and always returns true. Populations are built by hand from
 * entity_iarray and size.
 */
#include "generation_report.h"

#include <sstream>

#include <gtest/gtest.h>

#include "test_entity.h"

namespace gafit {
namespace {

TEST(GenerationReport, EveryTenThousandthGenerationFromZero) {
  TestEntity best({1}, -0.125);
  TestEntity worse({2}, -3);
  population pop{};
  // The better entity is placed first because only entry 0 is read; the -3 of the second entity
  // never appears.
  pop.entity_iarray = {&best.e, &worse.e};
  pop.size = 2;
  const struct Case {
    int generation;
    const char* line;
  } cases[] = {{0, "0\t\t-0.125\n"},   {1, ""},    {9999, ""}, {10000, "10000\t\t-0.125\n"},
               {10001, ""},            {20000, "20000\t\t-0.125\n"}, {25000, ""}};
  for (const Case& c : cases) {
    std::ostringstream out;
    reportGeneration(out, c.generation, &pop);
    EXPECT_EQ(out.str(), c.line) << c.generation;
  }
}

TEST(GenerationReport, FitnessInSixDigitFormNotNegated) {
  const struct Case {
    double fitness;
    const char* line;
  } cases[] = {{-1234567.0, "0\t\t-1.23457e+06\n"}, {-0.0, "0\t\t-0\n"}, {-1e21, "0\t\t-1e+21\n"}};
  for (const Case& c : cases) {
    TestEntity best({1}, c.fitness);
    population pop{};
    pop.entity_iarray = {&best.e};
    pop.size = 1;
    std::ostringstream out;
    reportGeneration(out, 0, &pop);
    EXPECT_EQ(out.str(), c.line);
  }
}

TEST(GenerationReport, EmptyPopulationReportsNothingAndTheHookGoesOn) {
  // A value-initialized population has size 0, so even generation 0 prints nothing.
  population pop{};
  std::ostringstream out;
  reportGeneration(out, 0, &pop);
  EXPECT_EQ(out.str(), "");
  testing::internal::CaptureStdout();
  // The hook returns true even when it prints nothing.
  EXPECT_TRUE(report_generation(0, &pop));
  EXPECT_TRUE(report_generation(3, &pop));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(GenerationReport, HookWritesToStandardOutput) {
  TestEntity best({1}, -2.5);
  population pop{};
  pop.entity_iarray = {&best.e};
  pop.size = 1;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(report_generation(10000, &pop));
  EXPECT_TRUE(report_generation(10001, &pop));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "10000\t\t-2.5\n");
}

}  // namespace
}  // namespace gafit
