// The merge of override records: which constants take which value, and that the index never
// changes an answer of matching every constant.
#include "override_merge.h"

#include <gtest/gtest.h>

#include <string>

#include "attr_test_util.h"
#include "run_tables.h"

namespace cofill {
namespace {

using attrlist::PackedList;
using attrlist::testing_util::parse;

class OverrideMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    attrlist::resetRunTables();
    attrlist::fillSynonymTable(attrlist::valueSynonymTable(), {"<SINONIM(k1,kone)>", "<SINONIM(deg*,degr)>"});
    attrlist::specialCharacters().assign("%");
    attrlist::fillSynonymTable(attrlist::nameSynonymTable(), {"<SINONIM(NAME,N)>", "<SINONIM(B,BLOCK)>"});
  }
  void TearDown() override { attrlist::resetRunTables(); }

  attrlist::RecordStore store{1000, 10000, 100000};

  void addConstants(std::initializer_list<std::string_view> texts) {
    for (std::string_view t : texts) store.append(parse(t));
  }
};

const std::initializer_list<std::string_view> kConstants = {
    "<NAME(k1),B(7)>",            // 1
    "<N(k2),BLOCK(7)>",           // 2: name synonyms, stored under their canonical names
    "<NAME(kone),B(8)>",          // 3: value synonym of k1
    "<NAME(k3),B(7),~T(x)>",      // 4: refused by "~"
    "<NAME(k*),B(9)>",            // 5: wildcard value falling in the group of k1
    "<NAME(k4),|*B(1)>",          // 6: any value under a "|" name
    "<NAME(degradation),B(7)>",   // 7: falls in the value group deg*
    "<NAME(k5),B()>",             // 8: empty value
    "<NAME(k6),@B(7)>",           // 9: invisible attribute
    "<NAME(k7),B(7,8)>",          // 10: two items
    "<%NAME(k8),B(10)>",          // 11: special character in the name
    "<NAME(z*),B(11)>",           // 12: wildcard value in no group
};

TEST_F(OverrideMergeTest, ConstantsTakeTheValuesOfTheRecordsThatMatchThem) {
  addConstants(kConstants);
  struct Case {
    const char* override;
    std::vector<int32_t> matched;
  };
  const std::vector<int32_t> kAllButTilde = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12};
  const Case cases[] = {
      {"<NAME(k1)>", {1, 3, 5}},
      {"<B(7)>", {1, 2, 6, 7}},
      {"<BLOCK(7),N(k2)>", {2}},
      {"<NAME(k3)>", {}},
      {"<NAME(k?)>", {1, 2, 3, 5, 6, 8, 9, 10, 11}},
      {"<NAME(k*)>", {1, 2, 3, 5, 6, 8, 9, 10, 11}},
      {"<NAME(*)>", kAllButTilde},
      {"<B(8,7)>", {6, 10}},
      {"<B()>", kAllButTilde},
      {"<@X(1)>", kAllButTilde},
      {"<NAME(k8)>", {11}},
      {"<NAME(deg1)>", {7}},
      {"<NAME(zeta)>", {12}},
      {"<NAME(none)>", {}},
      {"<Q(k1)>", {}},
  };
  for (const Case& c : cases) {
    std::vector<double> indexed(store.size(), 0.0), everyOne(store.size(), 0.0);
    OverrideMerge a(store, store.size(), indexed);
    OverrideMerge b(store, store.size(), everyOne);
    a.apply(parse(c.override), 1.0);
    b.applyToEveryConstant(parse(c.override), 1.0);
    EXPECT_EQ(indexed, everyOne) << c.override;
    std::vector<int32_t> matched;
    for (size_t j = 0; j < indexed.size(); ++j)
      if (indexed[j] == 1.0) matched.push_back(static_cast<int32_t>(j + 1));
    EXPECT_EQ(matched, c.matched) << c.override;
  }
}

TEST_F(OverrideMergeTest, TheLaterRecordWinsAndOnlyTheCountIsMerged) {
  addConstants(kConstants);
  std::vector<double> values(store.size(), 0.0);
  // Constants beyond the count (here 11 and 12) are left alone.
  OverrideMerge merge(store, 10, values);
  merge.apply(parse("<NAME(k1)>"), 2.0);
  merge.apply(parse("<B(7)>"), 3.0);
  merge.apply(parse("<NAME(*)>"), 5.0);
  merge.apply(parse("<B(7,8)>"), 4.0);
  EXPECT_EQ(values, (std::vector<double>{5.0, 5.0, 5.0, 0.0, 5.0, 4.0, 5.0, 5.0, 5.0, 4.0, 0.0, 0.0}));
}

