// The model template reader: what it hands to block assembly (read in this process through the
// hook), and through the built program its template copies, checks and failures.
#include "template_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "model_fixture.h"
#include "recio.h"
#include "record_ops.h"
#include "run_tables.h"

namespace blasm {
namespace {

using blasm_testing::Description;
using blasm_testing::field;
using blasm_testing::fileLines;
using blasm_testing::joinLines;
using blasm_testing::lastLine;
using blasm_testing::mapEcho;
using blasm_testing::plainBlocks;
using blasm_testing::RunResult;
using blasm_testing::WorkDir;

using blasm_testing::parsedRecord;

// Gives the normalised text of every entry from 1 to the store's size, so handed-over groups
// compare as strings; an empty store gives an empty vector.
std::vector<std::string> texts(const attrlist::RecordStore& store) {
  std::vector<std::string> out;
  for (int32_t k = 1; k <= store.size(); ++k) {
    attrlist::PackedList l;
    store.fetch(k, l);
    out.emplace_back(normalisedText(l));
  }
  return out;
}

// What the reader handed over at one constants group.
struct Handover {
  std::string header;
  int32_t key;
  // blockTypeIndex as the hook saw it; it carries over from earlier sections when a header matches
  // no library entry.
  int32_t typeIndex;
  std::vector<std::string> products;
  std::vector<std::string> extensions;
  std::vector<std::string> constants;
  // One value per constants record, in the order the records opened.
  std::vector<double> values;
};

// Reads the template files of one block in this process, in a fresh working directory.
class ReaderFixture : public ::testing::Test {
 protected:
  // Resets the global run tables so that no state leaks between tests. The end marker "++++" ends
  // extension groups, sections and files in the templates below.
  void SetUp() override {
    attrlist::resetRunTables();
    attrlist::specialCharacters().assign("%#");
    run_.endMarker = "++++";
    run_.copyNames.fill();
    // Entries 1 and 3 share B(ode1), so a test can show that the first match wins; entry 4 has an
    // empty B.
    for (const char* entry : {"<B(ode1)>", "<B(ode2)>", "<B(ode1),T(3)>", "<B()>"}) run_.library.append(parsedRecord(entry));
    run_.blockTypeCount = 4;
    // The tests run inside the fixture's directory so that relative template names such as t.txt
    // resolve there; TearDown changes back.
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override {
    // Closes the template and copy units in case a test stopped while they were open.
    recio::close(12);
    recio::close(111);
    EXPECT_EQ(chdir(cwd_), 0);
    attrlist::resetRunTables();
  }

  // Block 1 is `block`; numbered when `numbered`.
  std::vector<Handover> read(const std::string& block, bool numbered) {
    // Block 1 is the only block, and `numbered` holds its one flag at [0], which is what
    // isNumbered(1) reads.
    run_.blockTable.clear();
    run_.blockTable.append(parsedRecord(block));
    run_.numbered = {numbered ? 1 : 0};
    run_.k = 1;
    // readBlockTemplates takes MOD_ADRES from workRecord, so block k must be fetched into it
    // first.
    run_.blockTable.fetch(1, run_.workRecord);
    std::vector<Handover> seen;
    // The hook copies everything at once, because the reader reuses run.section for the next
    // group.
    readBlockTemplates(run_, [&](BlasmRun& r) {
      seen.push_back({std::string(normalisedText(r.section.header)), r.section.headerKey, r.section.blockTypeIndex,
                      texts(r.section.products), texts(r.section.extensions), texts(r.section.constants),
                      r.section.values});
    });
    return seen;
  }

  WorkDir dir_;
  BlasmRun run_;
  char cwd_[4096];
};

// Two sections follow. The first header has B(ode2), giving type index 2, and J(3x), giving key 3;
// its product line is followed by a skipped blank line and then two pairs of extension and
// constants groups. The group "<X(++++)>." ends each section. The header "<END(++++)>" ends the
// file, so the last line is never read.
TEST_F(ReaderFixture, HandsOverEveryPairOfGroups) {
  dir_.write("t.txt", {
                          " /* comment",
                          " <B(ode2),J(3x)>",
                          " <P(x)> <P(y)>.",
                          "",
                          " <E(a)>;",
                          " <E(b)>.",
                          " <K(k1)><K(k2)>;",
                          " 1.5 2.5",
                          " <K(k3)>.",
                          " 3.0",
                          " <E(c)>.",
                          " <K(k4)>.",
                          " -4e-3",
                          " <X(++++)>.",
                          " <B(ode1)>",
                          " <P(z)>.",
                          " <E(d)>.",
                          " .",
                          " 0",
                          " <X(++++)>.",
                          " <END(++++)>",
                          " never read",
                      });
  const std::vector<Handover> seen = read("<NAME(n),MOD_ADRES(t.txt)>", false);
  ASSERT_EQ(seen.size(), 3u);
  // Extension records come out with the block record's attributes after their own.
  const std::string block = ",NAME(n),MOD_ADRES(t.txt)";
  EXPECT_EQ(seen[0].header, "<B(ode2),J(3x)>");
  EXPECT_EQ(seen[0].key, 3);
  EXPECT_EQ(seen[0].typeIndex, 2);
  EXPECT_EQ(seen[0].products, (std::vector<std::string>{"<P(x)>", "<P(y)>"}));
  EXPECT_EQ(seen[0].extensions, (std::vector<std::string>{"<E(a)" + block + ">", "<E(b)" + block + ">"}));
  EXPECT_EQ(seen[0].constants, (std::vector<std::string>{"<K(k1)>", "<K(k2)>", "<K(k3)>"}));
  // Each constants text line is followed by its own value line: 1.5 and 2.5 belong to the line
  // that opened k1 and k2, and 3.0 to the line of k3.
  EXPECT_EQ(seen[0].values, (std::vector<double>{1.5, 2.5, 3.0}));
  EXPECT_EQ(seen[1].products, seen[0].products);  // kept for the whole section
  EXPECT_EQ(seen[1].extensions, (std::vector<std::string>{"<E(c)" + block + ">"}));
  EXPECT_EQ(seen[1].constants, (std::vector<std::string>{"<K(k4)>"}));
  EXPECT_EQ(seen[1].values, (std::vector<double>{-4e-3}));
  // Second section: first library match wins; an empty constants group still takes a value line.
  EXPECT_EQ(seen[2].header, "<B(ode1)>");
  EXPECT_EQ(seen[2].key, 0);
  EXPECT_EQ(seen[2].typeIndex, 1);
  EXPECT_EQ(seen[2].products, (std::vector<std::string>{"<P(z)>"}));
  EXPECT_TRUE(seen[2].constants.empty());
  EXPECT_TRUE(seen[2].values.empty());
}

// A numbered block gets "#" added to the STROKA name in every extension record.
TEST_F(ReaderFixture, NumberedBlockMarksStrokaInExtensionRecords) {
  dir_.write("t.txt", {" <B(x)>", " <P(x)>.", " <E(a)>.", " <K(k)>.", " 1", " <X(++++)>.", " <B(++++)>"});
  const std::vector<Handover> seen = read("<NAME(n),MOD_ADRES(t.txt),STROKA(         4)>", true);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].extensions,
            (std::vector<std::string>{"<E(a),NAME(n),MOD_ADRES(t.txt),STROKA#(         4)>"}));
  // The fresh run starts with blockTypeIndex 0, and B(x) matches no library entry, so the previous
  // 0 is kept.
  EXPECT_EQ(seen[0].typeIndex, 0);  // no library match yet in this run
}

TEST_F(ReaderFixture, CommentInPlaceOfValuesLeavesNoStaleConstants) {
  // Value lines are read directly on unit 12 without the skip rule, so the comment line is taken
  // as the second group's value line.
  dir_.write("t.txt", {" <B(x)>", " <P(x)>.", " <E(a)>.", " <K(k1)>.", " 7", " <E(b)>.", " <K(k2)>.",
                       " /* no value here", " 9", " <X(++++)>.", " <B(++++)>"});
  const std::vector<Handover> seen = read("<NAME(n),MOD_ADRES(t.txt)>", false);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].values, (std::vector<double>{7.0}));
  // The "/" ends the value read at once: the value is the cleared 0, not the 7 of the first
  // group. The line " 9" is then template text outside any record, and the group of "<X(...)>"
  // is the section's last extension group.
  EXPECT_EQ(seen[1].values, (std::vector<double>{0.0}));
}

