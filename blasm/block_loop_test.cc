// The block loop through the built program: gene list, map copies, the Str rewriting of numbered
// blocks with its debug lines, the MAP_ADRES checks and the closing lines.
#include "block_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_fixture.h"

namespace blasm {
namespace {

using blasm_testing::Description;
using blasm_testing::echoLines;
using blasm_testing::field;
using blasm_testing::fileLines;
using blasm_testing::joinLines;
using blasm_testing::lastLine;
using blasm_testing::mapEcho;
using blasm_testing::plainBlocks;
using blasm_testing::RunResult;
using blasm_testing::WorkDir;

const std::string kAlpha = "NAME(alpha),MAP_ADRES%(map1.txt,,map2.txt),MOD_ADRES(tpl1.txt),KIND(gene)";
const std::string kGamma = "NAME(gamma),MAP_ADRES(map1.txt),MOD_ADRES(tpl1.txt),KIND(gene)";
const std::string kNumber1 = "STROKA(         1)";

std::string geneLine(const std::string& text) { return " '<" + text + ">'     {gg}"; }

// The three debug writes of a rewritten gene: used length, attribute count, packed text.
std::vector<std::string> debugLines(const std::string& packed, int attributes) {
  char buf[64];
  std::vector<std::string> lines;
  std::snprintf(buf, sizeof buf, "%12zu =sdln", packed.size());
  lines.push_back(buf);
  std::snprintf(buf, sizeof buf, "%12d =idatr ", attributes);
  lines.push_back(buf);
  for (const std::string& l : echoLines({packed, "=parnam(1:sdln ) gene posle #"})) lines.push_back(l);
  return lines;
}

TEST(BlockLoop, ExampleGeneListHoldsEveryGeneOfEveryBlockThenTheClosingLine) {
  WorkDir dir;
  Description::example().writeTo(dir);
  const RunResult r = dir.runBlasm();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("genes.lst"),
            fileLines({
                // block 1 (numbered): map1.txt, then map2.txt; Str gets its "#", GENE is GEN
                geneLine(kAlpha + ",GEN(g1),Str#(s1),ROLE(act)," + kNumber1),
                geneLine(kAlpha + ",GEN(g2)," + kNumber1),
                geneLine(kAlpha + ",GEN(g3),Str#(s3)," + kNumber1),
                // block 2: its MAP_ADRES- never reaches a gene; not numbered
                geneLine("NAME(beta),MOD_ADRES%(tpl1.txt,tpl2.txt),KIND(regulator),GEN(g3),Str(s3)"),
                // block 3: STROKA(++) is no number request
                geneLine(kGamma + ",GEN(g1),Str(s1),ROLE(act),STROKA(++)"),
                geneLine(kGamma + ",GEN(g2),STROKA(++)"),
                // block 4: its own attributes are all "-" names; only the template's KIND passes
                geneLine("KIND(gene),GEN(g1),Str(s1),ROLE(act)"),
                geneLine("KIND(gene),GEN(g2)"),
                " '<B(++++)>'     {gg}",
            }));
  // The assembled blocks come before it; the model text's last line closes the model.
  EXPECT_EQ(blasm_testing::lastLine(dir.read("model.txt")), "  {bb}             <B(++++)>. model_end\r\n");
}

// A gene map or template file is read again for every block that names it. A pipe or device
// named by more than one block could not give its records again (a pipe would wait for a new
// writer): it is refused at its first open. Named by one block only, a pipe is read once.
TEST(BlockLoop, AStreamNamedByTwoBlocksIsRefusedAtItsFirstOpen) {
  using tools::testing::Stream;
  const Description d = Description::example();
  WorkDir regular;
  d.writeTo(regular);
  const RunResult plain = regular.runBlasm();
  ASSERT_EQ(plain.status, 0) << plain.err;
  // map1.txt named by the first and the last block only: block 3 takes map2.txt instead.
  Description firstAndLast = d;
  std::string& third = firstAndLast.files.at("blocks.txt").at(2);
  ASSERT_NE(third.find("MAP_ADRES(map1.txt)"), std::string::npos);
  third.replace(third.find("map1.txt"), 8, "map2.txt");
  struct Case {
    const char* file;  // map2.txt: blocks 1 and 2; tpl1.txt: blocks 2 to 4; tpl2.txt: block 2
    Stream stream;
    int unit;  // 0: no refusal, the run completes
    const Description* description;
  };
  const Case cases[] = {
      {"map2.txt", Stream::kPipe, 11, &d},
      {"tpl1.txt", Stream::kPipe, 12, &d},
      {"tpl1.txt", Stream::kZeroDevice, 12, &d},
      {"tpl1.txt", Stream::kNullDevice, 12, &d},
      {"tpl2.txt", Stream::kPipe, 0, &d},
      {"map1.txt", Stream::kPipe, 11, &firstAndLast},
  };
  for (const Case& c : cases) {
    WorkDir dir;
    c.description->writeTo(dir);
    bool timedOut = false;
    const RunResult r = dir.runBlasmReadingFromStream(c.file, c.stream, joinLines(d.files.at(c.file)), &timedOut);
    const std::string what = std::string(c.file) + " as " + tools::testing::streamName(c.stream);
    ASSERT_FALSE(timedOut) << what << ": the run waits for the stream";
    EXPECT_TRUE(dir.streamStillThere(c.file, c.stream)) << what;
    if (c.unit == 0) {
      EXPECT_EQ(r.status, 0) << what << r.err;
      EXPECT_EQ(r.out, plain.out) << what;
      for (const char* file : {"genes.lst", "model.txt", "const.dat", "struct.dat"})
        EXPECT_EQ(dir.read(file), regular.read(file)) << what << " " << file;
      continue;
    }
    EXPECT_EQ(r.status, 43) << what;
    EXPECT_EQ(r.err, tools::testing::refusedAtOpenLine(c.unit, dir.path() + "/" + c.file)) << what;
    // The refusal comes before the first block is assembled: no model file is written.
    EXPECT_EQ(dir.read("model.txt"), "") << what;
    EXPECT_FALSE(dir.exists("const.dat")) << what;
  }
}

TEST(BlockLoop, ModeDaEndsTheRunAfterTheBlockLoop) {
  Description d = Description::example();
  d.control[0] = "'marker.txt' '<da>'";
  d.control.resize(8);  // records 9 and 10 are never read in this mode
  // An open of these would leave them behind, created empty.
  for (const char* name : {"FILE_N2_.MOD", "init.txt", "print.txt"}) d.files.erase(name);
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(dir.exists("FILE_N2_.MOD"));
  EXPECT_FALSE(dir.exists("init.txt"));
}

TEST(BlockLoop, ZeroBlocksWriteOnlyTheClosingLines) {
  Description d = Description::example();
  d.files["blocks.txt"] = {"'<NAME(++++)>'"};
  WorkDir dir;
  d.writeTo(dir);
  ASSERT_EQ(dir.runBlasm().status, 0);
  EXPECT_EQ(dir.read("genes.lst"), fileLines({" '<B(++++)>'     {gg}"}));
  EXPECT_EQ(dir.read("model.txt"), fileLines({"  {bb}             <B(++++)>. model_end"}));
  EXPECT_EQ(dir.read("blocks.lst"), fileLines({" '<NAME(++++),MOD_ADRES(tpl1.txt),KIND(gene)>'"}));
}

TEST(BlockLoop, MapCopyKeepsTheLastFileWithItsEndMarkerRecord) {
  WorkDir dir;
  Description::example().writeTo(dir);
  ASSERT_EQ(dir.runBlasm().status, 0);
  EXPECT_EQ(dir.read("mapnst1.##1"), fileLines({
                                         geneLine(kAlpha + ",GEN(g3),Str#(s3)," + kNumber1),
                                         geneLine(kAlpha + ",I(++++)," + kNumber1),
                                     }));
  // Blocks 2 and 3 asked for no copy.
  EXPECT_FALSE(dir.exists("mapnst2.##1"));
  EXPECT_FALSE(dir.exists("mapnst3.##1"));
}

TEST(BlockLoop, NumberedGenesWriteThreeDebugLinesEach) {
  WorkDir dir;
  Description::example().writeTo(dir);
  ASSERT_EQ(dir.runBlasm().status, 0);
  const std::string alphaPacked =
      "NAMEalphaMAP_ADRES%map1.txt,,map2.txt" + std::string("STROKA         1") + "KINDgeneMOD_ADREStpl1.txt";
  std::vector<std::string> expected = debugLines("GENg1Str#s1ROLEact" + alphaPacked, 8);
  for (const std::string& l : debugLines("GENg3Str#s3" + alphaPacked, 7)) expected.push_back(l);
  EXPECT_EQ(dir.read("unit.112"), fileLines(expected));
}

TEST(BlockLoop, NoDebugFileWhenNoGeneIsRewritten) {
  Description d = Description::example();
  d.files["map1.txt"] = {"'<GEN(g1)>'", "'<GEN(++++)>'"};
  d.files["map2.txt"] = {"'<GEN(g3)>'", "'<GEN(++++)>'"};
  WorkDir dir;
  d.writeTo(dir);
  ASSERT_EQ(dir.runBlasm().status, 0);
  EXPECT_FALSE(dir.exists("unit.112"));
}

TEST(BlockLoop, GeneListFlagOffWritesNoGeneList) {
  Description d = Description::example();
  d.control[6] = "'genes.lst' '<no>'";
  d.control[7] = "'model.txt' 'da'";
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(dir.exists("genes.lst"));
  EXPECT_FALSE(dir.exists("model.txt"));
  EXPECT_TRUE(dir.exists("mapnst1.##1"));  // the gene maps were read all the same
}

TEST(BlockLoop, GeneMapStartingWithItsEndMarkerAddsNoGene) {
  Description d = Description::example();
  d.files["blocks.txt"] = {"'<NAME(solo),MAP%(empty.txt)>'", "'<NAME(++++)>'"};
  d.files["empty.txt"] = {"'<GEN(++++)>'"};
  WorkDir dir;
  d.writeTo(dir);
  ASSERT_EQ(dir.runBlasm().status, 0);
  const std::string solo = "NAME(solo),MAP_ADRES%(empty.txt),MOD_ADRES(tpl1.txt),KIND(gene)";
  EXPECT_EQ(dir.read("genes.lst"), fileLines({" '<B(++++)>'     {gg}"}));
  EXPECT_EQ(dir.read("mapnst1.##1"), fileLines({geneLine(solo + ",GEN(++++)")}));
}

struct MapAdresCase {
  const char* name;
  std::string secondBlock;
  std::string message;
};

class MapAdresChecks : public ::testing::TestWithParam<MapAdresCase> {};

TEST_P(MapAdresChecks, StopWithMessageAfterEarlierBlocks) {
  const MapAdresCase& c = GetParam();
  Description d = Description::example();
  d.files["blocks.txt"] = {"'<NAME(first),MAP(map2.txt)>'", c.secondBlock, "'<NAME(++++)>'"};
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  std::vector<std::string> tail = mapEcho("map2.txt");  // block 1
  tail.push_back(" " + c.message);
  const std::string expectedTail = joinLines(tail);
  ASSERT_GE(r.out.size(), expectedTail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - expectedTail.size()), expectedTail);
  // What block 1 wrote stays on disk; no closing line.
  EXPECT_EQ(dir.read("genes.lst"),
            fileLines({geneLine("NAME(first),MAP_ADRES(map2.txt),MOD_ADRES(tpl1.txt),KIND(gene),GEN(g3),Str(s3)")}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapAdresChecks,
    ::testing::Values(
        MapAdresCase{"Missing", "'<NAME(second)>'", " atribut \"MAP_ADRES\" otsutstvuet"},
        MapAdresCase{"EmptyValue", "'<NAME(second),MAP_ADRES()>'", " atribut \"MAP_ADRES\" pust"},
        MapAdresCase{"OnlyCommas", "'<NAME(second),MAP(,,)>'", " atribut \"MAP_ADRES\" pust"},
        MapAdresCase{"OnlyOneComma", "'<NAME(second),MAP(,)>'", " atribut \"MAP_ADRES\" pust"}),
    [](const ::testing::TestParamInfo<MapAdresCase>& info) { return std::string(info.param.name); });

// A name-synonym file without special characters.
const std::vector<std::string> kNoSpecials = {"0", "no special characters", "'<SINONIM(MAP_ADRES,MAP)>'",
                                              "'<SINONIM(++++)>'"};

TEST(BlockLoop, PercentThatIsNotSpecialHidesTheAttribute) {
  Description d = Description::example();
  d.files["namesyn.txt"] = kNoSpecials;
  d.files["blocks.txt"] = {"'<NAME(one),MAP_ADRES%(map2.txt),MOD_ADRES(tpl1.txt)>'", "'<NAME(++++)>'"};
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(lastLine(r.out), "  atribut \"MAP_ADRES\" otsutstvuet\n");
}

TEST(BlockLoop, PercentBeforeAStarSwitchesTheCopyOnWhenNotSpecial) {
  Description d = Description::example();
  d.files["namesyn.txt"] = kNoSpecials;
  d.files["blocks.txt"] = {"'<NAME(one),MAP_ADRES(map2.txt),MOD_ADRES(tpl1.txt)>'",
                           "'<NAME(two),%*MAP_ADRES(map2.txt),MOD_ADRES(tpl1.txt)>'", "'<NAME(++++)>'"};
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_FALSE(dir.exists("mapnst1.##1"));
  EXPECT_TRUE(dir.exists("mapnst2.##1"));
}

TEST(BlockLoop, MissingGeneMapIsEndOfFileOnUnit11) {
  Description d = Description::example();
  d.files.erase("map2.txt");
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  EXPECT_EQ(r.status, 24);
  EXPECT_EQ(r.err, "recio: severe (24): end-of-file during read, unit 11, file " + dir.path() + "/map2.txt\n");
  EXPECT_TRUE(dir.exists("map2.txt"));
}

TEST(BlockLoop, GeneMapWithoutEndMarkerIsEndOfFile) {
  Description d = Description::example();
  d.files["map1.txt"] = {"'<GEN(g1)>'"};
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  EXPECT_EQ(r.status, 24);
  EXPECT_EQ(r.err, "recio: severe (24): end-of-file during read, unit 11, file " + dir.path() + "/map1.txt\n");
}

TEST(BlockLoop, BlocksPast100ShareOneMapCopy) {
  Description d = Description::example();
  std::vector<std::string>& blocks = d.files["blocks.txt"];
  blocks = plainBlocks(100);
  blocks.push_back("'<NAME(b101),MAP%(map2.txt)>'");
  blocks.push_back("'<NAME(b102),MAP%(map1.txt)>'");
  blocks.push_back("'<NAME(++++)>'");
  d.control[6] = "'genes.lst' '<no>'";
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  ASSERT_EQ(r.status, 0) << r.err;
  // Reopened per file, the shared copy ends with block 102's last file.
  const std::string b102 = "NAME(b102),MAP_ADRES%(map1.txt),MOD_ADRES(tpl1.txt),KIND(gene)";
  EXPECT_EQ(dir.read("mapnst.###"), fileLines({
                                        geneLine(b102 + ",GEN(g1),Str(s1),ROLE(act)"),
                                        geneLine(b102 + ",GEN(g2)"),
                                        geneLine(b102 + ",GEN(++++)"),
                                    }));
  EXPECT_NE(r.out.find(joinLines(echoLines({field("mapnst.###", 128)}))), std::string::npos);
  EXPECT_FALSE(dir.exists("mapnst101.##1"));
}

}  // namespace
}  // namespace blasm
