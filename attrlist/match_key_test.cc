// The both-way match key against the template match itself: over random records, two records
// that fit each other both ways never have different keys, and the view form of the template
// match answers as the slot form does.
#include "match_key.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "attr_test_util.h"
#include "attribute_views.h"
#include "templates.h"

namespace attrlist {
namespace {

using testing_util::parse;
using testing_util::unpack;

class MatchKeyTest : public testing_util::AttrTest {};

// A random record over a small alphabet, so that matches are frequent; marks, wildcards and
// empty values appear often enough to exercise the records that are not keyed.
std::string randomRecord(std::mt19937& rng) {
  static const char* const kNames[] = {"P", "Q", "PROD", "R@", "S|", "T"};
  static const char* const kItems[] = {"a", "b", "alpha", "c", "x?", "*", "b*", "d"};
  std::uniform_int_distribution<int> attrs(0, 3), items(0, 2), name(0, 5), item(0, 7), mark(0, 9);
  std::string record = "<";
  const int n = attrs(rng);
  for (int i = 0; i < n; ++i) {
    if (i > 0) record += ",";
    record += kNames[mark(rng) < 8 ? name(rng) % 3 : name(rng)];
    record += "(";
    const int k = items(rng);
    for (int m = 0; m < k; ++m) {
      if (m > 0) record += ",";
      record += kItems[mark(rng) < 7 ? item(rng) % 4 : item(rng)];
    }
    record += ")";
  }
  return record + ">";
}

TEST_F(MatchKeyTest, RecordsFittingBothWaysShareTheirKeyAndViewsAnswerAsSlots) {
  fillSynonymTable(valueSynonymTable(), {"<SINONIM(alpha,a)>", "<SINONIM(b,bb)>", "<SINONIM(d,b*)>"});
  fillSynonymTable(nameSynonymTable(), {"<SINONIM(PROD,P)>"});
  std::mt19937 rng(20261214);
  constexpr int kRecords = 160;
  std::vector<std::string> texts;
  std::vector<PackedList> packed;
  std::vector<std::unique_ptr<UnpackedList>> slots;
  std::vector<AttributeViews> views(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    texts.push_back(randomRecord(rng));
    packed.push_back(parse(texts.back()));
    slots.push_back(unpack(texts.back()));
  }
  for (int i = 0; i < kRecords; ++i) viewAttributes(packed[static_cast<size_t>(i)], views[static_cast<size_t>(i)]);
  int bothWay = 0, keyedPairs = 0;
  for (size_t x = 0; x < views.size(); ++x) {
    const MatchKey kx = bothWayMatchKey(views[x]);
    for (size_t y = 0; y < views.size(); ++y) {
      const bool forward = fitsTemplate(views[x], views[y]);
      Answer ans;
      SIMSH1(*slots[x], *slots[y], ans);
      ASSERT_EQ(forward, isYes(ans)) << texts[x] << " / " << texts[y];
      if (!forward || !fitsTemplate(views[y], views[x])) continue;
      ++bothWay;
      const MatchKey ky = bothWayMatchKey(views[y]);
      if (kx.keyed && ky.keyed) {
        ++keyedPairs;
        EXPECT_EQ(kx.hash, ky.hash) << texts[x] << " / " << texts[y];
      }
    }
  }
  // The sample must hold both-way matches between keyed records, or the check above says nothing.
  EXPECT_GT(keyedPairs, kRecords);
  EXPECT_GT(bothWay, keyedPairs);
}

TEST_F(MatchKeyTest, WhatTheKeyCannotDescribeIsNotKeyed) {
  struct Case {
    const char* record;
    bool keyed;
  } cases[] = {
      {"<P(a),Q(b,c)>", true}, {"<>", true},       {"<P()>", false},   {"<P(*)>", false},
      {"<P(a?)>", false},      {"<P@(a)>", false}, {"<P|(a)>", false}, {"<P(a,)>", true},
  };
  for (const Case& c : cases) {
    const PackedList p = parse(c.record);
    AttributeViews v;
    viewAttributes(p, v);
    EXPECT_EQ(bothWayMatchKey(v).keyed, c.keyed) << c.record;
  }
}

TEST_F(MatchKeyTest, SynonymousValuesShareAKeyAndOtherValuesDiffer) {
  fillSynonymTable(valueSynonymTable(), {"<SINONIM(alpha,a)>"});
  auto key = [](const char* record) {
    const PackedList p = parse(record);
    AttributeViews v;
    viewAttributes(p, v);
    return bothWayMatchKey(v).hash;
  };
  EXPECT_EQ(key("<P(a,b)>"), key("<Q(b,alpha)>"));
  EXPECT_NE(key("<P(a,b)>"), key("<P(a,c)>"));
  EXPECT_NE(key("<P(a)>"), key("<P(a),Q(a)>"));
}

}  // namespace
}  // namespace attrlist
