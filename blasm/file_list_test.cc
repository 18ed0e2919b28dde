// The walk that finds the gene map and template files read for more than one block, through the
// built program: it follows the block loop's order and stops where the loop ends, so it never
// ends a run itself and never turns the loop's own end into the refusal of a pipe.
#include "file_list.h"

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
using blasm_testing::mapEcho;
using blasm_testing::RunResult;
using blasm_testing::WorkDir;
using tools::testing::Stream;

const std::string kCapacityLine = "recio: severe (161): Program Exception - array bounds exceeded\n";
const std::string kMapEmpty = "  atribut \"MAP_ADRES\" pust\n";

std::string itemsList(const std::string& prefix, int count) {
  std::string list;
  for (int i = 1; i <= count; ++i) list += (i > 1 ? "," : "") + prefix + std::to_string(i);
  return list;
}

// A model whose name-synonym table starts with an entry of 101 names that no record uses.
// Every name the records are written with has an entry after it, so parsing them and finding
// MAP_ADRES (and STROKA) never reach that list; MOD_ADRES and Str have none unless `extra`
// entries give them one, so their lookups reach the list and end the run. The blocks are set by
// each test.
Description longListModel(const std::vector<std::string>& extra = {}) {
  Description d = Description::example();
  d.files["namesyn.txt"] = {"0",
                            "no special characters",
                            "'<SINONIM(" + itemsList("n", 101) + ")>'",
                            "'<SINONIM(NAME)>'",
                            "'<SINONIM(MAP_ADRES,MAP)>'",
                            "'<SINONIM(STROKA)>'",
                            "'<SINONIM(GEN)>'",
                            "'<SINONIM(B)>'",
                            "'<SINONIM(KIND)>'"};
  for (const std::string& entry : extra) d.files["namesyn.txt"].push_back(entry);
  d.files["namesyn.txt"].push_back("'<SINONIM(++++)>'");
  d.files["library.txt"] = {"'<B(ode1)>'", "'<B(++++)>'"};
  d.files["template.txt"] = {"0 '<KIND(gene)>'"};
  d.files["g.map"] = {"'<GEN(g1)>'", "'<GEN(g2)>'", "'<GEN(++++)>'"};
  return d;
}

// Standard output up to the block loop ends with the echo of record 8.
std::string record8Echo() { return joinLines(echoLines({field("model.txt", 479), field("<da>", 128)})); }

std::string geneLine(const std::string& text) { return " '<" + text + ">'     {gg}"; }

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A block with an empty MAP_ADRES stops at its check, as it would without the long list: the
// walk over the blocks must not reach the MOD_ADRES lookup that the loop never makes.
TEST(FilesReadAgain, EmptyMapAdresStopsAtItsCheckBeforeAnyLookupOfModAdres) {
  Description d = longListModel();
  d.files["blocks.txt"] = {"'<NAME(b),MAP_ADRES()>'", "'<NAME(++++)>'"};
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(endsWith(r.out, record8Echo() + kMapEmpty)) << r.out;
  EXPECT_EQ(dir.read("genes.lst"), "");
}

// The loop reads the block's gene maps and ends at a lookup that reaches the long list: that of
// MOD_ADRES after the maps, or, in a numbered block, that of Str at the first gene record. The
// map "g.map" is a pipe where `pipe` says, which the loop may read only once.
struct LookupEndCase {
  const char* name;
  std::vector<std::string> extraEntries;
  std::vector<std::string> blocks;
  bool pipe;
  int status;  // 43: the pipe is refused at its first open, the loop reads the map twice
  std::vector<std::string> genes;  // the gene list's lines when the lookup ends the run (161)
};

class ListLookupEnd : public ::testing::TestWithParam<LookupEndCase> {};

TEST_P(ListLookupEnd, GeneMapsAreReadThenTheLookupEndsTheRun) {
  const LookupEndCase& c = GetParam();
  Description d = longListModel(c.extraEntries);
  d.files["blocks.txt"] = c.blocks;
  WorkDir dir;
  d.writeTo(dir);
  bool timedOut = false;
  const RunResult r =
      c.pipe ? dir.runBlasmReadingFromStream("g.map", Stream::kPipe, joinLines(d.files.at("g.map")), &timedOut)
             : dir.runBlasm();
  ASSERT_FALSE(timedOut) << "the run waits for the pipe";
  if (c.status == 43) {
    EXPECT_EQ(r.status, 43);
    EXPECT_EQ(r.err, tools::testing::refusedAtOpenLine(11, dir.path() + "/g.map"));
    EXPECT_TRUE(dir.streamStillThere("g.map", Stream::kPipe));
    // Refused at its open, before its echo.
    EXPECT_TRUE(endsWith(r.out, record8Echo())) << r.out;
    return;
  }
  EXPECT_EQ(r.status, 161);
  EXPECT_EQ(r.err, kCapacityLine);
  EXPECT_TRUE(endsWith(r.out, record8Echo() + joinLines(mapEcho("g.map")))) << r.out;
  // The genes listed before the lookup stay; the run ended before the closing line.
  EXPECT_EQ(dir.read("genes.lst"), fileLines(c.genes));
}

const std::string kModAdresEntry = "'<SINONIM(MOD_ADRES)>'";
const std::string kBlockB = "NAME(b),MAP_ADRES(g.map)";

