// The table bounds of the translator's readers through the built program: a model that fills a
// table exactly to its bound runs on, one entry or character past it ends the run with the
// capacity diagnostic at that table, before anything else could end it.
#include "capacities.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "model_fixture.h"

namespace blasm {
namespace {

using blasm_testing::Description;
using blasm_testing::lastLine;
using blasm_testing::RunResult;
using blasm_testing::WorkDir;

const std::string kCapacityLine = "recio: severe (161): Program Exception - array bounds exceeded\n";
const std::string kNoMapAdres = "  atribut \"MAP_ADRES\" otsutstvuet\n";

// Record lines "<NAME(prefix1)>" to "<NAME(prefix<count>)>", each quoted, with attribute `name`.
std::vector<std::string> numberedRecords(const std::string& name, const std::string& prefix, int count) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(count) + 1);
  for (int i = 1; i <= count; ++i) lines.push_back("'<" + name + "(" + prefix + std::to_string(i) + ")>'");
  return lines;
}

// A record of one attribute `name` whose value is `head` padded with "x" so that the packed
// record (name and value) is `packed` characters long.
std::string recordText(const std::string& name, const std::string& head, size_t packed) {
  return "<" + name + "(" + head + std::string(packed - name.size() - head.size(), 'x') + ")>";
}

// The same record as a quoted record line.
std::string recordOfLength(const std::string& name, const std::string& head, size_t packed) {
  return "'" + recordText(name, head, packed) + "'";
}

// `count` copies of `line`.
std::vector<std::string> copies(const std::string& line, int count) {
  return std::vector<std::string>(static_cast<size_t>(count), line);
}

// The example with no listing of records 4 and 6 and no gene list (a packed record of 476 or
// more characters has no listing line), ending after the block loop.
Description quietExample() {
  Description d = Description::example();
  d.control[0] = "'marker.txt' '<da>'";
  d.control.resize(8);
  d.control[3] = "'library.txt' 'library.lst' '<no>'";
  d.control[5] = "'blocks.txt' 'blocks.lst' '<no>'";
  d.control[6] = "'genes.lst' '<no>'";
  return d;
}

// A model whose one block reads the gene map "g.map" and the template file "big.tpl".
Description oneBlockModel() {
  Description d = quietExample();
  d.files["blocks.txt"] = {"'<NAME(b),MAP(g.map),MOD(big.tpl)>'", "'<NAME(++++)>'"};
  d.files["g.map"] = {"'<GEN(g1)>'", "'<GEN(++++)>'"};
  return d;
}

// Template lines holding `records` "<prefix1>" ... in a group ended by ".", 40 to a line.
std::vector<std::string> groupLines(const std::string& name, int records) {
  std::vector<std::string> lines;
  std::string line = " ";
  for (int i = 1; i <= records; ++i) {
    line += "<" + name + "(v" + std::to_string(i) + ")>";
    if (i % 40 == 0 || i == records) {
      lines.push_back(line + (i == records ? "." : ""));
      line = " ";
    }
  }
  return lines;
}

struct BoundCase {
  const char* name;
  Description (*model)(bool past);  // filled to the bound, or one past it
  int statusAtBound;                // how the model filled to the bound ends
  std::string lastOutAtBound;       // its last line of standard output (status 1)
};

// Block table: 24,999 blocks and the end-marker record. The loop ends at block 1, which has no
// gene map list, after the whole list was read.
Description blockListEntries(bool past) {
  Description d = quietExample();
  d.files["blocks.txt"] = numberedRecords("NAME", "b", past ? 25000 : 24999);
  d.files["blocks.txt"].push_back("'<NAME(++++)>'");
  return d;
}

// Block table: 5042 records of 476 characters (the longest a line holds) and an end-marker
// record of 8 make 2,400,000 characters.
Description blockListCharacters(bool past) {
  Description d = quietExample();
  d.files["template.txt"] = {"0 '<NAME(t)>'"};  // passes nothing on: every record has NAME
  d.files["blocks.txt"] = copies(recordOfLength("NAME", "", 476), 5042);
  d.files["blocks.txt"].push_back(past ? "'<NAME(++++x)>'" : "'<NAME(++++)>'");
  return d;
}

// Block-type library: 499 types and the end-marker record.
Description libraryEntries(bool past) {
  Description d = quietExample();
  d.files["library.txt"] = numberedRecords("B", "t", past ? 500 : 499);
  d.files["library.txt"].push_back("'<B(++++)>'");
  d.files["blocks.txt"] = {"'<NAME(one)>'", "'<NAME(++++)>'"};
  return d;
}

