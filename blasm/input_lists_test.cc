// The phases of records 4 to 6 through the built program: listings, console echo, numbering
// of blocks, inheritance of the template, and the failures of these phases.
#include "input_lists.h"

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

// The console lines of the example's control records, in the order the phases write them.
std::vector<std::string> controlEcho() {
  std::vector<std::string> lines;
  auto add = [&](const std::vector<std::string>& more) { lines.insert(lines.end(), more.begin(), more.end()); };
  add(echoLines({field("marker.txt", 479), field("<no>", 12)}));
  for (const char* dict : {"valsyn", "namesyn"}) {
    add(echoLines({field(std::string(dict) + ".txt", 479)}));
    add(echoLines({field(std::string(dict) + ".lst", 479), field("<da>", 128)}));
  }
  add(echoLines({field("library.txt", 479)}));
  add(echoLines({field("library.lst", 479), field("<da>", 128)}));
  add(echoLines({field("template.txt", 479)}));
  add(echoLines({field("template.lst", 128), field("<da>", 128)}));
  add(echoLines({field("blocks.txt", 479)}));
  add(echoLines({field("blocks.lst", 479), field("<da>", 128)}));
  add(echoLines({field("genes.lst", 479), field("<da>", 128)}));
  add(echoLines({field("model.txt", 479), field("<da>", 128)}));
  return lines;
}

// The console lines after the block loop: records 9 and 10, then the six model file names.
std::vector<std::string> closingEcho() {
  std::vector<std::string> lines;
  auto add = [&](const std::vector<std::string>& more) { lines.insert(lines.end(), more.begin(), more.end()); };
  for (const char* list : {"init", "print"}) {
    add(echoLines({field(std::string(list) + ".txt", 479)}));
    add(echoLines({field(std::string(list) + ".lst", 479), field("<da>", 128)}));
  }
  for (const char* name : {"runpar.dat", "struct.dat", "products.dat", "const.dat", "printctl.dat", "blockhdr.dat"})
    add(echoLines({field(name, 479)}));
  return lines;
}

TEST(InputLists, ExampleListingsHoldEveryRecordInNameTableOrder) {
  WorkDir dir;
  Description::example().writeTo(dir);
  const RunResult r = dir.runBlasm();
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.read("library.lst"), fileLines({
                                         " '<B(ode1),TYPE(1)>'     {bl}",
                                         " '<B(ode2),TYPE(2)>'     {bl}",
                                         " '<B(ode1),TYPE(3)>'     {bl}",
                                         " '<I(++++)>'     {bl}",
                                     }));
  // The template's attributes come in name-table order; only its first line is read.
  EXPECT_EQ(dir.read("template.lst"),
            fileLines({" '<MOD_ADRES(tpl1.txt),KIND(gene),NOTE-(template only)>'     {bl}"}));
  // Blocks: own attributes, then the template's that they lack ("-" names never pass), ordered
  // by the name table; "N", "MAP", "MOD" and "K" stored under their canonical names; block 1
  // numbered; the end-marker record listed last; no tag.
  EXPECT_EQ(dir.read("blocks.lst"),
            fileLines({
                " '<NAME(alpha),MAP_ADRES%(map1.txt,,map2.txt),MOD_ADRES(tpl1.txt),KIND(gene),STROKA(         1)>'",
                " '<NAME(beta),MAP_ADRES-(map2.txt),MOD_ADRES%(tpl1.txt,tpl2.txt),KIND(regulator)>'",
                " '<NAME(gamma),MAP_ADRES(map1.txt),MOD_ADRES(tpl1.txt),KIND(gene),STROKA(++)>'",
                " '<NAME-(delta),MAP_ADRES-(map1.txt),MOD_ADRES-(tpl3.txt),KIND(gene),PC-(a,b,c)>'",
                " '<NAME(++++),MOD_ADRES(tpl1.txt),KIND(gene)>'",
            }));
}

TEST(InputLists, ExampleConsoleEchoesEveryNameInOrder) {
  WorkDir dir;
  Description::example().writeTo(dir);
  const RunResult r = dir.runBlasm();
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> expected = controlEcho();
  auto add = [&](const std::vector<std::string>& more) { expected.insert(expected.end(), more.begin(), more.end()); };
  const std::vector<std::string> copyEcho = echoLines({field("mapnst1.##1", 128)});
  add(mapEcho("map1.txt"));  // block 1: two files, an empty item between them, map copy on
  add(copyEcho);
  add(mapEcho("map2.txt"));
  add(copyEcho);
  add(mapEcho("map2.txt"));  // block 2
  add(mapEcho("map1.txt"));  // block 3
  add(mapEcho("map1.txt"));  // block 4
  add(closingEcho());
  EXPECT_EQ(r.out, joinLines(expected));
}

