// mezur run end to end in a working directory of its own: the rewritten constants file, the
// dictionary listing and the console output byte for byte; the refusals and failures that must
// leave the constants file as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "format_number.h"
#include "held_run.h"
#include "program_run.h"
#include "signal_classes.h"

namespace {

using tools::testing::consoleTextWrite;
using tools::testing::fileLines;
using tools::testing::firstLine;
using tools::testing::kNameLength;
using tools::testing::nameEcho;
using tools::testing::padded;
using tools::testing::RunResult;
using tools::testing::WorkDir;

// The mezur binary under test, found by programPath from its name and the MEZUR_PROGRAM
// definition.
std::string mezurPath() { return tools::testing::programPath("mezur", MEZUR_PROGRAM); }

// Console lines of the seven names echoed by a run that gets past the third control file.
std::string echoes() {
  // In the order of the reads: first the marker and name-synonym files from FILE_N1_.MOD. Next the
  // name listing with its flag in one write. Then the four names of FILE_N3_.MOD after 'unused',
  // which gets no echo.
  return nameEcho("marker.txt") + nameEcho("names.syn") +
         consoleTextWrite({padded("names.lst", kNameLength), padded("<da>", 32)}) + nameEcho("ext.par") +
         nameEcho("struct.dat") + nameEcho("prod.dat") + nameEcho("const.dat");
}

// Four blocks of the types 38, 39, 10 and 55 owning 1, 2, 2 and 1 constants, factor 2.
const char* const kConstants =
    "  6.0 '<NAME(k1), B(1)>'\r\n"
    " 0.8E+01 '<NAME(k2),B(2)>'\r\n"
    "4 \"<NAME(k3),B(2)>\"\r\n"
    "\r\n"
    " 0.15-149 '<N(k4),B(3)>' trailing words\r\n"
    "-2.5,'<NAME(k5),B(3)>'\r\n"
    " 7.0 '<$KONST%(x),B(4)>'\r\n"
    "  0.0   '<I(++++)>' CONSTANTS\r\n";

// Consecutive KPC pointers bound each block's constants. 0, 1, 3, 5, 6 gives the four blocks 1, 2,
// 2 and 1 constants, six in all, the count ext.par names. NPC gives each of the three products one
// slot, and NPM holds the two entries its length of 2 calls for.
const char* const kStructure =
    "METKA\n   38   39   10   55\n"
    "IREJM\n    0    0    0    0\n"
    "NPC\n      0      1      2      3      4\n"
    "NPM\n      1      2\n"
    "KPC\n      0      1      3      5      6\n";

// Builds ext.par: model time and print interval, then blocks, two zero sparsity counts, products,
// NPM length and constants. Each count is an I6 after two blanks, and the factor text is written
// as given. parameters(4, 3, 2, 6, "2.0") is the fixture's own file.
std::string parameters(int blocks, int products, int npm, int constants, const char* factor) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "  100.0\n    1.0\n  %6d\n     0\n     0\n  %6d\n  %6d\n  %6d\n  %s\n", blocks, products,
                npm, constants, factor);
  return buf;
}

// A fixture complete for a successful run; each test changes or removes one file from it.
// const.dat ends in a terminator line carrying marker.txt's end marker ++++, and prod.dat holds
// three values for three products.
void writeFixture(const WorkDir& dir) {
  dir.write("APOSTROF.TXT", " '\r\n");
  dir.write("FILE_N1_.MOD",
            "'marker.txt' '<no>'\n'values.syn' 'values.lst' '<da>'\n'names.syn' 'names.lst' '<da>'\n");
  dir.write("marker.txt", "++++\n");
  dir.write("names.syn", "2\n% $\n'<SINONIM(NAME,N)>'\n'<SINONIM(K,KONST)>'\n'<I(++++)>'\n'<SINONIM(X,Y)>'\n");
  dir.write("FILE_N3_.MOD", "'unused'\n'ext.par'\n'struct.dat'\n'prod.dat'\n'const.dat'\n");
  dir.write("ext.par", parameters(4, 3, 2, 6, "2.0"));
  dir.write("struct.dat", kStructure);
  dir.write("prod.dat", " 1.0 '<P(a)>'\n2.0\n3.0 junk\n");
  dir.write("const.dat", kConstants);
}

