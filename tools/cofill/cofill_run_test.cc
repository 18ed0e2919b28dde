// cofill run end to end in a working directory of its own: the merged constants file, the
// listings and the console output byte for byte; the stop flag, the refusal and the failures
// that must leave the constants file as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "held_run.h"
#include "program_run.h"
#include "signal_classes.h"

namespace {

using tools::testing::fileLines;
using tools::testing::firstLine;
using tools::testing::nameEcho;
using tools::testing::RunResult;
using tools::testing::WorkDir;

std::string cofillPath() { return tools::testing::programPath("cofill", COFILL_PROGRAM); }

std::string echoes(const char* stopFlag, const char* listingFlag) {
  return nameEcho("marker.txt") + nameEcho("values.syn") + nameEcho("values.lst", "<da>") + nameEcho("names.syn") +
         nameEcho("names.lst", "<da>") + nameEcho("ext.par") + nameEcho("const.dat") +
         nameEcho("over.dat", stopFlag) + nameEcho("over.lst", listingFlag);
}

std::string control(const char* stopFlag, const char* listingFlag) {
  return std::string("'unused'\n'ext.par'\n'struct.dat'\n'prod.dat'\n'const.dat'\n'x'\n'cols.dat'\n'rows.dat'\n'y'\n") +
         "'over.dat' '" + stopFlag + "' 'over.lst' '" + listingFlag + "'\n";
}

std::string parameters(int constants) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "  100.0\n    1.0\n     3\n     0\n     0\n    10\n     2\n  %6d\n     1.0\n", constants);
  return buf;
}

const char* const kConstants =
    " 0.100000000000000E+01 '<NAME(k1),B(7)>'\r\n"
    " 2.0 '<N(k2), BLOCK(7)>'\r\n"
    " 3 \"<NAME(kone),B(8)>\"\r\n"
    " 4.0 '<NAME(k3),B(7),~T(x)>'\r\n"
    " 5.0 '<%NAME(k8),B(9)>'\r\n"
    " 6.0 '<NAME(degradation),B(7)>'\r\n"
    "  0.0   '<I(++++)>' CONSTANTS\r\n";

// Synonyms on both sides, a wildcard, a "~" constant, later records winning, a line as the
// fitters write it, and the end-marker record taking part in the merge.
const char* const kOverrides =
    "10.0 '<NAME(k1)>'\n"
    "20.0 '<B(7)>'\n"
    "30.0 '<NAME(k?),B(8)>'\n"
    "\n"
    "40.0 '<NAME(deg1)>'\n"
    "7.5\t'<N(k8)>'\n"
    "50.0 '<@E(++++),NAME(k2)>'\n"
    "99.0 '<B(7)>'\n";

void writeFixture(const WorkDir& dir) {
  dir.write("APOSTROF.TXT", " '\n");
  dir.write("FILE_N1_.MOD",
            "'marker.txt' '<no>'\n'values.syn' 'values.lst' '<da>'\n'names.syn' 'names.lst' '<da>'\nrest\n");
  dir.write("marker.txt", "++++ eeee\n");
  dir.write("values.syn", "'<SINONIM(k1,kone)>'\n'<SINONIM(deg*,degr)>'\n'<I(++++)>'\n");
  dir.write("names.syn", "1\n%\n'<SINONIM(NAME,N)>'\n'<SINONIM(B,BLOCK)>'\n'<I(++++)>'\n");
  dir.write("FILE_N3_.MOD", control("<da>", "<da>"));
  dir.write("ext.par", parameters(6));
  dir.write("const.dat", kConstants);
  dir.write("over.dat", kOverrides);
}