// One header, with its expected headerKey and its expected blockTypeIndex when the previous index
// is 5.
struct HeaderCase {
  const char* header;
  int32_t key;
  int32_t index;
};

TEST_F(ReaderFixture, HeaderKeyAndTypeIndexTable) {
  // J(0a) gives 0 because its digit is 0, and J(x7) gives 0 because it does not begin with a
  // digit. B values compare exactly, so a trailing blank or a different case matches nothing and
  // keeps 5. B() matches entry 4, and a T attribute is ignored.
  const HeaderCase cases[] = {
      {"<B(ode1),J(7)>", 7, 1},   {"<B(ode2),J(0a)>", 0, 2},  {"<B(ode1),J(x7)>", 0, 1},
      {"<B(ode9)>", 0, 5},        {"<J()>", 0, 5},            {"<B(ode1 )>", 0, 5},
      {"<B(ODE1)>", 0, 5},        {"<B()>", 0, 4},            {"<B(ode1),T(3)>", 0, 1},
  };
  for (const HeaderCase& c : cases) {
    const attrlist::PackedList header = parsedRecord(c.header);
    EXPECT_EQ(headerKey(header), c.key) << c.header;
    // 5 stands for the index of an earlier header, kept when nothing matches.
    EXPECT_EQ(blockTypeIndex(header, run_.library, run_.blockTypeCount, 5), c.index) << c.header;
  }
  // With a count of 0 the loop never runs and the previous index comes back.
  EXPECT_EQ(blockTypeIndex(parsedRecord("<B(ode1)>"), run_.library, 0, 5), 5);  // empty library
}