TEST(MezurRun, RescalesByBlockTypeAndRewritesTheConstantsFile) {
  WorkDir dir;
  writeFixture(dir);
  RunResult r = tools::testing::runProgram(mezurPath(), dir);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, echoes());
  // Factor 2 and the types 38, 39, 10 and 55 give these values. 6/4 = 1.5 for 38. 8/4 and 4/2 = 2
  // for 39. 0.15-149 × 2 and -2.5 × 2 for 10. 7 stays 7 for 55. Values come back in E22.15 form
  // and records through the name synonyms, N becoming NAME, with inner blanks gone. The terminator
  // line is kept byte for byte.
  EXPECT_EQ(dir.read("const.dat"), fileLines({" 0.150000000000000E+01 '<NAME(k1),B(1)>'",
                                              " 0.200000000000000E+01 '<NAME(k2),B(2)>'",
                                              " 0.200000000000000E+01 '<NAME(k3),B(2)>'",
                                              " 0.300000000000000-149 '<NAME(k4),B(3)>'",
                                              "-0.500000000000000E+01 '<NAME(k5),B(3)>'",
                                              " 0.700000000000000E+01 '<K$%(x),B(4)>'",
                                              "  0.0   '<I(++++)>' CONSTANTS"}));
  // Records of names.syn are listed up to the terminator '<I(++++)>', each followed by blanks and
  // {ua]; SINONIM(X,Y) after it is not listed.
  EXPECT_EQ(dir.read("names.lst"), fileLines({" '<SINONIM(NAME,N)>'      {ua}", " '<SINONIM(K,KONST)>'      {ua}",
                                              " '<I(++++)>'      {ua}"}));
  // No value-synonym table: record 2 is read and its files neither opened nor created.
  EXPECT_FALSE(dir.exists("values.syn"));
  EXPECT_FALSE(dir.exists("values.lst"));
  // Exactly the fixture's files plus names.lst, so no temporary file is left behind by the
  // rewrite.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"APOSTROF.TXT", "FILE_N1_.MOD", "FILE_N3_.MOD", "const.dat",
                                                     "ext.par", "marker.txt", "names.lst", "names.syn", "prod.dat",
                                                     "struct.dat"}));
}