TEST(CofillRun, MergesTheOverrideValuesAndRewritesTheConstantsFile) {
  WorkDir dir;
  writeFixture(dir);
  RunResult r = tools::testing::runProgram(cofillPath(), dir);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, echoes("<da>", "<da>"));
  EXPECT_EQ(dir.read("const.dat"), fileLines({" 0.200000000000000E+02 '<NAME(k1),B(7)>'",
                                              " 0.500000000000000E+02 '<NAME(k2),B(7)>'",
                                              " 0.300000000000000E+02 '<NAME(kone),B(8)>'",
                                              " 0.400000000000000E+01 '<NAME(k3),B(7),~T(x)>'",
                                              " 0.750000000000000E+01 '<NAME%(k8),B(9)>'",
                                              " 0.400000000000000E+02 '<NAME(degradation),B(7)>'",
                                              "  0.0   '<I(++++)>' CONSTANTS"}));
  EXPECT_EQ(dir.read("over.lst"), fileLines({" 0.100000000000000E+02 '<NAME(k1)>'     {in}",
                                             " 0.200000000000000E+02 '<B(7)>'     {in}",
                                             " 0.300000000000000E+02 '<NAME(k?),B(8)>'     {in}",
                                             " 0.400000000000000E+02 '<NAME(deg1)>'     {in}",
                                             " 0.750000000000000E+01 '<NAME(k8)>'     {in}",
                                             " 0.500000000000000E+02 '<@E(++++),NAME(k2)>'     {in}"}));
  EXPECT_EQ(dir.read("values.lst"), fileLines({" 0.000000000000000E+00 '<SINONIM(k1,kone)>'      {ua}",
                                               " 0.000000000000000E+00 '<SINONIM(deg*,degr)>'      {ua}",
                                               " 0.000000000000000E+00 '<I(++++)>'      {ua}"}));
  EXPECT_EQ(dir.read("names.lst"), fileLines({" 0.000000000000000E+00 '<SINONIM(NAME,N)>'      {ua}",
                                              " 0.000000000000000E+00 '<SINONIM(B,BLOCK)>'      {ua}",
                                              " 0.000000000000000E+00 '<I(++++)>'      {ua}"}));
}

// The E22.15 form of a positive value with at most 15 significant digits, given as its digits
// and its decimal exponent ("15", 1 for 1.5).
std::string e22(const std::string& digits, int exponent) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " 0.%s%sE+%02d", digits.c_str(), std::string(15 - digits.size(), '0').c_str(),
                exponent);
  return buf;
}

TEST(CofillRun, MergesIntoAConstantsFileOfManyThousandLines) {
  // Enough constants for a new file of several hundred kilobytes. Constant k holds the value k;
  // the overrides reach one constant by name, every thirteenth by block, a name range by a
  // wildcard and every seventh through a value synonym; the later record wins.
  constexpr int kConstants = 8000;
  WorkDir dir;
  writeFixture(dir);
  auto record = [](int k) {
    return "<NAME(c" + std::to_string(k) + "),B(" + std::to_string(k % 13) + "),K(k" + std::to_string(k % 7) + ")>";
  };
  std::string constants;
  for (int k = 1; k <= kConstants; ++k) constants += " " + std::to_string(k) + ".0 '" + record(k) + "'\r\n";
  constants += "  0.0   '<I(++++)>' CONSTANTS\r\n";
  dir.write("const.dat", constants);
  dir.write("ext.par", parameters(kConstants));
  dir.write("over.dat", "1.5 '<NAME(c17)>'\n2.5 '<B(5)>'\n3.5 '<NAME(c12*)>'\n4.5 '<K(kone)>'\n5.5 '<I(++++)>'\n");
  RunResult r = tools::testing::runProgram(cofillPath(), dir);
  ASSERT_EQ(r.exitStatus, 0) << r.err;

  std::vector<std::string> lines;
  for (int k = 1; k <= kConstants; ++k) {
    std::string value = e22(std::to_string(k), static_cast<int>(std::to_string(k).size()));
    if (k == 17) value = e22("15", 1);
    if (k % 13 == 5) value = e22("25", 1);
    if (std::to_string(k).rfind("12", 0) == 0) value = e22("35", 1);
    if (k % 7 == 1) value = e22("45", 1);
    lines.push_back(value + " '" + record(k) + "'");
  }
  lines.push_back("  0.0   '<I(++++)>' CONSTANTS");
  EXPECT_EQ(dir.read("const.dat"), fileLines(lines));
  EXPECT_EQ(dir.read("over.lst"), fileLines({e22("15", 1) + " '<NAME(c17)>'     {in}", e22("25", 1) + " '<B(5)>'     {in}",
                                             e22("35", 1) + " '<NAME(c12*)>'     {in}",
                                             e22("45", 1) + " '<K(kone)>'     {in}",
                                             e22("55", 1) + " '<I(++++)>'     {in}"}));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"APOSTROF.TXT", "FILE_N1_.MOD", "FILE_N3_.MOD", "const.dat",
                                                     "ext.par", "marker.txt", "names.lst", "names.syn", "over.dat",
                                                     "over.lst", "values.lst", "values.syn"}));
}