// A block list of six plain records, then `seventh`, then the end-marker record.
struct NumberingCase {
  const char* name;
  std::string templateLine;
  std::string seventh;
  std::string listed;     // the seventh record's listing line
  bool debugLines;        // its gene with Str is rewritten (the block is numbered)
};

class Numbering : public ::testing::TestWithParam<NumberingCase> {};

TEST_P(Numbering, SeventhRecord) {
  const NumberingCase& c = GetParam();
  Description d = Description::example();
  d.files["template.txt"] = {c.templateLine};
  std::vector<std::string>& blocks = d.files["blocks.txt"];
  blocks = plainBlocks(6);
  blocks.push_back(c.seventh);
  blocks.push_back("'<NAME(++++)>'");
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string listing = dir.read("blocks.lst");
  const std::string line = c.listed + "\r\n";
  EXPECT_NE(listing.find(line), std::string::npos) << listing;
  EXPECT_EQ(dir.exists("unit.112"), c.debugLines);
}

const std::string kPlainTemplate = "0 '<MOD_ADRES(tpl1.txt)>'";

INSTANTIATE_TEST_SUITE_P(
    Cases, Numbering,
    ::testing::Values(
        NumberingCase{"PlusGetsTheSequenceNumber", kPlainTemplate, "'<NAME(b7),MAP(map2.txt),STROKA(+)>'",
                      " '<NAME(b7),MAP_ADRES(map2.txt),MOD_ADRES(tpl1.txt),STROKA(         7)>'", true},
        NumberingCase{"NumberReplacesValueInPlace", kPlainTemplate, "'<STROKA(+),NAME(b7),MAP(map2.txt)>'",
                      " '<NAME(b7),MAP_ADRES(map2.txt),MOD_ADRES(tpl1.txt),STROKA(         7)>'", true},
        NumberingCase{"TwoPlusesStay", kPlainTemplate, "'<NAME(b7),MAP(map2.txt),STROKA(++)>'",
                      " '<NAME(b7),MAP_ADRES(map2.txt),MOD_ADRES(tpl1.txt),STROKA(++)>'", false},
        NumberingCase{"EmptyValueStays", kPlainTemplate, "'<NAME(b7),MAP(map2.txt),STROKA()>'",
                      " '<NAME(b7),MAP_ADRES(map2.txt),MOD_ADRES(tpl1.txt),STROKA()>'", false},
        NumberingCase{"InheritedPlusIsNotNumbered", "0 '<MOD_ADRES(tpl1.txt),STROKA(+)>'",
                      "'<NAME(b7),MAP(map2.txt)>'",
                      " '<NAME(b7),MAP_ADRES(map2.txt),MOD_ADRES(tpl1.txt),STROKA(+)>'", false}),
    [](const ::testing::TestParamInfo<NumberingCase>& info) { return std::string(info.param.name); });

// A numbered end-marker record whose packed text is `used` characters long before the number
// goes in: the list ends at it, so nothing but its own numbering and listing depends on it.
std::string numberedRecordOfLength(int used) {
  const int valueLength = used - (4 + 6 + 1);  // NAME, STROKA, "+"
  return "'<NAME(++++" + std::string(static_cast<size_t>(valueLength - 4), 'v') + "),STROKA(+)>'";
}

Description numberingAtTheLimit(int used, const std::string& listingFlag) {
  Description d = Description::example();
  d.files["template.txt"] = {"0 '<NAME(t)>'"};  // passes nothing on: every record has NAME
  d.files["blocks.txt"] = {numberedRecordOfLength(used)};
  d.control[5] = "'blocks.txt' 'blocks.lst' '" + listingFlag + "'";
  return d;
}