TEST(MezurRun, EveryTypeCodeWithAFactorThatIsNotOne) {
  // Blocks of the types -1 to 74, each owning three constants 8, 4 and 2 (block I's constants
  // are 3I-2 to 3I), factor 0.5.
  const int first = -1, last = 74, blocks = last - first + 1;
  const double e = 0.5;
  // Expected rule per type code, with e the factor. dividedOnce divides the first constant by e.
  // firstTimes multiplies the first by e and secondTimes the second. Type 10 multiplies both the
  // first and the second. Type 38 divides the first twice. Type 39 divides the first twice and the
  // other two once. Types in no set are unchanged. With e = 0.5, type 1's first constant 8 becomes
  // 16, and type 39's 8, 4, 2 become 32, 8, 4.
  std::set<int> dividedOnce, firstTimes, secondTimes;
  for (int c : {1, 2, 8, 12, 19, 24, 26, 29, 32, 33, 34, 35, 36, 40, 41, 42, 43, 44, 45}) dividedOnce.insert(c);
  for (int c = 47; c <= 54; ++c) dividedOnce.insert(c);
  for (int c = 56; c <= 72; ++c) dividedOnce.insert(c);
  for (int c : {4, 5, 6, 9, 15, 20, 21, 22, 23, 25}) firstTimes.insert(c);
  for (int c : {16, 17, 18, 27, 28, 30, 31, 46}) secondTimes.insert(c);

  std::string metka = "METKA\n", modes = "IREJM\n", npc = "NPC\n", kpc = "KPC\n", constants;
  std::vector<std::string> want;
  // Appends one right-aligned value and ends the line after every tenth value and after the last.
  // The 76 type codes therefore fill eight METKA lines, seven of ten and one of six.
  auto listLine = [](std::string& list, int value, int width, int index, int count) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%*d", width, value);
    list += buf;
    if (index % 10 == 9 || index == count - 1) list += "\n";
  };
  for (int i = 0; i < blocks; ++i) {
    const int type = first + i;
    listLine(metka, type, 5, i, blocks);
    listLine(modes, 0, 5, i, blocks);
    double v[3] = {8.0, 4.0, 2.0};
    if (dividedOnce.count(type)) v[0] = v[0] / e;
    if (firstTimes.count(type)) v[0] = e * v[0];
    if (type == 10) v[0] = e * v[0], v[1] = e * v[1];
    if (secondTimes.count(type)) v[1] = e * v[1];
    if (type == 38) v[0] = v[0] / e / e;
    if (type == 39) v[0] = v[0] / e / e, v[1] = v[1] / e, v[2] = v[2] / e;
    for (int n = 0; n < 3; ++n) {
      const std::string rec = "<C(" + std::to_string(n + 1) + "),T(" + std::to_string(type) + ")>";
      constants += std::to_string(8 >> n) + " '" + rec + "'\n";
      std::string line;
      // The expected value in the E22.15 form the rewritten file is compared against.
      recio::appendEw(line, v[n], 22, 15);
      want.push_back(line + " '" + rec + "'");
    }
  }
  // Pointer lists hold blocks + 1 entries. NPC stays all zero for no products, and KPC runs 0, 3,
  // 6 up to 228, three constants a block.
  for (int i = 0; i <= blocks; ++i) {
    listLine(npc, 0, 7, i, blocks + 1);
    listLine(kpc, 3 * i, 7, i, blocks + 1);
  }
  want.push_back("  0.0   '<I(++++)>' CONSTANTS");
  WorkDir dir;
  writeFixture(dir);
  // 76 blocks, no products, an empty NPM list, 228 constants and factor 0.5.
  dir.write("ext.par", parameters(blocks, 0, 0, 3 * blocks, "0.5"));
  dir.write("struct.dat", metka + modes + npc + "NPM\n\n" + kpc);
  // Each block's constants are written as the integers 8, 4 and 2, followed by the terminator.
  dir.write("const.dat", constants + "0 '<I(++++)>'\n");
  RunResult r = tools::testing::runProgram(mezurPath(), dir);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(dir.read("const.dat"), fileLines(want));
}