TEST(CofillRun, AnOverrideFileFromAPipeIsReadToItsEndMarker) {
  WorkDir regular;
  writeFixture(regular);
  ASSERT_EQ(tools::testing::runProgram(cofillPath(), regular).exitStatus, 0);
  using tools::testing::Arrival;
  const std::string full = kOverrides;
  tools::testing::runEachPipeFeed(
      cofillPath(), writeFixture, "over.dat",
      {
          {"every override record", full, Arrival::kAtOnce, 0},
          {"every override record from a writer that comes late", full, Arrival::kLate, 0},
          {"a stream that ends before the end-marker record", full.substr(0, full.find("50.0")), Arrival::kAtOnce, 24},
      },
      [&](const tools::testing::PipeFeed& c, const RunResult& r, const WorkDir& dir) {
        if (c.status == 0) {
          EXPECT_EQ(dir.read("const.dat"), regular.read("const.dat")) << c.what;
          EXPECT_EQ(dir.read("over.lst"), regular.read("over.lst")) << c.what;
        } else {
          EXPECT_EQ(r.err, tools::testing::endOfFileLine(13, dir.pathOf("over.dat"))) << c.what;
          EXPECT_EQ(dir.read("const.dat"), kConstants) << c.what;
        }
      });
}

// The entry "<SINONIM(w0,w1,...,w100)>": a list of 101 items, one more than a split holds.
std::string oneHundredAndOneItems() {
  std::string list = "'<SINONIM(";
  for (int i = 0; i < 101; ++i) list += i ? ",w" + std::to_string(i) : "w0";
  return list + ")>'\n";
}

TEST(CofillRun, ASynonymListOfMoreThanOneHundredItemsEndsTheRunAsMatchingEveryConstantDoes) {
  // The long list is the first entry of one synonym table, so a lookup there that finds no later
  // group reaches it. The override names "kone", and no value of the second constant could ever
  // equal it; matching the override against that constant still makes a lookup that reaches the
  // long list and ends the run with the capacity failure, before the constants file is rewritten.
  struct Case {
    const char* table;
    const char* file;  // the synonym file whose first entry is the long list
    std::string laterEntries;
    const char* secondConstant;
  };
  const Case cases[] = {
      // The candidate's value "zz" is looked up in the value-synonym table.
      {"value synonyms", "values.syn", "'<SINONIM(k1,kone)>'\n'<I(++++)>'\n", "<NAME(zz),B(8)>"},
      // The candidate's name is looked up by its part after the last "*", "W", in the
      // name-synonym table. The entries NAME, I and V*W let the records be read: reading a name
      // looks up its part after the first "*", here "V*W".
      {"name synonyms", "names.syn", "'<SINONIM(NAME)>'\n'<SINONIM(I)>'\n'<SINONIM(V*W)>'\n'<I(++++)>'\n",
       "<NAME(zz),U*V*W(x)>"},
  };
  for (const Case& c : cases) {
    WorkDir dir;
    writeFixture(dir);
    const std::string head = c.file == std::string("names.syn") ? "1\n%\n" : "";
    dir.write(c.file, head + oneHundredAndOneItems() + c.laterEntries);
    const std::string constants = std::string(" 1.0 '<NAME(kone)>'\r\n 2.0 '") + c.secondConstant +
                                  "'\r\n  0.0   '<I(++++)>' CONSTANTS\r\n";
    dir.write("const.dat", constants);
    dir.write("ext.par", parameters(2));
    dir.write("over.dat", "10.0 '<NAME(kone)>'\n20.0 '<I(++++)>'\n");
    RunResult r = tools::testing::runProgram(cofillPath(), dir);
    EXPECT_EQ(r.exitStatus, 161) << c.table << r.err;
    EXPECT_EQ(firstLine(r.err), "recio: severe (161): Program Exception - array bounds exceeded\n") << c.table;
    EXPECT_EQ(r.out, echoes("<da>", "<da>")) << c.table;
    EXPECT_EQ(dir.read("const.dat"), constants) << c.table;
    EXPECT_EQ(dir.read("over.lst"), fileLines({" 0.100000000000000E+02 '<NAME(kone)>'     {in}"})) << c.table;
  }
}