TEST(InputLists, NumberedRecordMayGrowTo480Characters) {
  WorkDir dir;
  numberingAtTheLimit(471, "<no>").writeTo(dir);
  const RunResult r = dir.runBlasm();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST(InputLists, NumberedRecordPast480IsTheCapacityFailure) {
  WorkDir dir;
  numberingAtTheLimit(472, "<no>").writeTo(dir);
  const RunResult r = dir.runBlasm();
  EXPECT_EQ(r.status, 161);
  EXPECT_EQ(r.err, "recio: severe (161): Program Exception - array bounds exceeded\n");
}

TEST(InputLists, ListingTextPast480IsTheCapacityFailure) {
  // The numbered record of 480 packed characters needs 487 as listing text ("<", ">", the
  // parentheses and the comma come back).
  WorkDir dir;
  numberingAtTheLimit(471, "<da>").writeTo(dir);
  const RunResult r = dir.runBlasm();
  EXPECT_EQ(r.status, 161);
  EXPECT_EQ(dir.read("blocks.lst"), "");
}

TEST(InputLists, TemplateHoldingTheEndMarkerEndsTheListAtItsFirstRecord) {
  Description d = Description::example();
  d.files["template.txt"] = {"0 '<MOD_ADRES(tpl1.txt),MARK(++++)>'"};
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the first record is read; after inheritance it holds the marker: no blocks at all.
  EXPECT_EQ(dir.read("blocks.lst"),
            fileLines({" '<NAME(alpha),MAP_ADRES%(map1.txt,,map2.txt),MOD_ADRES(tpl1.txt),STROKA(         1),MARK(++++)>'"}));
  EXPECT_EQ(dir.read("genes.lst"), fileLines({" '<B(++++)>'     {gg}"}));
  EXPECT_EQ(dir.read("model.txt"), fileLines({"  {bb}             <B(++++)>. model_end"}));
  std::vector<std::string> expected = controlEcho();
  const std::vector<std::string> closing = closingEcho();
  expected.insert(expected.end(), closing.begin(), closing.end());
  EXPECT_EQ(r.out, joinLines(expected));
}

class OffFlags : public ::testing::TestWithParam<std::string> {};

TEST_P(OffFlags, OpenNoListing) {
  Description d = Description::example();
  const std::string flag = GetParam();
  d.control[3] = "'library.txt' 'library.lst' '" + flag + "'";
  d.control[4] = "'template.txt' 'template.lst' '" + flag + "'";
  d.control[5] = "'blocks.txt' 'blocks.lst' '" + flag + "'";
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(dir.exists("library.lst"));
  EXPECT_FALSE(dir.exists("template.lst"));
  EXPECT_FALSE(dir.exists("blocks.lst"));
  EXPECT_TRUE(dir.exists("genes.lst"));  // the run itself went through
}

INSTANTIATE_TEST_SUITE_P(Words, OffFlags, ::testing::Values("<no>", "da", "<DA>", " <da>"));

TEST(InputLists, FlagIsOnByItsFirstFourCharacters) {
  Description d = Description::example();
  d.control[3] = "'library.txt' 'library.lst' '<da>yes'";
  WorkDir dir;
  d.writeTo(dir);
  ASSERT_EQ(dir.runBlasm().status, 0);
  EXPECT_TRUE(dir.exists("library.lst"));
}

TEST(InputLists, LongTemplateListingNameIsOpenedWhole) {
  Description d = Description::example();
  const std::string longName = std::string(140, 't') + ".lst";
  d.control[4] = "'template.txt' '" + longName + "' '<da>'";
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(dir.exists(longName));
  EXPECT_FALSE(dir.exists(longName.substr(0, 128)));
  EXPECT_NE(r.out.find(joinLines(echoLines({longName, field("<da>", 128)}))), std::string::npos);
}

struct FailureCase {
  const char* name;
  std::string file;                 // file to change ("" removes `missing`)
  std::vector<std::string> lines;
  std::string missing;              // file to leave out
  int status;
  std::string errPrefix;            // diagnostic up to the path
  std::string path;                 // file the diagnostic names
};

class Failures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failures, EndTheRunWithTheLayerDiagnostic) {
  const FailureCase& c = GetParam();
  Description d = Description::example();
  if (!c.missing.empty()) d.files.erase(c.missing);
  if (!c.file.empty()) d.files[c.file] = c.lines;
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, c.errPrefix + ", file " + dir.path() + "/" + c.path + "\n");
  if (!c.missing.empty()) {
    EXPECT_EQ(dir.read(c.missing), "");  // created empty by the open
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Failures,
    ::testing::Values(
        FailureCase{"MissingLibrary", "", {}, "library.txt", 24,
                    "recio: severe (24): end-of-file during read, unit 9", "library.txt"},
        FailureCase{"MissingTemplate", "", {}, "template.txt", 24,
                    "recio: severe (24): end-of-file during read, unit 9", "template.txt"},
        FailureCase{"MissingBlockList", "", {}, "blocks.txt", 24,
                    "recio: severe (24): end-of-file during read, unit 10", "blocks.txt"},
        FailureCase{"LibraryWithoutEndMarker", "library.txt", {"'<B(ode1)>'"}, "", 24,
                    "recio: severe (24): end-of-file during read, unit 9", "library.txt"},
        FailureCase{"BlockListWithoutEndMarker", "blocks.txt", {"'<NAME(a),MAP(map2.txt)>'"}, "", 24,
                    "recio: severe (24): end-of-file during read, unit 10", "blocks.txt"},
        FailureCase{"TemplateWithoutNumber", "template.txt", {"'<MOD_ADRES(tpl1.txt)>'"}, "", 64,
                    "recio: severe (64): input conversion error, unit 9", "template.txt"},
        FailureCase{"TemplateWithWordForNumber", "template.txt", {"zero '<MOD_ADRES(tpl1.txt)>'"}, "", 59,
                    "recio: severe (59): list-directed I/O syntax error, unit 9", "template.txt"},
        // Special-character counts past every integer: 2^64 + 4 and 2^64 + 42 would wrap to 4 and 42.
        FailureCase{"SpecialCountPastSixtyFourBits", "namesyn.txt",
                    {"18446744073709551620", "% # - @", "'<SINONIM(NAME,N)>'", "'<SINONIM(++++)>'"}, "", 64,
                    "recio: severe (64): input conversion error, unit 10", "namesyn.txt"},
        FailureCase{"SpecialCountWrappingToFortyTwo", "namesyn.txt",
                    {"18446744073709551658", "% # - @", "'<SINONIM(NAME,N)>'", "'<SINONIM(++++)>'"}, "", 64,
                    "recio: severe (64): input conversion error, unit 10", "namesyn.txt"},
        FailureCase{"SpecialCountPastFourBytes", "namesyn.txt",
                    {"2147483648", "% # - @", "'<SINONIM(NAME,N)>'", "'<SINONIM(++++)>'"}, "", 64,
                    "recio: severe (64): input conversion error, unit 10", "namesyn.txt"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(InputLists, AMarkerFileFromAPipeIsReadOnce) {
  const Description d = Description::example();
  WorkDir regular;
  d.writeTo(regular);
  const RunResult plain = regular.runBlasm();
  ASSERT_EQ(plain.status, 0) << plain.err;
  using tools::testing::Arrival;
  struct Case {
    const char* what;
    std::string stream;
    Arrival writer;
    int status;
  };
  const std::string full = joinLines(d.files.at("marker.txt"));
  const Case cases[] = {
      {"the whole marker file", full, Arrival::kAtOnce, 0},
      {"the whole marker file from a writer that comes late", full, Arrival::kLate, 0},
      {"a stream that ends before the model time", full.substr(0, full.find("time")), Arrival::kAtOnce, 24},
  };
  std::string passedOver;  // a late writer where this process cannot watch blasm wait
  for (const Case& c : cases) {
    if (c.writer == Arrival::kLate && !tools::testing::whyWaitsCannotBeWatched().empty()) {
      passedOver = std::string(c.what) + " is passed over: " + tools::testing::whyWaitsCannotBeWatched();
      continue;
    }
    WorkDir dir;
    d.writeTo(dir);
    bool timedOut = false;
    const RunResult r = dir.runBlasmReadingFromPipe("marker.txt", c.stream, c.writer, &timedOut);
    ASSERT_FALSE(timedOut) << c.what << ": the run waits on the pipe after its writer has gone";
    EXPECT_EQ(r.status, c.status) << c.what << r.err;
    if (c.status == 0) {
      EXPECT_EQ(r.out, plain.out) << c.what;
      for (const char* file : {"model.txt", "runpar.dat", "const.dat", "struct.dat"})
        EXPECT_EQ(dir.read(file), regular.read(file)) << c.what << " " << file;
    } else {
      EXPECT_EQ(r.err, "recio: severe (24): end-of-file during read, unit 10, file " + dir.path() + "/marker.txt\n")
          << c.what;
    }
  }
  if (!passedOver.empty()) GTEST_SKIP() << passedOver;
}

// Every input that blasm reads once (the first control file, the dictionaries, the library, the
// template of which only the first line is read, the block list, the initial values and the print
// selection) may be a pipe whose writer goes on for ever after the file's lines: blasm reads what
// it needs, closes the pipe, which cuts the writer off, and writes what the regular file gives.
// Gene map and model template files are read again by later blocks and are left out.
TEST(InputLists, AnInputReadOnceFromAPipeIsReadOnlyAsFarAsNeeded) {
  const Description d = Description::example();
  WorkDir regular;
  d.writeTo(regular);
  const RunResult plain = regular.runBlasm();
  ASSERT_EQ(plain.status, 0) << plain.err;
  std::map<std::string, std::string> inputs{{"FILE_N1_.MOD", joinLines(d.control)}};
  for (const char* name : {"marker.txt", "valsyn.txt", "namesyn.txt", "library.txt", "template.txt",
                           "blocks.txt", "init.txt", "print.txt", "FILE_N2_.MOD"})
    inputs[name] = joinLines(d.files.at(name));
  for (const auto& [name, content] : inputs) {
    WorkDir dir;
    d.writeTo(dir);
    bool writerCutOff = false, timedOut = false;
    const RunResult r = dir.runBlasmReadingFromEndlessPipe(name, content, &writerCutOff, &timedOut);
    ASSERT_FALSE(timedOut) << name << ": the run reads the pipe without end";
    EXPECT_TRUE(writerCutOff) << name;
    EXPECT_EQ(r.status, 0) << name << r.err;
    EXPECT_EQ(r.out, plain.out) << name;
    for (const char* file : {"model.txt", "genes.lst", "blocks.lst", "runpar.dat", "const.dat", "struct.dat"})
      EXPECT_EQ(dir.read(file), regular.read(file)) << name << " " << file;
  }
}

// The system takes a file name up to its first NUL byte: a name that holds one would open
// another file. Wherever the name comes from, it is refused at its open with 43, the NUL shown
// as a backslash and a zero.
TEST(InputLists, ANameHoldingANulByteIsRefusedAtItsOpen) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string file;  // "": the first control file
    size_t line;
    std::string from, to;
    int unit;
    const char* shown;  // the name as the diagnostic shows it
  };
  const Case cases[] = {
      {"a dictionary named by the first control file", "", 1, "'valsyn.txt'", "'valsyn.txt\0x'"s, 10,
       "valsyn.txt\\0x"},
      {"a listing named by the first control file", "", 2, "'namesyn.lst'", "'namesyn.lst\0'"s, 3,
       "namesyn.lst\\0"},
      {"a gene map named by a block", "blocks.txt", 1, "MAP-(map2.txt)", "MAP-(map2.txt\0.bak)"s, 11,
       "map2.txt\\0.bak"},
      {"a template named by a block", "blocks.txt", 1, "tpl2.txt", "tpl2.txt\0"s, 12, "tpl2.txt\\0"},
  };
  for (const Case& c : cases) {
    Description d = Description::example();
    std::string& line = c.file.empty() ? d.control[c.line] : d.files[c.file][c.line];
    ASSERT_NE(line.find(c.from), std::string::npos) << c.what;
    line.replace(line.find(c.from), c.from.size(), c.to);
    WorkDir dir;
    d.writeTo(dir);
    const RunResult r = dir.runBlasm();
    EXPECT_EQ(r.status, 43) << c.what;
    EXPECT_EQ(r.err, tools::testing::refusedAtOpenLine(c.unit, dir.path() + "/" + c.shown)) << c.what;
  }
}

TEST(InputLists, RecordLineWithoutOpeningStopsWithTheParserMessage) {
  Description d = Description::example();
  d.files["blocks.txt"] = {"'NAME(a)'", "'<NAME(++++)>'"};
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(lastLine(r.out), "  stop: stroka ne soderjit bukvu <\n");
}

TEST(NumberText, RightJustifiedInTenColumns) {
  EXPECT_EQ(numberText(7).view(), "         7");
  EXPECT_EQ(numberText(24999).view(), "     24999");
}

}  // namespace
}  // namespace blasm