TEST(MezurRun, RefusalsLeaveTheConstantsFileAsItWas) {
  struct Case {
    const char* what;
    std::string parameters, structure;
    std::string message;  // the console line after the echoes
  };
  // An error line as the console write gives it: a blank, the text (itself starting with a blank),
  // then the number right-aligned in 12 columns.
  auto line = [](const char* text, int number) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%12d", number);
    return std::string(" ") + text + buf + "\n";
  };
  std::string kpcShort = kStructure;
  // The pointer 5 becomes 4. Block 3 then owns one constant though type 10's rule touches two, so
  // block 3 is the one named.
  kpcShort.replace(kpcShort.rfind("      5      6"), 14, "      4      6");
  std::string typeTwo = kStructure;
  // Block 4 becomes type 16, whose rule touches its second constant, while it owns only one.
  typeTwo.replace(typeTwo.find("   55"), 5, "   16");
  // Each case ends with status 1 before anything is written. With 0.0, the first division is at
  // block 1, type 38. With 1.0E+308, constant 5 is the first non-finite result: -2.5 times the
  // factor lies past the double range. Constant 1 divided twice by the factor only becomes tiny.
  const Case cases[] = {
      {"a constant count one too large", parameters(4, 3, 2, 7, "2.0"), kStructure,
       line(" error: chislo konstant v faile ne ravno NSR", 7)},
      {"a constant count one too small", parameters(4, 3, 2, 5, "2.0"), kStructure,
       line(" error: chislo konstant v faile ne ravno NSR", 5)},
      {"a constant count two too large", parameters(4, 3, 2, 8, "2.0"), kStructure,
       line(" error: chislo konstant v faile ne ravno NSR", 8)},
      {"a constant count far too large", parameters(4, 3, 2, 99999, "2.0"), kStructure,
       line(" error: chislo konstant v faile ne ravno NSR", 99999)},
      {"a block owning fewer constants than its rule touches", parameters(4, 3, 2, 6, "2.0"), typeTwo,
       line(" error: blok imeet menshe konstant, chem trebuet ego tip, blok", 4)},
      {"pointers that skip a constant", parameters(4, 3, 2, 6, "2.0"), kpcShort,
       line(" error: blok imeet menshe konstant, chem trebuet ego tip, blok", 3)},
      {"a zero factor where a rule divides", parameters(4, 3, 2, 6, "0.0"), kStructure,
       line(" error: delenie na nulevoj mnozhitel edinic, blok", 1)},
      {"a result that is not finite", parameters(4, 3, 2, 6, "1.0E+308"), kStructure,
       line(" error: rezultat peresheta ne chislo, konstanta", 5)},
  };
  for (const Case& c : cases) {
    WorkDir dir;
    writeFixture(dir);
    dir.write("ext.par", c.parameters);
    dir.write("struct.dat", c.structure);
    RunResult r = tools::testing::runProgram(mezurPath(), dir);
    EXPECT_EQ(r.exitStatus, 1) << c.what;
    EXPECT_EQ(r.out, echoes() + c.message) << c.what;
    EXPECT_EQ(dir.read("const.dat"), kConstants) << c.what;
    // Ten entries, as in the fixture, so no new file is left beside the constants file.
    EXPECT_EQ(dir.entries().size(), 10u) << c.what;
  }
}

TEST(MezurRun, ATerminatorWithAnotherEndMarkerIsRefusedAsSuch) {
  WorkDir dir;
  writeFixture(dir);
  std::string constants = kConstants;
  // Same length, other marker: only the terminator's end marker differs from marker.txt's ++++.
  constants.replace(constants.find("<I(++++)>"), 9, "<I(####)>");
  dir.write("const.dat", constants);
  RunResult r = tools::testing::runProgram(mezurPath(), dir);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.out, echoes() + "  error: stroka-terminator soderzhit ne tu metku konca, ozhidalas ++++\n");
  EXPECT_EQ(dir.read("const.dat"), constants);
}

TEST(MezurRun, CountsBeyondTheTablesAreTheCapacityFailure) {
  struct Case {
    int blocks, products, npm, constants;
  };
  // One count at a time goes beyond its table while the other three stay the fixture's. Every case
  // must end in status 161 with the constants file unchanged.
  const Case cases[] = {{100000, 3, 2, 6}, {4, 15001, 2, 6}, {4, 3, 600001, 6}, {4, 3, 2, 100001}};
  for (const Case& c : cases) {
    WorkDir dir;
    writeFixture(dir);
    dir.write("ext.par", parameters(c.blocks, c.products, c.npm, c.constants, "2.0"));
    RunResult r = tools::testing::runProgram(mezurPath(), dir);
    EXPECT_EQ(r.exitStatus, 161) << c.blocks << " " << c.products << " " << c.npm << " " << c.constants;
    EXPECT_EQ(firstLine(r.err), "recio: severe (161): Program Exception - array bounds exceeded\n");
    EXPECT_EQ(dir.read("const.dat"), kConstants);
  }
}