// The constants file is read and then replaced: a pipe or device there cannot be read twice
// nor replaced by a regular file, and is refused at its open before anything is written.
TEST(CofillRun, AConstantsFileThatIsNoRegularFileIsRefusedAtItsOpen) {
  using tools::testing::Stream;
  for (Stream stream : {Stream::kPipe, Stream::kNullDevice, Stream::kZeroDevice}) {
    WorkDir dir;
    writeFixture(dir);
    RunResult r = tools::testing::runReadingFromStream(cofillPath(), dir, "const.dat", stream, kConstants);
    const char* what = tools::testing::streamName(stream);
    tools::testing::expectRefusedAtOpen(r, dir, "const.dat", 10, stream);
    // The dictionary listings come before; no override listing, no new file beside the constants.
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"APOSTROF.TXT", "FILE_N1_.MOD", "FILE_N3_.MOD", "const.dat", "ext.par",
                                        "marker.txt", "names.lst", "names.syn", "over.dat", "values.lst",
                                        "values.syn"}))
        << what;
  }
}

TEST(CofillRun, StopFlagNoLeavesEverythingAsItWas) {
  for (const char* flag : {"<no>", "<no>stop"}) {
    WorkDir dir;
    writeFixture(dir);
    std::remove(dir.pathOf("over.dat").c_str());
    dir.write("FILE_N3_.MOD", control(flag, "<da>"));
    RunResult r = tools::testing::runProgram(cofillPath(), dir);
    EXPECT_EQ(r.exitStatus, 0) << flag;
    EXPECT_EQ(r.err, "") << flag;
    EXPECT_EQ(r.out, echoes(flag, "<da>")) << flag;
    EXPECT_EQ(dir.read("const.dat"), kConstants) << flag;
    EXPECT_FALSE(dir.exists("over.dat")) << flag;
    EXPECT_FALSE(dir.exists("over.lst")) << flag;
  }
}

TEST(CofillRun, OnlyTheFirstFourCharactersOfTheFlagsCount) {
  struct Case {
    const char* stop;
    const char* listing;
    bool listed;
  };
  const Case cases[] = {{"<NO>", "<da>x", true}, {"<da>", "<DA>", false}, {"no", "<no>", false}};
  for (const Case& c : cases) {
    WorkDir dir;
    writeFixture(dir);
    dir.write("FILE_N3_.MOD", control(c.stop, c.listing));
    RunResult r = tools::testing::runProgram(cofillPath(), dir);
    EXPECT_EQ(r.exitStatus, 0) << c.stop << r.err;
    EXPECT_EQ(r.out, echoes(c.stop, c.listing));
    EXPECT_NE(dir.read("const.dat"), kConstants) << c.stop;
    EXPECT_EQ(dir.exists("over.lst"), c.listed) << c.listing;
  }
}