// Block-type library: 100 records of 476 characters and an end-marker record of 400 make 48,000.
Description libraryCharacters(bool past) {
  Description d = quietExample();
  d.files["library.txt"] = copies(recordOfLength("B", "", 476), 100);
  d.files["library.txt"].push_back(recordOfLength("B", "++++", past ? 401 : 400));
  d.files["blocks.txt"] = {"'<NAME(one)>'", "'<NAME(++++)>'"};
  return d;
}

// Gene table: 24,999 genes and the end-marker record of one gene map.
Description geneEntries(bool past) {
  Description d = oneBlockModel();
  d.files["big.tpl"] = {" <B(++++)>"};
  d.files["g.map"] = numberedRecords("GEN", "g", past ? 25000 : 24999);
  d.files["g.map"].push_back("'<GEN(++++)>'");
  return d;
}

// Gene table: each gene takes the block's 35 characters ("NAMEb", "MAP_ADRESg.map",
// "MOD_ADRESbig.tpl") on top of its own. 4999 genes of 480 and an end-marker gene of 480 make
// 2,400,000; past it, a gene of 439 and an end-marker gene of 42 take the last one's place.
Description geneCharacters(bool past) {
  Description d = oneBlockModel();
  d.files["template.txt"] = {"0 '<NAME(t)>'"};
  d.files["big.tpl"] = {" <B(++++)>"};
  constexpr size_t kInherited = 35;
  d.files["g.map"] = copies(recordOfLength("GEN", "", 480 - kInherited), 4999);
  if (past) {
    d.files["g.map"].push_back(recordOfLength("GEN", "", 439 - kInherited));
    d.files["g.map"].push_back("'<GEN(++++)>'");
  } else {
    d.files["g.map"].push_back(recordOfLength("GEN", "++++", 480 - kInherited));
  }
  return d;
}

// Section products: 25,000 products in one group; the template file ends after it, so the run
// ends reading the extension group.
Description sectionProducts(bool past) {
  Description d = oneBlockModel();
  d.files["big.tpl"] = {" <B(ode1),J(7)>"};
  for (const std::string& line : groupLines("P", past ? 25001 : 25000)) d.files["big.tpl"].push_back(line);
  return d;
}

// Template lines of one record each, of the packed lengths `packed`; the last line ends the
// group.
std::vector<std::string> longRecordLines(const std::string& name, const std::vector<size_t>& packed) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < packed.size(); ++i)
    lines.push_back(recordText(name, "", packed[i]) + (i + 1 == packed.size() ? "." : ""));
  return lines;
}

// `count` lengths `length`, then `more`.
std::vector<size_t> lengths(int count, size_t length, std::initializer_list<size_t> more) {
  std::vector<size_t> all(static_cast<size_t>(count), length);
  all.insert(all.end(), more);
  return all;
}

// Section products: 2021 products of 475 characters (the longest a template line holds) and
// one of 25 make 960,000.
Description sectionProductCharacters(bool past) {
  Description d = oneBlockModel();
  d.files["big.tpl"] = {" <B(ode1),J(7)>"};
  for (const std::string& line : longRecordLines("P", lengths(2021, 475, {past ? 26u : 25u})))
    d.files["big.tpl"].push_back(line);
  return d;
}

// Extension records: each takes the block's 35 characters on top of its own; 2000 of 480 make
// 960,000; past it, one of 439 and one of 42 take the last one's place.
Description extensionCharacters(bool past) {
  Description d = oneBlockModel();
  d.files["template.txt"] = {"0 '<NAME(t)>'"};
  d.files["big.tpl"] = {" <B(ode1),J(7)>", " <P(x)>."};
  constexpr size_t kInherited = 35;
  const std::vector<size_t> own = past ? lengths(1999, 480 - kInherited, {439 - kInherited, 42 - kInherited})
                                       : lengths(2000, 480 - kInherited, {});
  for (const std::string& line : longRecordLines("E", own)) d.files["big.tpl"].push_back(line);
  return d;
}

// Extension records: 10,000 in one group; the file ends where the constants group would begin.
Description extensionRecords(bool past) {
  Description d = oneBlockModel();
  d.files["big.tpl"] = {" <B(ode1),J(7)>", " <P(x)>."};
  for (const std::string& line : groupLines("E", past ? 10001 : 10000)) d.files["big.tpl"].push_back(line);
  return d;
}