TEST(MezurRun, CountsBelowZeroAreRefusedBeforeTheirFileIsRead) {
  struct Case {
    int blocks, products, npm, constants;
    int status;
    std::string out;  // the console output
  };
  const std::string throughStructure =
      nameEcho("marker.txt") + nameEcho("names.syn") +
      consoleTextWrite({padded("names.lst", kNameLength), padded("<da>", 32)}) + nameEcho("ext.par") +
      nameEcho("struct.dat");
  // The status and the echoes show where each negative count is caught. -1 blocks fails the KPC
  // pointer count check with status 1. -1 NPM and -1 products end with status 161, like a count
  // too large, the latter after prod.dat's echo. -1 constants fails the constant count check with
  // status 1 after all seven echoes.
  const Case cases[] = {
      {-1, 3, 2, 6, 1, throughStructure + "  error: chislo ukazatelej KPC ne ravno chislu blokov + 1          -1\n"},
      {4, 3, -1, 6, 161, throughStructure},
      {4, -1, 2, 6, 161, throughStructure + nameEcho("prod.dat")},
      {4, 3, 2, -1, 1, echoes() + "  error: chislo konstant v faile ne ravno NSR          -1\n"},
  };
  for (const Case& c : cases) {
    WorkDir dir;
    writeFixture(dir);
    dir.write("ext.par", parameters(c.blocks, c.products, c.npm, c.constants, "2.0"));
    RunResult r = tools::testing::runProgram(mezurPath(), dir);
    const std::string what = std::to_string(c.blocks) + " " + std::to_string(c.products) + " " +
                             std::to_string(c.npm) + " " + std::to_string(c.constants);
    EXPECT_EQ(r.exitStatus, c.status) << what;
    EXPECT_EQ(r.out, c.out) << what;
    EXPECT_EQ(r.err, c.status == 161 ? "recio: severe (161): Program Exception - array bounds exceeded\n" : "") << what;
    EXPECT_EQ(dir.read("const.dat"), kConstants) << what;
  }
}

TEST(MezurRun, AStructureFromAPipeIsReadToItsEnd) {
  WorkDir regular;
  writeFixture(regular);
  // A run from a regular file gives the constants file that each complete pipe run must match.
  ASSERT_EQ(tools::testing::runProgram(mezurPath(), regular).exitStatus, 0);
  using tools::testing::Arrival;
  const std::string full = kStructure;
  tools::testing::runEachPipeFeed(
      mezurPath(), writeFixture, "struct.dat",
      {
          {"the whole structure", full, Arrival::kAtOnce, 0},
          {"the whole structure from a writer that comes late", full, Arrival::kLate, 0},
          {"a stream that ends before the constant pointers", full.substr(0, full.find("KPC")), Arrival::kAtOnce, 24},
      },
      [&](const tools::testing::PipeFeed& c, const RunResult& r, const WorkDir& dir) {
        if (c.status == 0) {
          EXPECT_EQ(dir.read("const.dat"), regular.read("const.dat")) << c.what;
        } else {
          EXPECT_EQ(r.err, tools::testing::endOfFileLine(1, dir.pathOf("struct.dat"))) << c.what;
          EXPECT_EQ(dir.read("const.dat"), kConstants) << c.what;
        }
      });
}

// The constants file is read, looked ahead in after the counted constants and replaced: a pipe
// or device there is refused at its open before anything is written.
TEST(MezurRun, AConstantsFileThatIsNoRegularFileIsRefusedAtItsOpen) {
  using tools::testing::Stream;
  // A named pipe, the null device and the zero device stand in for const.dat. Each is refused when
  // opened on unit 3, after all seven echoes.
  for (Stream stream : {Stream::kPipe, Stream::kNullDevice, Stream::kZeroDevice}) {
    WorkDir dir;
    writeFixture(dir);
    RunResult r = tools::testing::runReadingFromStream(mezurPath(), dir, "const.dat", stream, kConstants);
    const char* what = tools::testing::streamName(stream);
    tools::testing::expectRefusedAtOpen(r, dir, "const.dat", 3, stream);
    EXPECT_EQ(r.out, echoes()) << what;
    // The name-synonym listing comes before; no new file beside the constants file.
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"APOSTROF.TXT", "FILE_N1_.MOD", "FILE_N3_.MOD", "const.dat", "ext.par",
                                        "marker.txt", "names.lst", "names.syn", "prod.dat", "struct.dat"}))
        << what;
  }
}