TEST(CofillRun, RefusesAConstantCountThatDiffersFromTheFile) {
  for (int count : {5, 7, 0}) {
    WorkDir dir;
    writeFixture(dir);
    dir.write("ext.par", parameters(count));
    RunResult r = tools::testing::runProgram(cofillPath(), dir);
    EXPECT_EQ(r.exitStatus, 1) << count;
    char line[128];
    std::snprintf(line, sizeof line, "  error: chislo konstant v faile%12d  ne ravno NSR%12d\n", 6, count);
    EXPECT_EQ(r.out, echoes("<da>", "<da>") + line) << count;
    EXPECT_EQ(dir.read("const.dat"), kConstants) << count;
    EXPECT_FALSE(dir.exists("over.lst")) << count;
  }
}

TEST(CofillRun, ACountBeyondTheConstantStoreIsTheCapacityFailure) {
  WorkDir dir;
  writeFixture(dir);
  dir.write("ext.par", parameters(150001));
  RunResult r = tools::testing::runProgram(cofillPath(), dir);
  EXPECT_EQ(r.exitStatus, 161);
  EXPECT_EQ(firstLine(r.err), "recio: severe (161): Program Exception - array bounds exceeded\n");
  EXPECT_EQ(dir.read("const.dat"), kConstants);
}

TEST(CofillRun, FailuresLeaveTheConstantsFileAsItWas) {
  struct Case {
    const char* what;
    const char* file;  // replaced, or removed when content is null
    const char* content;
    int status;
    std::string err;   // first line of the error output, "%s" standing for the file's path
    std::string outTail;
    bool directory = false;  // the file's name is given to an empty directory instead
  };
  const Case cases[] = {
      {"missing override file", "over.dat", nullptr, 24, "recio: severe (24): end-of-file during read, unit 13, file %s", ""},
      {"override list without end marker", "over.dat", "1.0 '<B(7)>'\n", 24,
       "recio: severe (24): end-of-file during read, unit 13, file %s", ""},
      {"constants without end marker", "const.dat", " 1.0 '<NAME(k1),B(7)>'\r\n", 24,
       "recio: severe (24): end-of-file during read, unit 10, file %s", ""},
      {"override record without <", "over.dat", "1.0 'B(7)'\n", 1, "", "  stop: stroka ne soderjit bukvu <\n"},
      {"override value missing", "over.dat", "'<B(7)>'\n", 64, "recio: severe (64): input conversion error, unit 13, file %s",
       ""},
      {"line 10 with two items at the end of the control file", "FILE_N3_.MOD",
       "'u'\n'ext.par'\n's'\n'p'\n'const.dat'\n'x'\n'c'\n'r'\n'y'\n'over.dat' '<da>'\n", 24,
       "recio: severe (24): end-of-file during read, unit 2, file %s", ""},
      {"missing name-synonym file", "names.syn", nullptr, 24,
       "recio: severe (24): end-of-file during read, unit 10, file %s", ""},
      // The listings are written on unit 3: the override listing opened after the constants
      // are read, the dictionary listings while the dictionaries are loaded.
      {"override listing name that is a directory", "over.lst", nullptr, 43,
       "recio: severe (43): file name specification error, unit 3, file %s", "", true},
      {"value-synonym listing name that is a directory", "values.lst", nullptr, 43,
       "recio: severe (43): file name specification error, unit 3, file %s", "", true},
  };
  for (const Case& c : cases) {
    WorkDir dir;
    writeFixture(dir);
    const std::string before = c.file == std::string("const.dat") && c.content ? c.content : kConstants;
    if (c.content == nullptr) {
      std::remove(dir.pathOf(c.file).c_str());
      if (c.directory) {
        ASSERT_EQ(mkdir(dir.pathOf(c.file).c_str(), 0755), 0) << c.what;
      }
    } else {
      dir.write(c.file, c.content);
    }
    RunResult r = tools::testing::runProgram(cofillPath(), dir);
    EXPECT_EQ(r.exitStatus, c.status) << c.what;
    std::string wantErr = c.err;
    if (size_t at = wantErr.find("%s"); at != std::string::npos) wantErr.replace(at, 2, dir.pathOf(c.file));
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') == std::string::npos ? 0 : r.err.find('\n')), wantErr) << c.what;
    EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), c.outTail.size())), c.outTail) << c.what;
    EXPECT_EQ(dir.read("const.dat"), before) << c.what;
  }
}

