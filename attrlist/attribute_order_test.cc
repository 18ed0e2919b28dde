/*
 * Checks PRSTAT and orderedText against the name-synonym table by filling it from parsed records,
 * ordering an unpacked record and comparing slots as "name=value" texts. The death tests run in a
 * fresh directory because the malformed-table stop leaves unit.1 behind.
 */
#include "attribute_order.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "attr_test_util.h"

namespace attrlist {
namespace {

using testing_util::AttrDirTest;
using testing_util::AttrTest;
using testing_util::exactly;
using testing_util::slots;
using testing_util::unpack;

using AttributeOrderTest = AttrTest;
using AttributeOrderDeathTest = AttrDirTest;

void fill(SynonymTable& table, const std::vector<std::string>& records) {
  table.clear();
  for (const std::string& r : records) table.append(testing_util::parse(r));
  // The ordering reads the entry count, not the records: with a count of 0 nothing is matched and
  // the input order stays.
  table.setCount(table.records().size());
}

std::vector<std::string> ordered(std::unique_ptr<UnpackedList> list, char sep = ',') {
  auto out = std::make_unique<UnpackedList>();
  // A slot just past the input's count is dirtied first, so the check below shows that PRSTAT
  // clears every output slot, not only those it fills.
  out->names[list->count] = "stale";
  PRSTAT(*list, *out, sep);
  EXPECT_EQ(out->count, list->count);
  EXPECT_EQ(out->names[list->count], "");  // every output slot cleared
  return slots(*out, out->count);
}

const std::vector<std::string> kProdConst = {"<SINONIM(P,PROD)>", "<SINONIM(C,CONST)>"};

TEST_F(AttributeOrderTest, OrdersByTheFirstItemsOfTheNameTable) {
  struct Case {
    std::vector<std::string> table;
    std::string specials;
    std::string record;
    std::vector<std::string> order;
  };
  // Worked tie: in "<X(1),C(a),P(2),C(b)>" the order numbers are 3, 2, 1, 2, with unmatched X
  // getting 2 entries + 1. P goes first, then the later C of order 2, C=b, before C=a.
  const Case cases[] = {
      {kProdConst, "", "<C(1),X(2),P(3),Y(4)>", {"P=3", "C=1", "X=2", "Y=4"}},
      {kProdConst, "", "<PROD(1),C(2),P(3)>", {"P=3", "C=2", "PROD=1"}},  // first items only
      {kProdConst, "", "<X(1),C(a),P(2),C(b)>", {"P=2", "C=b", "C=a", "X=1"}},  // not stable
      {kProdConst, "%", "<X(1),%P(2)>", {"P%=2", "X=1"}},
      {kProdConst, "", "<u*P(1),P(2)>", {"P=2", "u*P=1"}},  // no "*" rule here
      {{}, "", "<C(1),X(2),P(3)>", {"C=1", "X=2", "P=3"}},
      {{"<OTHER(P,Q)>", "<SINONIM(C)>"}, "", "<C(1),P(2)>", {"P=2", "C=1"}},  // the first attribute
      {{"<SINONIM(P)>", "<SINONIM(,,)>"}, "", "<X(1),(v),P(2)>", {"P=2", "=v", "X=1"}},
      {{"<SINONIM()>", "<SINONIM(P)>"}, "", "<X(1),(v),P(2)>", {"=v", "P=2", "X=1"}},
      {kProdConst, "", "<>", {}},
  };
  for (const Case& c : cases) {
    resetRunTables();
    specialCharacters().assign(c.specials);
    auto list = unpack(c.record);  // parsed before the table is filled: names as written
    fill(nameSynonymTable(), c.table);
    EXPECT_EQ(ordered(std::move(list)), c.order) << c.record;
  }
}

TEST_F(AttributeOrderTest, SeparatorIsAnArgument) {
  fill(nameSynonymTable(), {"<SINONIM(P;PROD)>", "<SINONIM(C;CONST)>"});
  // With "," the whole "P;PROD" is one first item, so nothing matches and the input order stays.
  EXPECT_EQ(ordered(unpack("<C(1),P(2)>"), ';'), (std::vector<std::string>{"P=2", "C=1"}));
  EXPECT_EQ(ordered(unpack("<C(1),P(2)>"), ','), (std::vector<std::string>{"C=1", "P=2"}));
}

TEST_F(AttributeOrderTest, AttributeMatchedBeforeAMalformedEntryIsOrdered) {
  // P matches entry 1, so the scan stops before the malformed second entry; the empty record looks
  // nothing up.
  fill(nameSynonymTable(), {"<SINONIM(P,PROD)>", "<SINONIM(,A)>"});
  EXPECT_EQ(ordered(unpack("<P(1)>")), (std::vector<std::string>{"P=1"}));
  EXPECT_EQ(ordered(unpack("<>")), (std::vector<std::string>{}));
}

TEST_F(AttributeOrderDeathTest, MalformedEntryStopsWithTheErrorLine) {
  // Two leading blanks: the stop writes one before the message's own.
  const std::string line = "  error: v oformlenii compartmenta pervoe imya-sinonimum yavlyaetsya pustim!";
  struct Case {
    std::vector<std::string> table;
    std::string record;
  };
  // In the third case P stops at entry 1, but the empty name of (v) matches no first item and
  // reaches the malformed entry.
  const Case cases[] = {
      {{"<SINONIM(,A)>", "<SINONIM(P,PROD)>"}, "<P(1)>"},
      {{"<SINONIM(P,PROD)>", "<SINONIM(,A)>"}, "<X(1)>"},  // unmatched: the scan reaches the end
      {{"<SINONIM(P,PROD)>", "<SINONIM(,A)>"}, "<P(1),(v)>"},
  };
  for (const Case& c : cases) {
    fill(nameSynonymTable(), c.table);
    // The exiting child writes unit.1 into the working directory; removing it first keeps an
    // earlier case's line out, and the file ends in CR LF.
    std::remove("unit.1");
    EXPECT_EXIT(ordered(unpack(c.record)), ::testing::ExitedWithCode(1), exactly(line + "\n")) << c.record;
    EXPECT_EQ(testing_util::readFile("unit.1"), line + "\r\n") << c.record;
  }
}

}  // namespace
}  // namespace attrlist

