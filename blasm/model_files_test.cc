// Initial values, print selection and the six model files through the built program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_fixture.h"

namespace blasm {
namespace {

using blasm_testing::Description;
using blasm_testing::expectedFile;
using blasm_testing::fileLines;
using blasm_testing::RunResult;
using blasm_testing::WorkDir;

// Each of these is read back after a run and compared whole with expectedFile's copy.
const char* const kModelFiles[] = {"runpar.dat", "struct.dat", "products.dat", "const.dat", "printctl.dat",
                                   "blockhdr.dat"};

TEST(ModelFiles, ExampleFilesAreWrittenByteForByte) {
  WorkDir dir;
  Description::example().writeTo(dir);
  const RunResult r = dir.runBlasm();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Streaming the name reports which of the six files differs.
  for (const char* name : kModelFiles) EXPECT_EQ(dir.read(name), expectedFile(name)) << name;
}

TEST(ModelFiles, NoCountedBlockWritesEmptyListsAndTerminators) {
  Description d = Description::example();
  // A blocks list holding only its end-marker record counts no block, so IDR, IDP, NPMR and NSR
  // all come out as zero.
  d.files["blocks.txt"] = {"'<NAME(++++)>'"};
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("runpar.dat"), fileLines({" <  100.0000>=TMOD", " <    0.5000>=TPRINT", " <     0>=IDR",
                                               " <     0>=IDP", " <     0>=NPMR", " <     0>=NSR",
                                               " <    1.0000>=mezur"}));
  // Empty lists give one empty line each, while NPC and KPC still hold their single idr+1 entry of
  // 0.
  EXPECT_EQ(dir.read("struct.dat"), fileLines({" METKA=", "", " IREJM=", "", " NPC=", "      0", " NPM=", "",
                                               " KPC=", "      0"}));
  EXPECT_EQ(dir.read("products.dat"), fileLines({"  0.0  '<I(++++)>'  PRODUCTS"}));
  EXPECT_EQ(dir.read("const.dat"), fileLines({"  0.0   '<I(++++)>' CONSTANTS"}));
  EXPECT_EQ(dir.read("printctl.dat"), fileLines({" KPRINT=   0", " NPRINT=", ""}));
  // The loop over blocks 1..idr runs zero times, so only the terminator line remains.
  EXPECT_EQ(dir.read("blockhdr.dat"), fileLines({" '<I(++++)>' block"}));
  // The lists are still read to their end-marker records and listed.
  EXPECT_NE(dir.read("init.lst").find("{in}"), std::string::npos);
  EXPECT_NE(dir.read("print.lst").find("{ot}"), std::string::npos);
}

// One block "b" with the products given, each applied once; records 9 and 10 as given.
Description selections(const std::string& products, const std::vector<std::string>& init,
                        const std::vector<std::string>& print) {
  Description d = Description::example();
  // The second record is the end marker of the blocks list, which leaves "b" as the only block.
  d.files["blocks.txt"] = {"'<NAME-(b),MAP-(map2.txt),MOD-(t.txt)>'", "'<NAME(++++)>'"};
  d.files["t.txt"] = {" <B(ode1)>", " " + products + ".", " <E(eeee)>.", " .", " 0", " <X(++++)>.", " <B(++++)>"};
  d.files["init.txt"] = init;
  d.files["print.txt"] = print;
  return d;
}

TEST(Selections, LaterInitialValueWinsTildeIsRefusedAndEveryPrintMatchCounts) {
  WorkDir dir;
  selections("<P(a)><P(b)><P(c),W~(x)>",
             {"1.0 '<P(a)>'", "2 '<P(*)>'", "3.5 '<P(b)>'", "9.0 '<Q(++++)>'"},
             {"'<P(c)>'", "'<P(*)>'", "'<P(a)>'", "'<P(b),X@(++++)>'"})
      .writeTo(dir);
  const RunResult r = dir.runBlasm();
  // The print entries trace as follows: the first record picks c (3), "<P(*)>" picks all three (1
  // 2 3), "<P(a)>" picks 1, and the end-marker record picks b (2), which makes six.
  ASSERT_EQ(r.status, 0) << r.err;
  // a: 1.0 then 2.0 (later wins); b: 2.0 then 3.5; c: "~" in a name refuses every initial value.
  EXPECT_EQ(dir.read("products.dat"), fileLines({" 0.200000000000000E+01 '<KIND(gene),P(a),E(eeee)>'",
                                                 " 0.350000000000000E+01 '<KIND(gene),P(b),E(eeee)>'",
                                                 " 0.000000000000000E+00 '<KIND(gene),P(c),W~(x),E(eeee)>'",
                                                 "  0.0  '<I(++++)>'  PRODUCTS"}));
  // Record then product order, duplicates kept; the end-marker record is matched too.
  EXPECT_EQ(dir.read("printctl.dat"),
            fileLines({" KPRINT=   6", " NPRINT=", "        3        1        2        3        1        2"}));
  // init.lst echoes every record, the end marker included, with its value in E form, so "2" shows
  // as 0.200000000000000E+01.
  EXPECT_EQ(dir.read("init.lst"), fileLines({" 0.100000000000000E+01 '<P(a)>'     {in}",
                                             " 0.200000000000000E+01 '<P(*)>'     {in}",
                                             " 0.350000000000000E+01 '<P(b)>'     {in}",
                                             " 0.900000000000000E+01 '<Q(++++)>'     {in}"}));
}

TEST(Selections, PrintEntriesPastTheirCapacityEndTheRun) {
  // 30 products, each selected by 84 records: 2520 entries, past the 2500 the list holds.
  std::string products;
  for (int i = 0; i < 30; ++i) products += "<P(p" + std::to_string(i) + ")>";
  // 84 wildcard records, each matching all 30 products, followed by the end-marker record that
  // closes the list.
  std::vector<std::string> print(84, "'<P(*)>'");
  print.push_back("'<Q(++++)>'");
  WorkDir dir;
  selections(products, {"0 '<Q(++++)>'"}, print).writeTo(dir);
  const RunResult r = dir.runBlasm();
  // The overflow ends the process with status 161, and the error stream carries this exact
  // message.
  EXPECT_EQ(r.status, 161);
  EXPECT_EQ(r.err, "recio: severe (161): Program Exception - array bounds exceeded\n");
}

TEST(ModelFiles, ModelTextSwitchedOffChangesNoModelFile) {
  Description off = Description::example();
  // Control entry 7 with flag '<no>' switches the model text's listing off. The file is then never
  // created, and the six model files are the same as with it on.
  off.control[7] = "'model.txt' '<no>'";
  WorkDir dir;
  off.writeTo(dir);
  const RunResult r = dir.runBlasm();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(dir.exists("model.txt"));
  for (const char* name : kModelFiles) EXPECT_EQ(dir.read(name), expectedFile(name)) << name;
}

TEST(ModelFiles, RunParameterTooWideForItsFieldIsStarredAndTheRunGoesOn) {
  Description d = Description::example();
  // TMOD 100000.0 needs 11 characters in F10.4 (100000.0000), one more than the field holds.
  d.files["marker.txt"][2] = "time 100000.0 factor 1.0 print 0.5";
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  EXPECT_EQ(r.status, 0) << r.err;
  // The field is filled with stars, and file lines end in "\r\n".
  EXPECT_EQ(dir.read("runpar.dat").substr(0, 20), " <**********>=TMOD\r\n");
  // Error 63 is reported on the error stream, yet the status stays 0 and the later files are still
  // written in full.
  EXPECT_NE(r.err.find("recio: error (63)"), std::string::npos) << r.err;
  EXPECT_EQ(dir.read("blockhdr.dat"), expectedFile("blockhdr.dat"));
}

struct MissingCase {
  const char* name;
  const char* file;
  std::vector<std::string> content;  // empty: the file is left out
  std::string err;
};

class MissingInputs : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingInputs, EndWithEndOfFileOnTheirUnit) {
  const MissingCase& c = GetParam();
  Description d = Description::example();
  d.files.erase(c.file);
  // With empty content the file is left out. Otherwise it is replaced by the short content, which
  // runs out before its reader is done.
  if (!c.content.empty()) d.files[c.file] = c.content;
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  EXPECT_EQ(r.status, 24);
  // The message names the unit that hit end-of-file and the full path of its file.
  EXPECT_EQ(r.err, "recio: severe (24): end-of-file during read, " + c.err + ", file " + dir.path() + "/" + c.file + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingInputs,
    ::testing::Values(MissingCase{"InitialValues", "init.txt", {}, "unit 13"},
                      MissingCase{"PrintSelection", "print.txt", {}, "unit 14"},
                      MissingCase{"PrintSelectionWithoutEndMarker", "print.txt", {"'<P(x)>'"}, "unit 14"},
                      MissingCase{"SecondControlFile", "FILE_N2_.MOD", {}, "unit 2"},
                      MissingCase{"SecondControlFileOfFiveRecords", "FILE_N2_.MOD",
                                  {"'r.dat'", "'s.dat'", "'p.dat'", "'c.dat'", "'k.dat'"}, "unit 2"}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace blasm