TEST(CofillRun, TheOverrideListingIsStartedAnewAtOpen) {
  // A run that ends before its first listing line leaves an empty listing, not the last run's.
  WorkDir dir;
  writeFixture(dir);
  dir.write("over.lst", " 0.100000000000000E+01 '<NAME(old)>'     {in}\r\n");
  std::remove(dir.pathOf("over.dat").c_str());
  RunResult r = tools::testing::runProgram(cofillPath(), dir);
  EXPECT_EQ(r.exitStatus, 24) << r.err;
  EXPECT_TRUE(dir.exists("over.lst"));
  EXPECT_EQ(dir.read("over.lst"), "");
  EXPECT_EQ(dir.read("const.dat"), kConstants);
}

TEST(CofillRun, AFailedRewriteLeavesTheOriginalIntact) {
  WorkDir dir;
  writeFixture(dir);
  dir.write("FILE_N3_.MOD", control("<da>", "<no>"));
  // Room for the dictionary listings (about 170 bytes each), not for the new constants file.
  tools::testing::RunLimits limits;
  limits.fileSizeBytes = 250;
  RunResult r = tools::testing::runProgram(cofillPath(), dir, limits);
  EXPECT_EQ(r.exitStatus, 38);
  EXPECT_EQ(firstLine(r.err), "recio: severe (38): error during write, unit 3, file " + dir.pathOf("const.dat") + "\n");
  EXPECT_EQ(dir.read("const.dat"), kConstants);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"APOSTROF.TXT", "FILE_N1_.MOD", "FILE_N3_.MOD", "const.dat",
                                                     "ext.par", "marker.txt", "names.lst", "names.syn", "over.dat",
                                                     "values.lst", "values.syn"}));
}

// Held as it flushes the new constants file (written in full beside the old one, not yet
// renamed over it), the run is ended by each of the signals that end a program from outside.
TEST(CofillRun, ASignalDuringTheRewriteRemovesTheNewFileAndEndsTheRunByThatSignal) {
  for (int signal : tools::testing::endingSignals()) {
    SCOPED_TRACE(strsignal(signal));
    WorkDir dir;
    writeFixture(dir);
    tools::testing::expectRewriteEndedBySignal(cofillPath(), dir, "const.dat", signal);
    EXPECT_EQ(dir.read("const.dat"), kConstants);
  }
}

// Run by root on a constants file of another user, the rewrite leaves the file that user's:
// owner, group and mode as they were.
TEST(CofillRun, TheRewrittenConstantsFileKeepsItsOwnerGroupAndMode) {
  WorkDir dir;
  writeFixture(dir);
  const std::string why = tools::testing::giveToAnotherUser(dir, "const.dat");
  if (!why.empty()) GTEST_SKIP() << why;
  const RunResult r = tools::testing::runProgram(cofillPath(), dir);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_NE(dir.read("const.dat"), kConstants);
  tools::testing::expectStillTheOtherUsers(dir, "const.dat");
}

TEST(CofillRun, ASignalIgnoredAtStartLeavesTheRewriteToFinish) {
  WorkDir plain;
  writeFixture(plain);
  ASSERT_EQ(tools::testing::runProgram(cofillPath(), plain).exitStatus, 0);
  for (int signal : tools::testing::endingSignals()) {
    SCOPED_TRACE(strsignal(signal));
    WorkDir dir;
    writeFixture(dir);
    tools::testing::expectRewriteGoesOnPastIgnoredSignal(cofillPath(), dir, "const.dat", signal);
    EXPECT_EQ(dir.read("const.dat"), plain.read("const.dat"));
  }
}