namespace attrlist {
namespace {

// The view form of the ordered text against the slot form it stands for, over random records
// whose names repeat (ties), carry special characters, or are in no table entry.
TEST(OrderedText, EqualsUnpackingOrderingAndJoining) {
  resetRunTables();
  specialCharacters().assign("%#");
  // A is entry 2's first item and only a later item of entry 3; with "%#" special, "D%" and "#A"
  // clean to table names, while X, Y and the empty name match nothing.
  fillSynonymTable(nameSynonymTable(), {"<SINONIM(B,BB)>", "<SINONIM(A)>", "<SINONIM(C,A)>", "<SINONIM(D)>"});
  static const char* const kNames[] = {"A", "B", "C", "D%", "#A", "X", "Y", ""};
  static const char* const kValues[] = {"1", "", "x,y", "q"};
  // A fixed seed repeats the same 3000 rounds; up to seven attributes per record make repeated
  // names and ties.
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> attrs(0, 7), name(0, 7), value(0, 3);
  auto slots = std::make_unique<UnpackedList>();
  auto ordered = std::make_unique<UnpackedList>();
  for (int round = 0; round < 3000; ++round) {
    std::string text = "<";
    const int n = attrs(rng);
    for (int i = 0; i < n; ++i) text += std::string(i > 0 ? "," : "") + kNames[name(rng)] + "(" + kValues[value(rng)] + ")";
    text += ">";
    const PackedList record = testing_util::parse(text);
    RZLJA1(record, *slots);
    PRSTAT(*slots, *ordered, ',');
    Field joined;
    int32_t k = 0;
    SVRIMP(*ordered, joined, k);
    ASSERT_EQ(orderedText(record), std::string(joined.view().substr(0, static_cast<size_t>(k)))) << text;
  }
  // A plain TEST has no fixture to reset the tables afterwards, so it clears them itself.
  resetRunTables();
}

}  // namespace
}  // namespace attrlist