TEST(TemplateLines, SkipRule) {
  const struct {
    std::string line;
    bool skipped;
  } cases[] = {
      {"", true},           {std::string(480, ' '), true}, {" /* x", true}, {" */", true},
      {"x/*", true},        {"/* x", false},                {"  /*", false}, {" <A(x)>", false},
      {std::string(479, ' ') + "x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isSkippedLine(field(c.line, 480)), c.skipped) << "[" << c.line << "]";
}

// Through the program.

TEST(TemplateReader, ExampleTemplateCopyEchoesLinesAndValues) {
  WorkDir dir;
  Description::example().writeTo(dir);
  const RunResult r = dir.runBlasm();
  ASSERT_EQ(r.status, 0) << r.err;
  // A copied line is one blank followed by the line as a 480-character field, the (1X,A) layout.
  auto copied = [](const std::string& line) { return " " + field(line, 480); };
  // Value lines are copied with the layout (17X,100(E22.15)). An empty constants group reads no
  // values, so only the 17 blanks are written.
  const std::string blanks17(17, ' ');
  EXPECT_EQ(dir.read("namdot2.##1"),
            fileLines({
                copied(" /* first block kind: two products, one pair of extension and constants groups"),
                copied(" <B(ode1),J(7)>"),
                copied(" <P(x)>"),
                copied(" <P(y)>."),
                copied(""),
                copied(" <E(eeee)>."),
                copied(" <K(k1)><K(k2)>"),
                blanks17 + " 0.150000000000000E+01 0.250000000000000E+01",
                copied(" <K(k3)>."),
                blanks17 + " 0.300000000000000E+01",
                copied(" <X(++++)>."),
                copied(" <B(++++)>"),
                // second file of the same block, in the same copy
                copied(" <B(ode9),J(x)>"),
                copied(" <P(z)>."),
                copied(" <Z(+)>."),
                copied(" ."),
                blanks17,
                copied(" <X(++++)>."),
                copied(" <END(++++)>"),
            }));
  // Only block 2 of the example writes a template copy.
  EXPECT_FALSE(dir.exists("namdot1.##1"));
  EXPECT_FALSE(dir.exists("namdot3.##1"));
}

struct ModAdresCase {
  const char* name;
  std::string templateLine;
  std::string block;
  std::string message;
};

class ModAdresChecks : public ::testing::TestWithParam<ModAdresCase> {};

// The run stops with status 1, and this check comes after the block's gene maps are echoed and its
// genes listed.
TEST_P(ModAdresChecks, StopAfterTheGeneMaps) {
  const ModAdresCase& c = GetParam();
  Description d = Description::example();
  d.files["template.txt"] = {c.templateLine};
  // The case's block record is followed by the record NAME(++++), which ends the block list.
  d.files["blocks.txt"] = {c.block, "'<NAME(++++)>'"};
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  EXPECT_EQ(r.status, 1);
  // The run's output must end with the map echo, then the message.
  const std::string tail = joinLines(mapEcho("map2.txt")) + " " + c.message + "\n";
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  EXPECT_NE(dir.read("genes.lst"), "");  // the block's genes were listed first
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModAdresChecks,
    ::testing::Values(
        ModAdresCase{"Missing", "0 '<KIND(x)>'", "'<NAME(a),MAP(map2.txt)>'", " atribut \"MOD_ADRES\" otsutstvuet"},
        ModAdresCase{"EmptyValue", "0 '<KIND(x)>'", "'<NAME(a),MAP(map2.txt),MOD()>'", " atribut \"MOD_ADRES\" pust"},
        ModAdresCase{"OnlyCommas", "0 '<KIND(x)>'", "'<NAME(a),MAP(map2.txt),MOD(,,)>'", " atribut \"MOD_ADRES\" pust"},
        // The block's own empty MOD_ADRES stands before the inherited one and is the one found.
        ModAdresCase{"OwnEmptyValueFoundFirst", "0 '<MOD_ADRES(tpl2.txt)>'", "'<NAME(a),MAP(map2.txt),MOD()>'",
                     " atribut \"MOD_ADRES\" pust"}),
    [](const ::testing::TestParamInfo<ModAdresCase>& info) { return std::string(info.param.name); });

// An empty first item of MOD is passed over, and the copy begins with the header line of tpl2.txt.
TEST(TemplateReader, EmptyFirstItemReadsTheSecond) {
  Description d = Description::example();
  d.files["blocks.txt"] = {"'<NAME(a),MAP(map2.txt),MOD%(,tpl2.txt)>'", "'<NAME(++++)>'"};
  WorkDir dir;
  d.writeTo(dir);
  ASSERT_EQ(dir.runBlasm().status, 0);
  const std::string copy = dir.read("namdot1.##1");
  EXPECT_EQ(copy.substr(0, copy.find("\r\n")), " " + field(" <B(ode9),J(x)>", 480));
}

struct TemplateFailure {
  const char* name;
  // An empty list means t.txt is not written at all.
  std::vector<std::string> tpl;  // the block's only template file, "" when missing
  int status;
  std::string err;
};

// Runs the example in `dir` with one block whose only template file "t.txt" holds `tpl`; an
// empty `tpl` leaves the file out.
RunResult runWithTemplate(const WorkDir& dir, const std::vector<std::string>& tpl) {
  Description d = Description::example();
  d.files["blocks.txt"] = {"'<NAME(a),MAP(map2.txt),MOD(t.txt)>'", "'<NAME(++++)>'"};
  if (!tpl.empty()) d.files["t.txt"] = tpl;
  d.writeTo(dir);
  return dir.runBlasm();
}

class TemplateFailures : public ::testing::TestWithParam<TemplateFailure> {};

TEST_P(TemplateFailures, EndTheRunOnUnit12) {
  const TemplateFailure& c = GetParam();
  WorkDir dir;
  const RunResult r = runWithTemplate(dir, c.tpl);
  EXPECT_EQ(r.status, c.status);
  // Every failure is reported against unit 12 and the full path of t.txt.
  EXPECT_EQ(r.err, c.err + ", unit 12, file " + dir.path() + "/t.txt\n");
}

// A missing file and a file without its end header both hit end-of-file. Two constants records
// with no value line run out during the value read. A word in a value line fails the list-directed
// read with status 59.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateFailures,
    ::testing::Values(
        TemplateFailure{"Missing", {}, 24, "recio: severe (24): end-of-file during read"},
        TemplateFailure{"NoEndLine", {" <B(x)>", " <P(x)>.", " <E(a)>.", " <K(k)>.", " 1", " <X(++++)>."}, 24,
                        "recio: severe (24): end-of-file during read"},
        TemplateFailure{"ValuesRunOut", {" <B(x)>", " <P(x)>.", " <E(a)>.", " <K(k)><K(l)>."}, 24,
                        "recio: severe (24): end-of-file during read"},
        TemplateFailure{"WordInValueLine", {" <B(x)>", " <P(x)>.", " <E(a)>.", " <K(k)><K(l)>.", " x 0.2"}, 59,
                        "recio: severe (59): list-directed I/O syntax error"}),
    [](const ::testing::TestParamInfo<TemplateFailure>& info) { return std::string(info.param.name); });

// `tpl` followed by a group whose one record fills more than the 4,800,000-character group buffer.
std::vector<std::string> withOversizedGroup(std::vector<std::string> tpl) {
  tpl.push_back(" <P(open");
  const std::string inside(479, 'v');  // inside the parentheses every column is buffered
  // 10030 lines of 479 buffered characters make 4,804,370 characters, which passes the 4,800,000
  // bound.
  for (int i = 0; i < 10030; ++i) tpl.push_back(inside);
  tpl.push_back(")>.");
  return tpl;
}

TEST(TemplateReader, ProductsGroupOverTheBufferStops) {
  WorkDir dir;
  const RunResult r = runWithTemplate(dir, withOversizedGroup({" <B(x)>"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(lastLine(r.out), "  error: v stroke produktov net pari > .\n");
}

TEST(TemplateReader, ExtensionGroupOverTheBufferStops) {
  WorkDir dir;
  // The oversized group comes after the products group, so it is read as an extension group.
  const RunResult r = runWithTemplate(dir, withOversizedGroup({" <B(x)>", " <P(x)>."}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(lastLine(r.out), "  error: v stroke rasshirenii net pari > .\n");
}

TEST(TemplateReader, ConstantsGroupOverTheBufferStops) {
  // Each text line of a constants group is followed by its value line: one value for the line
  // that opens the record, an empty read (one line passed over) for each further line.
  std::vector<std::string> tpl{" <B(x)>", " <P(x)>.", " <E(a)>.", " <K(open", " 1.0"};
  const std::string inside(479, 'v');
  // As in withOversizedGroup, 10030 lines of 479 characters pass 4,800,000. K(open and its value
  // 1.0 open the single record.
  for (int i = 0; i < 10030; ++i) {
    tpl.push_back(inside);
    tpl.push_back(" 0");
  }
  WorkDir dir;
  const RunResult r = runWithTemplate(dir, tpl);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(lastLine(r.out), "  error: v stroke rasshirenii net pari > .\n");
}

// A product record running over two lines without ";": its first line buffers columns 2 to 479.
RunResult runWithLongProduct(const std::string& secondLine) {
  // The second line adds characters to the same product record, and splitInto checks that each
  // record's length lies in 1 to 480.
  WorkDir dir;
  return runWithTemplate(dir,
                         {" <B(x)>", " <P(x", secondLine, " <E(a)>.", " <K(k)>.", " 1", " <X(++++)>.", " <B(++++)>"});
}

TEST(TemplateReader, SplitRecordMayFillTheWholeLine) {
  // 480 characters is exactly the line length, so the run succeeds.
  const RunResult r = runWithLongProduct(")>.");  // 478 + 2 characters
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(TemplateReader, SplitRecordPastTheLineIsTheCapacityFailure) {
  // One more character, 481 in all, fails recio::checkBound in splitInto with status 161.
  const RunResult r = runWithLongProduct("y)>.");  // 481 characters
  EXPECT_EQ(r.status, 161);
  EXPECT_EQ(r.err, "recio: severe (161): Program Exception - array bounds exceeded\n");
}

TEST(TemplateReader, BlocksPast100CollectTheirCopiesInOneFile) {
  Description d = Description::example();
  std::vector<std::string>& blocks = d.files["blocks.txt"];
  blocks = plainBlocks(100);
  blocks.push_back("'<NAME(b101),MAP(map2.txt),MOD%(tpl2.txt)>'");
  blocks.push_back("'<NAME(b102),MAP(map2.txt),MOD%(tpl2.txt)>'");
  blocks.push_back("'<NAME(++++)>'");
  // Sets the gene list flag of control record 7 to "<no>".
  d.control[6] = "'genes.lst' '<no>'";
  WorkDir dir;
  d.writeTo(dir);
  ASSERT_EQ(dir.runBlasm().status, 0);
  // The copy of tpl2.txt: its lines, plus the 17 blanks of its empty constants group's value line.
  // Blocks 101 and 102 each add one copy of it to namdot.###.
  const std::vector<std::string> once = {
      " " + field(" <B(ode9),J(x)>", 480), " " + field(" <P(z)>.", 480), " " + field(" <Z(+)>.", 480),
      " " + field(" .", 480),              std::string(17, ' '),          " " + field(" <X(++++)>.", 480),
      " " + field(" <END(++++)>", 480)};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(dir.read("namdot.###"), fileLines(twice));
}

}  // namespace
}  // namespace blasm