TEST(CofillRun, RunningOutOfMemoryEndsWithItsDiagnosticAndLeavesTheFileAsItWas) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than any such limit allows";
#endif
  // The tables are sized from the constants file's length: a file that claims 200 MB (its tail
  // a hole) asks for more than the run may map.
  WorkDir dir;
  writeFixture(dir);
  ASSERT_EQ(truncate(dir.pathOf("const.dat").c_str(), 200 << 20), 0);
  tools::testing::RunLimits limits;
  limits.addressSpaceBytes = 64 << 20;
  RunResult r = tools::testing::runProgram(cofillPath(), dir, limits);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitStatus, 41) << r.err;
  EXPECT_EQ(r.err, "recio: severe (41): insufficient virtual memory\n");
  // The file keeps its lines and its length.
  std::ifstream file(dir.pathOf("const.dat"), std::ios::binary);
  std::string head(std::string(kConstants).size(), '\0');
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  EXPECT_EQ(head, kConstants);
  file.seekg(0, std::ios::end);
  EXPECT_EQ(static_cast<long long>(file.tellg()), 200LL << 20);
  for (const std::string& name : dir.entries()) EXPECT_NE(name.rfind(".const.dat.", 0), 0u) << name;
}

// One pipe named for two inputs read one after the other: the first reads it to its end and
// lets it go; the second cannot read it again and is refused at its open, at once, not left
// waiting for a writer that has gone. Each case lets go of another input than the others.
TEST(CofillRun, APipeNamedForTwoInputsIsRefusedAtItsSecondOpen) {
  struct Case {
    const char* first;
    const char* second;
    int unit;  // of the second open
  };
  const Case cases[] = {
      {"marker.txt", "values.syn", 10},
      {"values.syn", "names.syn", 10},
      {"names.syn", "ext.par", 10},
      {"ext.par", "over.dat", 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " and " + c.second);
    WorkDir dir;
    writeFixture(dir);
    const std::string content = dir.read(c.first);
    tools::testing::nameOnePipeTwice(dir, c.first, c.second);
    const RunResult r =
        tools::testing::runReadingFromStream(cofillPath(), dir, "shared", tools::testing::Stream::kPipe, content);
    tools::testing::expectRefusedAtOpen(r, dir, "shared", c.unit, tools::testing::Stream::kPipe);
    EXPECT_EQ(dir.read("const.dat"), kConstants);
  }
}

// A name read from a control file that holds a NUL byte would open the file named by its part
// before that byte: it is refused at its open with 43, the constants file left as it was.
TEST(CofillRun, ANameHoldingANulByteIsRefusedAtItsOpen) {
  struct Case {
    const char* control;  // the control file the name is read from
    const char* name;
    int unit;
  };
  const Case cases[] = {
      {"FILE_N1_.MOD", "values.syn", 10},
      {"FILE_N1_.MOD", "names.lst", 3},
      {"FILE_N3_.MOD", "over.dat", 13},
  };
  for (const Case& c : cases) {
    WorkDir dir;
    writeFixture(dir);
    tools::testing::putNulIntoQuotedName(dir, c.control, c.name);
    RunResult r = tools::testing::runProgram(cofillPath(), dir);
    tools::testing::expectNulNameRefused(r, dir, c.name, c.unit);
    EXPECT_EQ(dir.read("const.dat"), kConstants) << c.name;
  }
}

// Started with standard input closed (`cofill <&-`), the first file cofill opens gets descriptor
// 0, which is as good as any other: the run is the one a usual start gives.
TEST(CofillRun, StartedWithStandardInputClosedItOpensItsFilesAsUsual) {
  WorkDir usual;
  writeFixture(usual);
  const RunResult want = tools::testing::runProgram(cofillPath(), usual);
  ASSERT_EQ(want.exitStatus, 0) << want.err;
  WorkDir dir;
  writeFixture(dir);
  tools::testing::RunLimits limits;
  limits.closedStandardInput = true;
  const RunResult r = tools::testing::runProgram(cofillPath(), dir, limits);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, want.out);
  EXPECT_EQ(r.err, "");
  for (const char* file : {"const.dat", "over.lst", "values.lst", "names.lst"})
    EXPECT_EQ(dir.read(file), usual.read(file)) << file;
}

}  // namespace
