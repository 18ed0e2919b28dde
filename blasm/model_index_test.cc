// The indexes of the model tables against the plain scans they replace: over random blocks
// entered one after another, the model product found for every product and the duplicate
// filter's answer for every block are the ones that trying every model product and every
// counted block in order gives.
#include <gtest/gtest.h>

#include "model_fixture.h"

#include <random>
#include <string>
#include <vector>

#include "attribute_views.h"
#include "duplicate_filter.h"
#include "list_forms.h"
#include "match_key.h"
#include "record_ops.h"
#include "run_tables.h"
#include "structure_entries.h"

namespace blasm {
namespace {

using blasm_testing::parsedRecord;

// Records over a small alphabet, so that equal and matching records are frequent; now and then a
// free attribute or a wildcard value, which the index cannot key.
std::string randomRecord(std::mt19937& rng) {
  static const char* const kItems[] = {"a", "b", "act", "activator", "c", "d*", "e?"};
  std::uniform_int_distribution<int> attrs(1, 2), item(0, 4), odd(0, 19), wild(5, 6);
  std::string record = "<";
  const int n = attrs(rng);
  for (int i = 0; i < n; ++i) {
    if (i > 0) record += ",";
    record += i == 0 ? "P" : (odd(rng) == 0 ? "Q@" : "Q");
    record += "(";
    record += kItems[odd(rng) == 0 ? wild(rng) : item(rng)];
    record += ")";
  }
  return record + ">";
}

void randomBlock(std::mt19937& rng, AssembledBlock& b) {
  std::uniform_int_distribution<int> count(0, 3);
  b.products.clear();
  b.constants.clear();
  const int n = count(rng), m = count(rng) % 2;
  for (int p = 0; p < n; ++p) b.products.append(parsedRecord(randomRecord(rng)));
  for (int c = 0; c < m; ++c) b.constants.append(parsedRecord(randomRecord(rng)));
  noteMatchKeys(b);
}

class ModelIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    attrlist::resetRunTables();
    attrlist::fillSynonymTable(attrlist::valueSynonymTable(), {"<SINONIM(activator,act)>", "<SINONIM(c,cc)>"});
  }
  void TearDown() override { attrlist::resetRunTables(); }
};

TEST_F(ModelIndex, AnswersEqualThePlainScans) {
  std::mt19937 rng(1214);
  ModelTables t;
  AssembledBlock b;
  const attrlist::PackedList headers[] = {parsedRecord("<B(ode1)>"), parsedRecord("<B(<=>)>"), parsedRecord("<B(XY>W),J(2)>")};
  std::uniform_int_distribution<int> pick(0, 2);
  int drops = 0, shared = 0;
  for (int block = 0; block < 600; ++block) {
    randomBlock(rng, b);
    const int h = pick(rng);
    const FilterQuery q{h == 1 ? 1 : 2, h == 2 ? 2 : 0, &headers[h], &b};
    const bool drop = FLTRBL(q, t);
    ASSERT_EQ(isDuplicateBlock(q, t), drop) << "block " << block;
    attrlist::AttributeViews v;
    for (int32_t p = 1; p <= b.products.size(); ++p) {
      attrlist::viewAttributes(b.products, p, v);
      const int32_t byScan = findModelProductByScan(t, v);
      ASSERT_EQ(findModelProduct(t, v, attrlist::bothWayMatchKey(v)), byScan) << "block " << block;
      if (byScan != 0) ++shared;
    }
    if (drop) {
      ++drops;
      continue;
    }
    ++t.idr;
    enterCountedBlock(t, q.typeIndex, q.headerKey, b, {});
  }
  // Both answers must have come out both ways often enough for the comparison to say something.
  EXPECT_GT(drops, 50);
  EXPECT_GT(shared, 200);
  EXPECT_GT(t.idp, 30);
}

TEST_F(ModelIndex, ModeWithoutEntriesComparesWithEmptyBlocksOnly) {
  ModelTables t;
  t.idr = 70000;  // counted in mode "<da>": no entries, and more than the tables hold
  AssembledBlock empty;
  AssembledBlock one;
  one.products.append(parsedRecord("<P(a)>"));
  noteMatchKeys(one);
  const attrlist::PackedList header = parsedRecord("<B(ode1)>");
  const FilterQuery zero{0, 0, &header, &empty};
  const FilterQuery typed{1, 0, &header, &empty};
  const FilterQuery withProduct{0, 0, &header, &one};
  for (const FilterQuery& q : {zero, typed, withProduct}) EXPECT_EQ(isDuplicateBlock(q, t), FLTRBL(q, t));
  EXPECT_TRUE(FLTRBL(zero, t));
  EXPECT_FALSE(FLTRBL(typed, t));
  EXPECT_FALSE(FLTRBL(withProduct, t));
}

}  // namespace
}  // namespace blasm
