// Block assembly through the built program: which extension records are applied and how often,
// which blocks the duplicate filter drops, the allele-product variants, and the model text file.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "model_fixture.h"

namespace blasm {
namespace {

using blasm_testing::Description;
using blasm_testing::RunResult;
using blasm_testing::WorkDir;

// One written block of the model text file: its lines without the line ends.
struct WrittenBlock {
  std::vector<std::string> lines;
  // rfind with start 0 tests for a prefix: a counted block opens with its number line.
  bool counted() const { return lines.front().rfind(" /* block nomer=", 0) == 0; }
  // A template block opens with exactly this line and carries no number.
  bool templateBlock() const { return lines.front() == " /* shablon_block"; }
  // Returns the first line that starts with two blanks and the tag, or an empty string when no
  // line does.
  std::string line(const std::string& tag) const {
    for (const std::string& l : lines)
      if (l.rfind("  " + tag, 0) == 0) return l;
    return "";
  }
};

// Splits the model text at "\r\n", skips the "  " separator lines and closes a block at each line
// holding ")>. block_end"; lines after the last such line belong to no block.
std::vector<WrittenBlock> blocksOf(const std::string& modelText) {
  std::vector<WrittenBlock> blocks;
  WrittenBlock current;
  size_t at = 0;
  while (at < modelText.size()) {
    const size_t end = modelText.find("\r\n", at);
    const std::string line = modelText.substr(at, end - at);
    at = end + 2;
    if (line == "  ") continue;  // separator
    current.lines.push_back(line);
    if (line.find(")>. block_end") != std::string::npos) {
      blocks.push_back(current);
      current = WrittenBlock();
    }
  }
  return blocks;
}

// The values of the "T@" tags in a line, joined with blanks: which records an extension line shows.
std::string tags(const std::string& line) {
  // The capture takes everything up to the first ")", so a line with "<T@(S)>" and then "<T@(f1)>"
  // gives "S f1".
  static const std::regex kTag("T@\\(([^)]*)\\)");
  std::string out;
  for (std::sregex_iterator it(line.begin(), line.end(), kTag), end; it != end; ++it) {
    if (!out.empty()) out += " ";
    out += (*it)[1].str();
  }
  return out;
}

// The example with one block "b" whose genes are `genes` and whose only template file is `tpl`.
Description oneBlock(const std::string& block, const std::vector<std::string>& genes,
                     const std::vector<std::string>& tpl, const std::string& mode = "<no>") {
  // Starts from the example description. The block list and the gene file get their "++++"
  // terminator records here, while the template brings its own. The control line takes the mode
  // word.
  Description d = Description::example();
  d.files["blocks.txt"] = {block, "'<NAME(++++)>'"};
  d.files["gm.txt"] = genes;
  d.files["gm.txt"].push_back("'<GEN(++++)>'");
  d.files["t.txt"] = tpl;
  d.control[0] = "'marker.txt' '" + mode + "'";
  return d;
}

// Two genes carry R(x) and one carries R(y): a record asking R(x) applies twice, one asking R(y)
// once, and one asking neither three times.
const std::vector<std::string> kGenes = {"'<GEN(g1),R(x)>'", "'<GEN(g2),R(x)>'", "'<GEN(g3),R(y)>'"};
const std::string kBlock = "'<NAME(b),MAP(gm.txt),MOD(t.txt)>'";

// A section whose header keeps every block (VMODEL "da") with the extension records `ext`.
std::vector<std::string> keepingSection(const std::vector<std::string>& ext) {
  // Extension records are joined with ";" and the last one is closed with "."; the section then
  // has no constants, a zero value line and the two terminators.
  std::vector<std::string> tpl = {" <B(ode1),VMODEL(da)>", " <P(p)>."};
  for (size_t i = 0; i < ext.size(); ++i) tpl.push_back(" " + ext[i] + (i + 1 < ext.size() ? ";" : "."));
  for (const char* l : {" .", " 0", " <X(++++)>.", " <B(++++)>"}) tpl.push_back(l);
  return tpl;
}

// Writes every file of the description into the work directory and runs the built program there.
RunResult run(const Description& d, WorkDir& dir) {
  d.writeTo(dir);
  return dir.runBlasm();
}

// One extension-record walk: the block record, its genes, the section's extension records and the
// tags expected on each written block.
struct WalkCase {
  const char* name;
  std::string block;
  std::vector<std::string> genes;
  std::vector<std::string> ext;
  std::vector<std::string> applied;  // tags of each written block's extension line, in order
};

class Walk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Walk, AppliesRecordsInOrderAndAsOftenAsTheyMatch) {
  const WalkCase& c = GetParam();
  WorkDir dir;
  const RunResult r = run(oneBlock(c.block, c.genes, keepingSection(c.ext)), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> applied;
  // Each written block shows the records applied to it on its "{ee}" line.
  for (const WrittenBlock& b : blocksOf(dir.read("model.txt"))) applied.push_back(tags(b.line("{ee}")));
  EXPECT_EQ(applied, c.applied);
}

const std::vector<std::string> kNone;
// Three copies, one block for each gene of kGenes.
const std::vector<std::string> kThrice(const std::string& t) { return {t, t, t}; }

// An "@E" value of exactly "eeee" applies its record once whatever the genes, and any other "@E"
// value applies it per gene; without genes only that E rule applies. A record with "@Z(+)" and no
// such E rule is a selector: each selector-follower pair, up to the next selector, makes one block
// per gene the selector matches. A selector without followers makes nothing; one matching no gene
// skips its followers, though an E-rule follower still applies alone. Block-level "@E" and "@Z"
// are inherited by records without their own.
INSTANTIATE_TEST_SUITE_P(
    Cases, Walk,
    ::testing::Values(
        WalkCase{"ERuleExactlyTheSecondCode", kBlock, kGenes, {"<@E(eeee),T@(e)>"}, {"e"}},
        WalkCase{"EOfFiveCharactersIsMatched", kBlock, kGenes, {"<@E(eeeee),T@(e5)>"}, kThrice("e5")},
        WalkCase{"EOfOtherFourCharactersIsMatched", kBlock, kGenes, {"<@E(abcd),T@(e4)>"}, kThrice("e4")},
        WalkCase{"ERuleWithZPlusIsNoSelector", kBlock, kGenes, {"<@E(eeee),@Z(+),T@(ez)>", "<T@(x)>"},
                 {"ez", "x", "x", "x"}},
        WalkCase{"ZPlusMakesASelector", kBlock, kGenes, {"<@Z(+),T@(s)>", "<T@(f)>"}, kThrice("s f")},
        WalkCase{"ZOfTwoCharactersIsNoSelector", kBlock, kGenes, {"<@Z(++),T@(z2)>"}, kThrice("z2")},
        WalkCase{"EmptyZIsNoSelector", kBlock, kGenes, {"<@Z(),T@(z0)>"}, kThrice("z0")},
        WalkCase{"SelectorsAndFollowers",
                 kBlock,
                 kGenes,
                 {"<R(x),T@(a)>", "<@Z(+),R(y),T@(S)>", "<T@(f1)>", "<T@(f2)>", "<@Z(+),T@(T)>", "<T@(g)>"},
                 {"a", "a", "S f1", "S f2", "T g", "T g", "T g"}},
        WalkCase{"SelectorMatchingNothingSkipsItsFollowersButNotTheERule",
                 kBlock,
                 kGenes,
                 {"<@Z(+),R(z),T@(S)>", "<T@(f)>", "<@E(eeee),T@(e)>", "<T@(h)>"},
                 {"e"}},
        WalkCase{"ERuleRecordAfterASelectorIsAFollower", kBlock, kGenes, {"<@Z(+),R(y),T@(S)>", "<@E(eeee),T@(e)>"},
                 {"S e"}},
        WalkCase{"SelectorAsTheLastRecordAssemblesNothing", kBlock, kGenes, {"<@Z(+),T@(S)>"}, kNone},
        WalkCase{"BlockWithoutGenesAppliesOnlyTheERule", kBlock, {}, {"<T@(a)>", "<@E(eeee),T@(e)>"}, {"e"}},
        WalkCase{"BlockLevelEIsInherited", "'<NAME(b),MAP(gm.txt),MOD(t.txt),@E(eeee)>'", kGenes,
                 {"<T@(a)>", "<T@(b)>"}, {"a", "b"}},
        WalkCase{"BlockLevelZMakesSelectorsOfRecordsWithoutZ", "'<NAME(b),MAP(gm.txt),MOD(t.txt),@Z(+)>'", kGenes,
                 {"<T@(a)>", "<@Z(-),T@(f)>"}, kThrice("a f")},
        WalkCase{"BlockLevelZWithoutFollowersAssemblesNothing", "'<NAME(b),MAP(gm.txt),MOD(t.txt),@Z(+)>'",
                 kGenes, {"<T@(a)>", "<T@(b)>"}, kNone}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// Two sections of one template file, each applied once by the E rule, in mode "<no>".
std::vector<std::string> twoSections(const std::vector<std::string>& first, const std::vector<std::string>& second) {
  // Each section is closed by its own "<X(++++)>." line and the file by "<B(++++)>".
  std::vector<std::string> tpl;
  for (const auto* s : {&first, &second}) {
    tpl.insert(tpl.end(), s->begin(), s->end());
    tpl.push_back(" <X(++++)>.");
  }
  tpl.push_back(" <B(++++)>");
  return tpl;
}

// A section: header, products, the E-rule record, one constant with its value.
std::vector<std::string> section(const std::string& header, const std::string& products,
                                 const std::string& constant = "<K(c)>", const std::string& value = "1.0") {
  // The last line holds the constant's value, which the filter cases show is never compared.
  return {" " + header, " " + products + ".", " <E(eeee)>.", " " + constant + ".", " " + value};
}

// A section without products and constants.
std::vector<std::string> emptySection(const std::string& header) { return {" " + header, " .", " <E(eeee)>.", " .", " 0"}; }

// Two sections assembled in one run, so the second block meets the filter after the first one has
// been counted.
struct FilterCase {
  const char* name;
  std::vector<std::string> first;
  std::vector<std::string> second;
  int counted;
  int modelProducts;  // records of the products file before its terminator
};

class Filter : public ::testing::TestWithParam<FilterCase> {};

// Every written block must be counted: the second block is either dropped by the filter or counted
// as well.
TEST_P(Filter, DropsOnlyBlocksEqualToACountedOne) {
  const FilterCase& c = GetParam();
  WorkDir dir;
  const RunResult r = run(oneBlock(kBlock, kGenes, twoSections(c.first, c.second)), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<WrittenBlock> blocks = blocksOf(dir.read("model.txt"));
  EXPECT_EQ(static_cast<int>(blocks.size()), c.counted);
  for (const WrittenBlock& b : blocks) EXPECT_TRUE(b.counted());
  const std::string products = dir.read("products.dat");
  // products.dat must close with its terminator record line.
  ASSERT_NE(products.find("'<I(++++)>'  PRODUCTS\r\n"), std::string::npos) << products;
  // Newlines minus the terminator line give the number of model products, so blocks that share a
  // product add none.
  EXPECT_EQ(static_cast<int>(std::count(products.begin(), products.end(), '\n')) - 1, c.modelProducts) << products;
}

// The type, the header key and the products decide equality, and constants are compared by name
// only. "VMODEL(da)" keeps an equal block, and "VMODEL(no)" drops any block once one has been
// counted. For the types "<=>" and "XY>W" the first two products compare crosswise and a fourth is
// not compared. Names ending in "@" match anything both ways, and blocks with other header keys
// can share model products.
INSTANTIATE_TEST_SUITE_P(
    Cases, Filter,
    ::testing::Values(
        FilterCase{"EqualBlockDropped", section("<B(ode1)>", "<P(u)>"), section("<B(ode1)>", "<P(u)>"), 1, 1},
        FilterCase{"OtherHeaderKeyKept", section("<B(ode1)>", "<P(u)>"), section("<B(ode1),J(5)>", "<P(u)>"), 2, 1},
        FilterCase{"OtherTypeKept", section("<B(ode1)>", "<P(u)>"), section("<B(ode2)>", "<P(u)>"), 2, 1},
        FilterCase{"OneProductMoreKept", section("<B(ode1)>", "<P(u)>"), section("<B(ode1)>", "<P(u)><P(v)>"), 2, 2},
        FilterCase{"OtherProductKept", section("<B(ode1)>", "<P(u)>"), section("<B(ode1)>", "<P(v)>"), 2, 2},
        FilterCase{"ConstantsDifferingInValueOnlyDropped", section("<B(ode1)>", "<P(u)>", "<K(c)>", "1.0"),
                   section("<B(ode1)>", "<P(u)>", "<K(c)>", "2.0"), 1, 1},
        FilterCase{"OtherConstantKept", section("<B(ode1)>", "<P(u)>", "<K(c)>"),
                   section("<B(ode1)>", "<P(u)>", "<K(d)>"), 2, 1},
        FilterCase{"SynonymousValuesAreEqual", section("<B(ode1)>", "<P(act)>"),
                   section("<B(ode1)>", "<P(activator)>"), 1, 1},
        FilterCase{"VmodelDaKeepsAnEqualBlock", section("<B(ode1)>", "<P(u)>"),
                   section("<B(ode1),VMODEL(da)>", "<P(u)>"), 2, 1},
        FilterCase{"VmodelNoDropsAnyBlock", section("<B(ode1)>", "<P(u)>"), section("<B(ode2),VMODEL(no)>", "<P(w)>"), 1, 1},
        FilterCase{"VmodelNoOnTheFirstBlockStillCountsIt", section("<B(ode1),VMODEL(no)>", "<P(u)>"),
                   section("<B(ode1),VMODEL(no)>", "<P(w)>"), 1, 1},
        FilterCase{"OtherVmodelValueCompares", section("<B(ode1)>", "<P(u)>"),
                   section("<B(ode1),VMODEL(No)>", "<P(w)>"), 2, 2},
        FilterCase{"CrosswiseProductsDroppedForTheSwapType", section("<B(<=>)>", "<P(u)><P(v)>"),
                   section("<B(<=>)>", "<P(v)><P(u)>"), 1, 2},
        FilterCase{"CrosswiseProductsDroppedForTheOtherSwapType", section("<B(XY>W)>", "<P(u)><P(v)>"),
                   section("<B(XY>W)>", "<P(v)><P(u)>"), 1, 2},
        FilterCase{"CrosswiseProductsKeptForALongerType", section("<B(<=>x)>", "<P(u)><P(v)>"),
                   section("<B(<=>x)>", "<P(v)><P(u)>"), 2, 2},
        FilterCase{"SwapWithThreeProductsKeepsTheThirdInPlace", section("<B(<=>)>", "<P(u)><P(v)><P(w)>"),
                   section("<B(<=>)>", "<P(u)><P(w)><P(v)>"), 2, 3},
        FilterCase{"SwapIgnoresAFourthProduct", section("<B(<=>)>", "<P(u)><P(v)><P(w)><P(a)>"),
                   section("<B(<=>)>", "<P(v)><P(u)><P(w)><P(b)>"), 1, 4},
        FilterCase{"SwapWithOneProductCompares", section("<B(<=>)>", "<P(u)>"), section("<B(<=>)>", "<P(v)>"), 2, 2},
        FilterCase{"SwapWithOneEqualProductDrops", section("<B(<=>)>", "<P(u)>"), section("<B(<=>)>", "<P(u)>"), 1, 1},
        FilterCase{"FreeAttributesMatchAnything", section("<B(ode1)>", "<P(u),Q@(1)>"),
                   section("<B(ode1)>", "<P(u),Q@(2)>"), 1, 1},
        FilterCase{"EmptyBlockAfterABlockOfUnknownTypeKept", section("<B(t1)>", "<P(u)>"), emptySection("<B(t1)>"), 2,
                   1},
        FilterCase{"BlockEqualToOneWithAFreeAttributeDropped", section("<B(ode1)>", "<P(u),Q@(1)>"),
                   section("<B(ode1)>", "<P(u)>"), 1, 1},
        FilterCase{"BlockWithAFreeAttributeEqualToACountedOneDropped", section("<B(ode1)>", "<P(u)>"),
                   section("<B(ode1)>", "<P(u),Q@(1)>"), 1, 1},
        FilterCase{"ProductEqualToOneWithAFreeAttributeSharesItsModelProduct", section("<B(ode1),J(1)>", "<P(u),Q@(1)>"),
                   section("<B(ode1),J(2)>", "<P(u)>"), 2, 1}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// A name-synonym file whose first entry lists `items` names that no record uses, then one entry
// per name the run's records use: every name is found before that first entry, except the part
// after the last "*" of "U*V*W" (the parser looks up "V*W"), which template matches look up.
std::vector<std::string> namesOverALongFirstEntry(int items) {
  // Builds the name-synonym file: two header lines, the long first entry n1 to n<items>, one entry
  // per name in use, and the terminator.
  std::string first = "'<SINONIM(";
  for (int i = 1; i <= items; ++i) first += (i > 1 ? ",n" : "n") + std::to_string(i);
  std::vector<std::string> lines = {"4", "% # - @", first + ")>'"};
  for (const char* names : {"NAME,N", "MAP_ADRES,MAP", "MOD_ADRES,MOD", "KIND,K", "GEN,GENE", "NOTE", "TYPE",
                            "I", "R", "B", "J", "P", "E", "X", "V*W", "STROKA", "VMODEL", "C", "PC", "SH", "Z", "Str"})
    lines.push_back(std::string("'<SINONIM(") + names + ")>'");
  lines.push_back("'<SINONIM(++++)>'");
  return lines;
}

// One run whose template matches look up names that lie past a long first synonym entry.
struct LongListCase {
  const char* name;
  int items;  // of the name-synonym file's first entry
  std::vector<std::string> first;
  std::vector<std::string> second;
  int status;
  std::vector<std::string> blocks;  // first line of each written block
};

class LongSynonymList : public ::testing::TestWithParam<LongListCase> {};

// A template match that looks a name up past a list of more than 100 items ends the run with the
// capacity failure; comparing a block with a counted one, or finding its model product, must make
// every match that trying the counted blocks and model products in order makes.
TEST_P(LongSynonymList, EndsTheRunWhereTryingEveryRecordWould) {
  const LongListCase& c = GetParam();
  // One gene, so each section is assembled once.
  Description d = oneBlock(kBlock, {"'<GEN(g1),R(x)>'"}, twoSections(c.first, c.second));
  d.files["namesyn.txt"] = namesOverALongFirstEntry(c.items);
  // End-marker records whose only attribute is free: no product is matched against them.
  d.files["init.txt"] = {"0.0 '<I@(++++)>'"};
  d.files["print.txt"] = {"'<I@(++++)>'"};
  WorkDir dir;
  const RunResult r = run(d, dir);
  // Status 161 is the capacity failure that ends the run.
  ASSERT_EQ(r.status, c.status) << r.err;
  std::vector<std::string> blocks;
  // The first lines show which blocks were written before the run ended.
  for (const WrittenBlock& b : blocksOf(dir.read("model.txt"))) blocks.push_back(b.lines.front());
  EXPECT_EQ(blocks, c.blocks);
  // Only the failing cases check the diagnostic on the error stream.
  if (c.status == 161) {
    EXPECT_EQ(r.err, "recio: severe (161): Program Exception - array bounds exceeded\n");
    // A run ended by the capacity failure leaves no products file.
    EXPECT_FALSE(dir.exists("products.dat"));
  }
}

// A block's number is right-aligned in twelve columns.
const std::string kCounted1 = " /* block nomer=           1";
const std::string kCounted2 = " /* block nomer=           2";

// With 101 items in the first entry, the run ends after the first block wherever the lookup
// happens: in the filter's product comparison, its constant comparison, or the model product
// search. With 100 items the entry is read whole and both blocks are counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, LongSynonymList,
    ::testing::Values(
        // The second block's product is compared with the first's: the match looks "W" up.
        LongListCase{"FilterComparison", 101, section("<B(t1),J(1)>", "<P(y)>"),
                     section("<B(t1),J(1)>", "<U*V*W(x)>"), 161, {kCounted1}},
        // Equal products, constants that differ: only the filter compares constants.
        LongListCase{"FilterComparesConstants", 101, section("<B(t1),J(1)>", "<P(y)>", "<K(c)>"),
                     section("<B(t1),J(1)>", "<P(y)>", "<U*V*W(d)>"), 161, {kCounted1}},
        // Other header keys: the filter makes no match, the model product search does.
        LongListCase{"ModelProductSearch", 101, section("<B(t1),J(1)>", "<U*V*W(x)>"),
                     section("<B(t1),J(2)>", "<P(y)>"), 161, {kCounted1}},
        LongListCase{"HundredItemsAreReadWhole", 100, section("<B(t1),J(1)>", "<P(y)>"),
                     section("<B(t1),J(1)>", "<U*V*W(x)>"), 0, {kCounted1, kCounted2}}),
    [](const ::testing::TestParamInfo<LongListCase>& info) { return std::string(info.param.name); });

struct AlleleCase {
  const char* name;
  std::string block;
  std::string product;
  std::string ext;
  std::vector<std::string> products;  // product line record of each written block
};

class Alleles : public ::testing::TestWithParam<AlleleCase> {};

TEST_P(Alleles, OneVariantPerItemOfTheBlocksList) {
  const AlleleCase& c = GetParam();
  // The header's "VMODEL(da)" keeps every variant that the filter could otherwise drop, and the
  // section has no constants.
  const std::vector<std::string> tpl = {" <B(ode1),VMODEL(da)>", " " + c.product + ".", " " + c.ext + ".",
                                        " .",   " 0", " <X(++++)>.", " <B(++++)>"};
  WorkDir dir;
  const RunResult r = run(oneBlock(c.block, kGenes, tpl), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  // Per written block its product records, a template block's marked with "T ".
  std::vector<std::string> products;
  for (const WrittenBlock& b : blocksOf(dir.read("model.txt"))) {
    std::string records = b.templateBlock() ? "T" : "";
    for (const std::string& line : b.lines) {
      if (line.rfind("  {pp}", 0) != 0) continue;
      if (!records.empty()) records += " ";
      // Keeps each "{pp}" line from its first "<" on.
      records += line.substr(line.find('<'));
    }
    products.push_back(records);
  }
  EXPECT_EQ(products, c.products);
}

// One variant is made per item; an empty or missing list gives one empty item, and a trailing
// comma gives an empty last item. A "!" in "C" or "PC" marks a record, and the item replaces the
// record's "PC" (own or inherited), else its "C"; a "C" mark stays as written. The "-" names of
// the block leave no attributes in the products, while kBlock's plain names show as NAME,
// MAP_ADRES and MOD_ADRES.
INSTANTIATE_TEST_SUITE_P(
    Cases, Alleles,
    ::testing::Values(
        AlleleCase{"ThreeItems", "'<NAME-(b),MAP-(gm.txt),MOD-(t.txt),PC-(a,b,c)>'", "<P(al),PC(!)>", "<E(eeee)>",
                   {"<KIND(gene),P(al),PC(a),E(eeee)>.", "<KIND(gene),P(al),PC(b),E(eeee)>.",
                    "<KIND(gene),P(al),PC(c),E(eeee)>."}},
        AlleleCase{"EmptyListGivesOneEmptyItem", "'<NAME-(b),MAP-(gm.txt),MOD-(t.txt),PC-()>'", "<P(al),PC(!)>",
                   "<E(eeee)>", {"<KIND(gene),P(al),PC(),E(eeee)>."}},
        AlleleCase{"NoListGivesOneEmptyItem", "'<NAME-(b),MAP-(gm.txt),MOD-(t.txt)>'", "<P(al),PC(!)>", "<E(eeee)>",
                   {"<KIND(gene),P(al),PC(),E(eeee)>."}},
        AlleleCase{"TrailingCommaGivesAnEmptyLastItem", "'<NAME-(b),MAP-(gm.txt),MOD-(t.txt),PC-(x,)>'",
                   "<P(al),PC(!)>", "<E(eeee)>",
                   {"<KIND(gene),P(al),PC(x),E(eeee)>.", "<KIND(gene),P(al),PC(),E(eeee)>."}},
        AlleleCase{"CMarkFillsThePcValue", "'<NAME-(b),MAP-(gm.txt),MOD-(t.txt),PC-(a)>'", "<P(al),C(!),PC(y)>",
                   "<E(eeee)>", {"<KIND(gene),P(al),C(!),PC(a),E(eeee)>."}},
        AlleleCase{"CMarkFillsAnInheritedPc", "'<NAME-(b),MAP-(gm.txt),MOD-(t.txt),PC-(a)>'", "<P(al),C(!)>",
                   "<E(eeee),PC(y)>", {"<KIND(gene),P(al),C(!),E(eeee),PC(a)>."}},
        AlleleCase{"PcMarkCountsWhenCHasNone", "'<NAME-(b),MAP-(gm.txt),MOD-(t.txt),PC-(a)>'", "<P(al),C(z),PC(!)>",
                   "<E(eeee)>", {"<KIND(gene),P(al),C(z),PC(a),E(eeee)>."}},
        AlleleCase{"MarkBetweenOtherCharacters", "'<NAME-(b),MAP-(gm.txt),MOD-(t.txt),PC-(a,b)>'", "<P(al),PC(x!y)>",
                   "<E(eeee)>", {"<KIND(gene),P(al),PC(a),E(eeee)>.", "<KIND(gene),P(al),PC(b),E(eeee)>."}},
        AlleleCase{"CMarkWithoutAnyPcTakesTheItem", "'<NAME-(b),MAP-(gm.txt),MOD-(t.txt),PC-(a)>'", "<P(al),C(!)>",
                   "<E(eeee)>", {"<KIND(gene),P(al),C(a),E(eeee)>."}},
        AlleleCase{"OnlyTheMarkedProductTakesTheItem", "'<NAME-(b),MAP-(gm.txt),MOD-(t.txt),PC-(a)>'",
                   "<P(p1),PC(z)><P(p2),PC(!)>", "<E(eeee)>",
                   {"<KIND(gene),P(p1),PC(z),E(eeee)>; <KIND(gene),P(p2),PC(a),E(eeee)>."}},
        AlleleCase{"ExtensionShMarkMakesTemplateBlocks", "'<NAME-(b),MAP-(gm.txt),MOD-(t.txt),PC-(a)>'",
                   "<P(al),PC(!)>", "<E(eeee),SH(x!)>", {"T <KIND(gene),P(al),PC(a),E(eeee),SH(x!)>."}},
        AlleleCase{"ExtensionShMarkWithoutAllelesMakesATemplateBlock", kBlock, "<P(t)>", "<E(eeee),SH(x!)>",
                   {"T <NAME(b),MAP_ADRES(gm.txt),MOD_ADRES(t.txt),KIND(gene),P(t),E(eeee),SH(x!)>."}}),
    [](const ::testing::TestParamInfo<AlleleCase>& info) { return std::string(info.param.name); });

// Two sections in one file; the second's extension record asks for template blocks with SH(!).
TEST(Alleles, EqualVariantsAreFilteredAndTemplateVariantsNotCounted) {
  const std::vector<std::string> tpl = {" <B(ode1)>", " <P(al),PC(!)>.", " <E(eeee)>.", " .", " 0",
                                        " <B(ode1),J(1)>", " <P(t),PC(!)>.", " <E(eeee),SH(!)>.", " .", " 0",
                                        " <X(++++)>.",  " <B(++++)>"};
  // The first section's header has no end marker line between: both are sections of one file.
  std::vector<std::string> file = {tpl[0], tpl[1], tpl[2], tpl[3], tpl[4], " <X(++++)>.",
                                   tpl[5], tpl[6], tpl[7], tpl[8], tpl[9], tpl[10], tpl[11]};
  WorkDir dir;
  // Items "a", "a" and "b" give three variants per section.
  const RunResult r = run(oneBlock("'<NAME-(b),MAP-(gm.txt),MOD-(t.txt),PC-(a,a,b)>'", kGenes, file), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<WrittenBlock> blocks = blocksOf(dir.read("model.txt"));
  // Two counted variants of the first section, then the three template variants of the second.
  ASSERT_EQ(blocks.size(), 5u);
  EXPECT_EQ(blocks[0].lines.front(), " /* block nomer=           1");
  EXPECT_EQ(blocks[1].lines.front(), " /* block nomer=           2");  // the second "a" is dropped
  // All three template variants are written, the two equal "a" variants among them.
  for (size_t i = 2; i < 5; ++i) EXPECT_TRUE(blocks[i].templateBlock()) << i;
}

// A section with `products` and `constants` marked records (each "!" in its C value).
std::vector<std::string> markedSection(int products, int constants) {
  // Every record is marked by C(!) and each constant gets a " 1.0" value; without constants the
  // value line is " 0".
  std::string p, c, v;
  for (int i = 0; i < products; ++i) p += "<P(p" + std::to_string(i) + "),C(!)>";
  for (int i = 0; i < constants; ++i) {
    c += "<K(k" + std::to_string(i) + "),C(!)>";
    v += " 1.0";
  }
  return {" <B(ode1)>", " " + p + ".", " <E(eeee)>.", " " + c + ".", v.empty() ? " 0" : v, " <X(++++)>.",
          " <B(++++)>"};
}

TEST(Alleles, TenMarkedRecordsAreAcceptedAndElevenStopTheRun) {
  const std::string block = "'<NAME-(b),MAP-(gm.txt),MOD-(t.txt),PC-(a)>'";
  {
    WorkDir dir;
    // Six products and four constants make ten active records, and the single item gives one
    // block.
    const RunResult r = run(oneBlock(block, kGenes, markedSection(6, 4)), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(blocksOf(dir.read("model.txt")).size(), 1u);
  }
  WorkDir dir;
  // Eleven active records across both groups stop the run with status 1.
  const RunResult r = run(oneBlock(block, kGenes, markedSection(6, 5)), dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(blasm_testing::lastLine(r.out), "  error: kol-vo aktivn.h allelnih prod. v blocke >10\n");
  // No block was completed in the model text.
  EXPECT_EQ(dir.read("model.txt").find("block_end"), std::string::npos);
}

struct CapacityCase {
  const char* name;
  std::string block;
  std::string product;
};

class AlleleCapacities : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(AlleleCapacities, EndWithTheCapacityDiagnostic) {
  const CapacityCase& c = GetParam();
  const std::vector<std::string> tpl = {" <B(ode1)>", " " + c.product + ".", " <E(eeee)>.", " .", " 0",
                                        " <X(++++)>.", " <B(++++)>"};
  WorkDir dir;
  const RunResult r = run(oneBlock(c.block, kGenes, tpl), dir);
  EXPECT_EQ(r.status, 161);
  EXPECT_EQ(r.err, "recio: severe (161): Program Exception - array bounds exceeded\n");
}

// A hundred commas make 101 items; a 300-character item put into a record with a 200-character
// product value makes the record text too long.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlleleCapacities,
    ::testing::Values(CapacityCase{"HundredCommas", "'<NAME-(b),MAP-(gm.txt),MOD-(t.txt),PC-(" + std::string(100, ',') + ")>'",
                                   "<P(al),PC(!)>"},
                      CapacityCase{"SubstitutionPast480", "'<NAME-(b),MAP-(gm.txt),MOD-(t.txt),PC-(" + std::string(300, 'x') + ")>'",
                                   "<P(" + std::string(200, 'p') + "),PC(!)>"}),
    [](const ::testing::TestParamInfo<CapacityCase>& info) { return std::string(info.param.name); });

// The example's model text must equal the expected file in every byte, line ends included.
TEST(ModelText, ExampleIsWrittenByteForByte) {
  WorkDir dir;
  Description::example().writeTo(dir);
  const RunResult r = dir.runBlasm();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("model.txt"), blasm_testing::expectedFile("model.txt"));
}

// In mode "<da>" nothing is entered into the structure tables, so the filter finds no equal
// block: the second passes of the records matching two genes and the crosswise block are
// written too.
// Any other mode word counts like "<no>" but writes no number openings.
TEST(ModelText, ModeWordDecidesOpeningsAndFiltering) {
  struct ModeCase {
    std::string mode;
    size_t blocks;
    size_t counted;
  } cases[] = {{"<no>", 11, 11}, {"<da>", 14, 0}, {"<xx>", 11, 0}};
  for (const ModeCase& c : cases) {
    Description d = Description::example();
    d.control[0] = "'marker.txt' '" + c.mode + "'";
    WorkDir dir;
    d.writeTo(dir);
    const RunResult r = dir.runBlasm();
    ASSERT_EQ(r.status, 0) << c.mode << r.err;
    const std::vector<WrittenBlock> blocks = blocksOf(dir.read("model.txt"));
    size_t counted = 0;
    for (const WrittenBlock& b : blocks) counted += b.counted() ? 1 : 0;
    // Plus one for the template block, which is written in every mode.
    EXPECT_EQ(blocks.size(), c.blocks + 1) << c.mode;  // and the template block
    EXPECT_EQ(counted, c.counted) << c.mode;
  }
}

}  // namespace
}  // namespace blasm