INSTANTIATE_TEST_SUITE_P(
    Cases, ListLookupEnd,
    ::testing::Values(
        LookupEndCase{"ModAdres",
                      {},
                      {"'<NAME(b),MAP_ADRES(g.map)>'", "'<NAME(++++)>'"},
                      false,
                      161,
                      {geneLine(kBlockB + ",GEN(g1),KIND(gene)"), geneLine(kBlockB + ",GEN(g2),KIND(gene)")}},
        // The second block is never reached: its naming the pipe again does not refuse it.
        LookupEndCase{"ModAdresWithThePipeNamedByALaterBlock",
                      {},
                      {"'<NAME(b),MAP_ADRES(g.map)>'", "'<NAME(c),MAP(g.map)>'", "'<NAME(++++)>'"},
                      true,
                      161,
                      {geneLine(kBlockB + ",GEN(g1),KIND(gene)"), geneLine(kBlockB + ",GEN(g2),KIND(gene)")}},
        LookupEndCase{"ModAdresWithThePipeNamedTwiceByTheBlock",
                      {},
                      {"'<NAME(b),MAP_ADRES(g.map,g.map)>'", "'<NAME(++++)>'"},
                      true,
                      43,
                      {}},
        // The first gene record ends the run: the second item of the list is never opened.
        LookupEndCase{"StrOfANumberedBlock",
                      {kModAdresEntry},
                      {"'<NAME(b),STROKA(+),MAP_ADRES(g.map,g.map)>'", "'<NAME(c),MAP(g.map)>'", "'<NAME(++++)>'"},
                      true,
                      161,
                      {}},
        // Str is looked up in numbered blocks only: this block reads the map twice.
        LookupEndCase{"StrNotLookedUpInAnUnnumberedBlock",
                      {kModAdresEntry},
                      {"'<NAME(b),MAP_ADRES(g.map,g.map)>'", "'<NAME(++++)>'"},
                      true,
                      43,
                      {}}),
    [](const ::testing::TestParamInfo<LookupEndCase>& info) { return std::string(info.param.name); });

// A block at which the loop ends before it opens any file of the failing list. map2.txt, a
// pipe, is named by block 1 and by block 3, which the loop never reaches: it is read once and the
// run ends as it ends with a regular map2.txt, never with the pipe refused.
struct LoopEndCase {
  const char* name;
  std::string secondBlock;
  int status;
  std::string lastOut;  // the last line on standard output (exits) or empty (capacity failure)
};

class LoopEndBeforeASecondRead : public ::testing::TestWithParam<LoopEndCase> {};

TEST_P(LoopEndBeforeASecondRead, ThePipeIsReadOnceAndTheLoopEndsAsWithAFile) {
  const LoopEndCase& c = GetParam();
  Description d = Description::example();
  d.files["template.txt"] = {"0 '<KIND(gene)>'"};  // no MOD_ADRES a block could inherit
  d.files["blocks.txt"] = {"'<NAME(one),MAP(map2.txt),MOD(tpl1.txt)>'", c.secondBlock,
                           "'<NAME(three),MAP(map2.txt),MOD(tpl1.txt)>'", "'<NAME(++++)>'"};
  WorkDir regular;
  d.writeTo(regular);
  const RunResult plain = regular.runBlasm();
  WorkDir dir;
  d.writeTo(dir);
  bool timedOut = false;
  const RunResult r = dir.runBlasmReadingFromStream("map2.txt", Stream::kPipe, joinLines(d.files.at("map2.txt")),
                                                    &timedOut);
  ASSERT_FALSE(timedOut) << "the run waits for the pipe";
  EXPECT_EQ(plain.status, c.status);
  EXPECT_EQ(r.status, c.status);
  if (c.status == 161) {
    EXPECT_EQ(r.err, kCapacityLine);
  } else {
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(endsWith(r.out, c.lastOut)) << r.out;
  }
  EXPECT_EQ(r.out, plain.out);
  EXPECT_EQ(dir.read("genes.lst"), regular.read("genes.lst"));
  EXPECT_EQ(dir.read("model.txt"), regular.read("model.txt"));
}

// A list of 101 items, all named: the loop's split ends the run before it opens any of them.
std::string hundredAndOneItems() {
  std::string list = "map1.txt";
  for (int i = 0; i < 100; ++i) list += ",a";
  return list;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoopEndBeforeASecondRead,
    ::testing::Values(
        LoopEndCase{"NoMapAdres", "'<NAME(two),MOD(tpl1.txt)>'", 1, "  atribut \"MAP_ADRES\" otsutstvuet\n"},
        LoopEndCase{"EmptyMapAdres", "'<NAME(two),MAP(),MOD(tpl1.txt)>'", 1, kMapEmpty},
        LoopEndCase{"MapAdresOfEmptyItems", "'<NAME(two),MAP(,,),MOD(tpl1.txt)>'", 1, kMapEmpty},
        LoopEndCase{"MapAdresOf101Items", "'<NAME(two),MAP(" + hundredAndOneItems() + "),MOD(tpl1.txt)>'", 161, ""},
        LoopEndCase{"NoModAdres", "'<NAME(two),MAP(map1.txt)>'", 1, "  atribut \"MOD_ADRES\" otsutstvuet\n"},
        LoopEndCase{"EmptyModAdres", "'<NAME(two),MAP(map1.txt),MOD()>'", 1, "  atribut \"MOD_ADRES\" pust\n"},
        LoopEndCase{"ModAdresOfEmptyItems", "'<NAME(two),MAP(map1.txt),MOD(,)>'", 1, "  atribut \"MOD_ADRES\" pust\n"},
        LoopEndCase{"ModAdresOf101Items", "'<NAME(two),MAP(map1.txt),MOD(" + hundredAndOneItems() + ")>'", 161, ""}),
    [](const ::testing::TestParamInfo<LoopEndCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace blasm
