#include "attribute_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attr_test_util.h"

namespace attrlist {
namespace {

using testing_util::AttrTest;
using testing_util::parse;

using AttributeSearchTest = AttrTest;

TEST_F(AttributeSearchTest, FindsTheFirstAttributeByCleanedName) {
  specialCharacters().assign("%");
  struct Case {
    std::string record;
    std::string key;
    int32_t iatr;
    int32_t ipos;  // -1: left unchanged
  };
  const Case cases[] = {
      {"<A(x),B(y)>", "B", 2, 2},
      {"<u*LIST(a),B(y)>", "LIST", 1, 0},   // the name compared after its last "*"
      {"<B(y),LIST%(a)>", "LIST", 2, 2},    // special characters left out of the name
      {"<B(y),LIST(a)>", "x*y*LIST", 2, 2}, // the key after its last "*"
      {"<LIST(a)>", "LIST%", 0, -1},        // the key is taken as it stands
      {"<A(x),A(z)>", "A", 1, 0},           // the first match
      {"<A(x),(v),*(w)>", "*", 2, 2},       // empty key: the first empty cleaned name
      {"<A(x),%(v)>", "", 2, 2},
      {"<A(x)>", "a", 0, -1},               // case counts
      {"<AB(x)>", "A", 0, -1},
      {"<>", "A", 0, -1},
  };
  for (const Case& c : cases) {
    const PackedList list = parse(c.record);
    int32_t ipos = -1;
    int32_t iatr = -1;
    const Field key(c.key);
    PSKATR(list, key, static_cast<int32_t>(c.key.size()), ipos, iatr);
    EXPECT_EQ(iatr, c.iatr) << c.record << " " << c.key;
    EXPECT_EQ(ipos, c.ipos) << c.record << " " << c.key;
  }
}

TEST_F(AttributeSearchTest, PositionLeadsToTheValue) {
  const PackedList list = parse("<NAME(p53),LIST(a,b),X()>");
  int32_t ipos = 0;
  int32_t iatr = 0;
  PSKATR(list, "LIST", 4, ipos, iatr);
  ASSERT_EQ(iatr, 2);
  const int32_t begin = ipos + list.lname[1];
  EXPECT_EQ(list.s.view().substr(begin, ipos + list.lfull[1] - begin), "a,b");
}

TEST_F(AttributeSearchTest, FindsEveryMatch) {
  specialCharacters().assign("%");
  const PackedList list = parse("<A(x),B(y),u*A(z),A%(w)>");
  Lengths positions;
  Lengths indexes;
  positions.fill(-1);
  indexes.fill(-1);
  int32_t count = -1;
  PSKATS(list.s, list.na, list.lfull, list.lname, "A", 1, count, positions, indexes);
  EXPECT_EQ(count, 3);
  EXPECT_EQ((std::vector<int32_t>{indexes[0], indexes[1], indexes[2], indexes[3]}),
            (std::vector<int32_t>{1, 3, 4, 0}));
  EXPECT_EQ((std::vector<int32_t>{positions[0], positions[1], positions[2], positions[3]}),
            (std::vector<int32_t>{0, 4, 8, 0}));
  EXPECT_EQ(indexes[4], -1);  // only entries up to NA are cleared

  PSKATS(list.s, list.na, list.lfull, list.lname, "Q", 1, count, positions, indexes);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(indexes[0], 0);
}

}  // namespace
}  // namespace attrlist