TEST_F(OverrideMergeTest, TheIndexLooksUpNoValueSynonymThatTheMatchingNeverReaches) {
  // A value-synonym list of more than 100 items before the group of k1: a lookup that does not
  // end in a later group (of "zz" here) would reach it and end the run with the capacity
  // failure. The matching of "<NAME(k1)>" compares only the NAME values, which all end in the
  // group of k1, so it never looks "zz" up, and neither may the index.
  std::string longList = "<SINONIM(";
  for (int i = 0; i < 101; ++i) longList += i ? ",w" : "w";
  attrlist::fillSynonymTable(attrlist::valueSynonymTable(), {longList + ")>", "<SINONIM(k1,kone)>"});
  addConstants({"<NAME(k1),B(7)>", "<NAME(kone),Q(zz)>", "<NAME(k1),Q(w,zz)>"});
  std::vector<double> indexed(store.size(), 0.0), everyOne(store.size(), 0.0);
  OverrideMerge a(store, store.size(), indexed);
  OverrideMerge b(store, store.size(), everyOne);
  a.apply(parse("<NAME(kone)>"), 2.0);
  b.applyToEveryConstant(parse("<NAME(kone)>"), 2.0);
  EXPECT_EQ(indexed, (std::vector<double>{2.0, 2.0, 2.0}));
  EXPECT_EQ(indexed, everyOne);
  // A pattern that does compare "zz" ends the run both ways, however the index narrows.
  EXPECT_EXIT(a.apply(parse("<Q(zz)>"), 3.0), ::testing::ExitedWithCode(161), "array bounds exceeded");
  EXPECT_EXIT(b.applyToEveryConstant(parse("<Q(zz)>"), 3.0), ::testing::ExitedWithCode(161),
              "array bounds exceeded");
}

TEST_F(OverrideMergeTest, IndexAgreesWithMatchingEveryConstantOnGeneratedRecords) {
  // Records built from small alphabets of names and values, so that synonyms, wildcards, marks
  // and empty values meet in many combinations. Each value-synonym table takes the index down
  // another road: a wildcard item sends every value item to the synonym lookup, a table of plain
  // items lets the index tell most items from their hashes alone, and without a table every
  // item stands for itself.
  auto fillValueSynonyms = [](int table) {
    attrlist::SynonymTable& values = attrlist::valueSynonymTable();
    if (table == 0) attrlist::fillSynonymTable(values, {"<SINONIM(k1,kone)>", "<SINONIM(deg*,degr)>"});
    if (table == 1) {
      attrlist::fillSynonymTable(values, {"<SINONIM(k1,kone)>", "<SINONIM(degr,deg5,x)>", "<SINONIM(7,seven)>"});
    }
    if (table == 2) attrlist::fillSynonymTable(values, {});
  };
  const char* names[] = {"NAME", "N", "B", "BLOCK", "|*B", "@B", "%NAME", "C", "~T"};
  const char* values[] = {"k1",  "kone", "k2", "k*", "k?", "degr", "deg5", "", "z*",
                          "k1,k2", "*", "7", "x", "seven", "deg*", "?1", "kon*"};
  const uint32_t valueCount = sizeof(values) / sizeof(values[0]);
  for (int table = 0; table < 3; ++table) {
    SCOPED_TRACE("value-synonym table " + std::to_string(table));
    fillValueSynonyms(table);
    store.clear();
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % n;
    };
    auto record = [&](bool allowTilde) {
      std::string r = "<";
      const uint32_t n = 1 + next(3);
      for (uint32_t a = 0; a < n; ++a) {
        std::string name = names[next(allowTilde ? 9 : 8)];
        r += (a ? "," : "") + name + "(" + values[next(valueCount)] + ")";
      }
      return r + ">";
    };
    for (int k = 0; k < 400; ++k) store.append(parse(record(true)));
    std::vector<double> indexed(store.size(), 0.0), everyOne(store.size(), 0.0);
    OverrideMerge a(store, store.size(), indexed);
    OverrideMerge b(store, store.size(), everyOne);
    for (int k = 1; k <= 300; ++k) {
      const PackedList pattern = parse(record(false));
      a.apply(pattern, k);
      b.applyToEveryConstant(pattern, k);
      ASSERT_EQ(indexed, everyOne) << "after override " << k;
    }
    int changed = 0;
    for (double v : indexed) changed += v != 0.0;
    EXPECT_GT(changed, 50);  // the generated overrides do reach constants
  }
}

}  // namespace
}  // namespace cofill