// Constant values: 10,000 records in one constants group, each line followed by its values.
// Past the bound, the line that opens record 10,001 has no value line: the run must end at the
// bound, not at the end of the file.
Description constantValues(bool past) {
  Description d = oneBlockModel();
  d.files["big.tpl"] = {" <B(ode1),J(7)>", " <P(x)>.", " <E(eeee)>."};
  std::vector<std::string>& t = d.files["big.tpl"];
  const std::vector<std::string> lines = groupLines("K", past ? 10001 : 10000);
  for (size_t i = 0; i < lines.size(); ++i) {
    t.push_back(lines[i]);
    if (past && i + 1 == lines.size()) break;
    std::string values;
    for (size_t n = lines[i].find('<'); n != std::string::npos; n = lines[i].find('<', n + 1)) values += " 1.5";
    t.push_back(values);
  }
  return d;
}

// Initial-value file: 24,999 value lines and the end-marker record; the run goes on to the end.
Description initialValueRecords(bool past) {
  Description d = Description::example();
  std::vector<std::string>& lines = d.files["init.txt"];
  lines.clear();
  for (int i = 1; i <= (past ? 25000 : 24999); ++i) lines.push_back("0.5 '<P(u" + std::to_string(i) + ")>'");
  lines.push_back("0.0 '<I(++++)>'");
  return d;
}

class TableBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(TableBounds, FilledToTheBoundRunsOnAndOnePastEndsTheRun) {
  const BoundCase& c = GetParam();
  WorkDir at;
  c.model(false).writeTo(at);
  const RunResult full = at.runBlasm();
  EXPECT_EQ(full.status, c.statusAtBound) << full.err;
  if (c.statusAtBound == 1) {
    EXPECT_EQ(full.err, "");
    EXPECT_EQ(lastLine(full.out), c.lastOutAtBound);
  } else if (c.statusAtBound == 24) {
    EXPECT_EQ(full.err, "recio: severe (24): end-of-file during read, unit 12, file " + at.path() + "/big.tpl\n");
  } else {
    EXPECT_EQ(full.err, "");
  }
  WorkDir past;
  c.model(true).writeTo(past);
  const RunResult over = past.runBlasm();
  EXPECT_EQ(over.status, 161);
  EXPECT_EQ(over.err, kCapacityLine);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TableBounds,
    ::testing::Values(BoundCase{"BlockListEntries", blockListEntries, 1, kNoMapAdres},
                      BoundCase{"BlockListCharacters", blockListCharacters, 1, kNoMapAdres},
                      BoundCase{"LibraryEntries", libraryEntries, 1, kNoMapAdres},
                      BoundCase{"LibraryCharacters", libraryCharacters, 1, kNoMapAdres},
                      BoundCase{"GeneEntries", geneEntries, 0, ""},
                      BoundCase{"GeneCharacters", geneCharacters, 0, ""},
                      BoundCase{"SectionProducts", sectionProducts, 24, ""},
                      BoundCase{"ExtensionRecords", extensionRecords, 24, ""},
                      BoundCase{"ConstantValues", constantValues, 24, ""},
                      BoundCase{"SectionProductCharacters", sectionProductCharacters, 24, ""},
                      BoundCase{"ExtensionCharacters", extensionCharacters, 24, ""},
                      BoundCase{"InitialValueRecords", initialValueRecords, 0, ""}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

// Record 25,001 of a block list: past the block table, the run ends there whatever the record
// holds, before it is parsed; only a line without "<" stops it before it is counted.
struct PastTheListCase {
  const char* name;
  std::string line;
  int status;
  std::string message;  // the line after the echo of record 6, if any
};

class BlockListPastItsBound : public ::testing::TestWithParam<PastTheListCase> {};

TEST_P(BlockListPastItsBound, EndsAtTheBoundUnlessTheLineHasNoRecord) {
  const PastTheListCase& c = GetParam();
  Description d = quietExample();
  d.files["blocks.txt"] = numberedRecords("NAME", "b", 25000);
  d.files["blocks.txt"].push_back(c.line);
  WorkDir dir;
  d.writeTo(dir);
  const RunResult r = dir.runBlasm();
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, c.status == 161 ? kCapacityLine : "");
  // Nothing comes between the echo of record 6 and the end but the message.
  const std::string tail =
      blasm_testing::joinLines(blasm_testing::echoLines({blasm_testing::field("blocks.lst", 479),
                                                         blasm_testing::field("<no>", 128)})) + c.message;
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockListPastItsBound,
    ::testing::Values(PastTheListCase{"UnclosedRecord", "'<NAME(x'", 161, ""},
                      PastTheListCase{"RecordWithoutItsEnd", "'<NAME(x)'", 161, ""},
                      PastTheListCase{"EndMarkerRecord", "'<NAME(++++)>'", 161, ""},
                      PastTheListCase{"LineWithoutRecord", "'NAME(x)'", 1, "  stop: stroka ne soderjit bukvu <\n"}),
    [](const ::testing::TestParamInfo<PastTheListCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace blasm