// One pipe named for two inputs read one after the other: the first reads it to its end and
// lets it go; the second cannot read it again and is refused at its open, at once, not left
// waiting for a writer that has gone. Each case lets go of another unit than the others.
TEST(MezurRun, APipeNamedForTwoInputsIsRefusedAtItsSecondOpen) {
  struct Case {
    const char* first;
    const char* second;
    int unit;  // of the second open
  };
  // In each pair, the first file is read before the second. unit is the one the second file is
  // opened on: 10 for names.syn, 1 for ext.par and struct.dat, 7 for prod.dat.
  const Case cases[] = {
      {"marker.txt", "names.syn", 10}, {"names.syn", "ext.par", 1}, {"ext.par", "struct.dat", 1},
      {"struct.dat", "prod.dat", 7},   {"ext.par", "prod.dat", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " and " + c.second);
    WorkDir dir;
    writeFixture(dir);
    const std::string content = dir.read(c.first);
    tools::testing::nameOnePipeTwice(dir, c.first, c.second);
    const RunResult r =
        tools::testing::runReadingFromStream(mezurPath(), dir, "shared", tools::testing::Stream::kPipe, content);
    tools::testing::expectRefusedAtOpen(r, dir, "shared", c.unit, tools::testing::Stream::kPipe);
    EXPECT_EQ(dir.read("const.dat"), kConstants);
  }
}

TEST(MezurRun, MissingInputEndsTheRunWithItsUnitAndPath) {
  struct Case {
    const char* missing;
    int unit;
  };
  // Each input is removed in turn, paired with its unit. An absent file is reported as end of file
  // during read, status 24, with its full path.
  const Case cases[] = {{"APOSTROF.TXT", 2}, {"marker.txt", 10}, {"names.syn", 10}, {"ext.par", 1},
                        {"struct.dat", 1},   {"prod.dat", 7},    {"const.dat", 3}};
  for (const Case& c : cases) {
    WorkDir dir;
    writeFixture(dir);
    std::remove(dir.pathOf(c.missing).c_str());
    RunResult r = tools::testing::runProgram(mezurPath(), dir);
    EXPECT_EQ(r.exitStatus, 24) << c.missing;
    EXPECT_EQ(firstLine(r.err), "recio: severe (24): end-of-file during read, unit " + std::to_string(c.unit) +
                                    ", file " + dir.pathOf(c.missing) + "\n")
        << c.missing;
    // When const.dat itself is the one removed, there is nothing left to compare.
    if (std::string(c.missing) != "const.dat") {
      EXPECT_EQ(dir.read("const.dat"), kConstants) << c.missing;
    }
  }
}

TEST(MezurRun, AFailedRewriteLeavesTheOriginalIntact) {
  WorkDir dir;
  writeFixture(dir);
  // Room for the dictionary listing, not for the new constants file.
  tools::testing::RunLimits limits;
  limits.fileSizeBytes = 150;
  RunResult r = tools::testing::runProgram(mezurPath(), dir, limits);
  // Write error 38, reported on unit 3 under the constants file's own path.
  EXPECT_EQ(r.exitStatus, 38);
  EXPECT_EQ(firstLine(r.err), "recio: severe (38): error during write, unit 3, file " + dir.pathOf("const.dat") + "\n");
  EXPECT_EQ(dir.read("const.dat"), kConstants);
  EXPECT_EQ(dir.entries().size(), 10u);  // no new file left behind
}

// Held as it flushes the new constants file (written in full beside the old one, not yet
// renamed over it), the run is ended by each of the signals that end a program from outside.
TEST(MezurRun, ASignalDuringTheRewriteRemovesTheNewFileAndEndsTheRunByThatSignal) {
  for (int signal : tools::testing::endingSignals()) {
    SCOPED_TRACE(strsignal(signal));
    WorkDir dir;
    writeFixture(dir);
    tools::testing::expectRewriteEndedBySignal(mezurPath(), dir, "const.dat", signal);
    // After each signal the constants file must still hold the fixture's bytes.
    EXPECT_EQ(dir.read("const.dat"), kConstants);
  }
}

// Run by root on a constants file of another user, the rewrite leaves the file that user's:
// owner, group and mode as they were.
TEST(MezurRun, TheRewrittenConstantsFileKeepsItsOwnerGroupAndMode) {
  WorkDir dir;
  writeFixture(dir);
  // A non-empty reason means the file could not be given to another user, and the test is then
  // skipped.
  const std::string why = tools::testing::giveToAnotherUser(dir, "const.dat");
  if (!why.empty()) GTEST_SKIP() << why;
  const RunResult r = tools::testing::runProgram(mezurPath(), dir);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  // The content did change, so the ownership check below follows a real rewrite.
  EXPECT_NE(dir.read("const.dat"), kConstants);
  tools::testing::expectStillTheOtherUsers(dir, "const.dat");
}

TEST(MezurRun, ASignalIgnoredAtStartLeavesTheRewriteToFinish) {
  WorkDir plain;
  writeFixture(plain);
  // A plain run gives the content that each run with an ignored signal must still reach.
  ASSERT_EQ(tools::testing::runProgram(mezurPath(), plain).exitStatus, 0);
  for (int signal : tools::testing::endingSignals()) {
    SCOPED_TRACE(strsignal(signal));
    WorkDir dir;
    writeFixture(dir);
    tools::testing::expectRewriteGoesOnPastIgnoredSignal(mezurPath(), dir, "const.dat", signal);
    EXPECT_EQ(dir.read("const.dat"), plain.read("const.dat"));
  }
}

TEST(MezurRun, AListingBeyondTheFileSizeLimitIsAWriteError) {
  WorkDir dir;
  writeFixture(dir);
  tools::testing::RunLimits limits;
  limits.fileSizeBytes = 40;  // the dictionary listing needs about 90 bytes
  RunResult r = tools::testing::runProgram(mezurPath(), dir, limits);
  // No signal ends the run. The write past the limit comes back as write error 38 on names.lst,
  // unit 3, before the constants file is touched.
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitStatus, 38);
  EXPECT_EQ(firstLine(r.err), "recio: severe (38): error during write, unit 3, file " + dir.pathOf("names.lst") + "\n");
  EXPECT_EQ(dir.read("const.dat"), kConstants);
}

// A name read from a control file that holds a NUL byte would open the file named by its part
// before that byte: it is refused at its open with 43, the constants file left as it was.
TEST(MezurRun, ANameHoldingANulByteIsRefusedAtItsOpen) {
  struct Case {
    const char* control;  // the control file the name is read from
    const char* name;
    int unit;
  };
  // Names come from both control files, the output names.lst among them. It is refused on unit 3
  // just like an input on its own unit.
  const Case cases[] = {
      {"FILE_N1_.MOD", "names.syn", 10},
      {"FILE_N1_.MOD", "names.lst", 3},
      {"FILE_N3_.MOD", "struct.dat", 1},
  };
  for (const Case& c : cases) {
    WorkDir dir;
    writeFixture(dir);
    tools::testing::putNulIntoQuotedName(dir, c.control, c.name);
    RunResult r = tools::testing::runProgram(mezurPath(), dir);
    tools::testing::expectNulNameRefused(r, dir, c.name, c.unit);
    EXPECT_EQ(dir.read("const.dat"), kConstants) << c.name;
  }
}

}  // namespace
