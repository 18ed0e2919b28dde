/*
 * Tests the name and value synonym lookups and the group lookups against small tables loaded from
 * parsed records; each case refills the tables it reads. Single lookups go through lookUp and
 * group lookups through groupOf, and both preset their outputs to the name as callers do, so a
 * miss shows as the name unchanged. The death tests expect exit code 161 with the capacity line,
 * for an over-480 name or result and for a scan that reaches a list of more than 100 items.
 */
#include "synonyms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attr_test_util.h"

namespace attrlist {
namespace {

using testing_util::AttrTest;
using testing_util::exactly;
using testing_util::kCapacityLine;
using testing_util::slots;
using testing_util::unpack;

using SynonymsTest = AttrTest;
using SynonymsDeathTest = AttrTest;

// The whole expected stderr of a capacity failure: the capacity line and its newline, matched
// exactly.
const std::string kCapacity = exactly(std::string(kCapacityLine) + "\n");

// A lookup as the callers make it: the output preset to the name.
using Lookup = void (*)(std::string_view, int32_t, Field&, int32_t&);
std::string lookUp(Lookup lookup, const std::string& name) {
  Field out(name);
  int32_t lout = static_cast<int32_t>(name.size());
  // The name goes in as its own Field copy, and lout's starting value is passed by value as ln, so
  // the lookup may overwrite out and lout without changing its input.
  lookup(Field(name), lout, out, lout);
  // Only the first lout characters are the answer; characters past them may be leftovers of the
  // preset name.
  return std::string(out.view().substr(0, static_cast<size_t>(lout)));
}

struct LookupCase {
  std::vector<std::string> table;  // records in loading order
  std::string name;
  std::string result;
};

// Setting the count is needed because lookups search only counted entries, from the last one down
// to entry 1.
void fill(SynonymTable& table, const std::vector<std::string>& records) {
  table.clear();
  for (const std::string& r : records) table.append(testing_util::parse(r));
  table.setCount(table.records().size());
}

TEST_F(SynonymsTest, CanonicalNameReplacesThePartAfterTheFirstStar) {
  const std::vector<std::string> alpha = {"<SINONIM(A,ALPHA,AL)>"};
  // For example, "X*Q" becomes "X*Y*Z": Q, the part after the first "*", is in the group Y*Z,Q, so
  // the head "X*" is followed by that group's first item.
  const LookupCase cases[] = {
      {alpha, "ALPHA", "A"},
      {alpha, "U*ALPHA", "U*A"},
      {alpha, "ALPHA*X", "ALPHA*X"},  // only X is looked up
      {alpha, "BETA", "BETA"},
      {alpha, "A", "A"},
      {alpha, "alpha", "alpha"},
      {{"<SINONIM(A,X)>", "<SINONIM(B,X)>"}, "X", "B"},      // the entry loaded last wins
      {{"<SINONIM(Y*Z,Q)>"}, "X*Y*Z", "X*Y*Z"},
      {{"<SINONIM(Y*Z,Q)>"}, "X*Q", "X*Y*Z"},
      {{"<SINONIM(A,,B)>"}, "", "A"},                        // an empty item
      {{"<SINONIM(A,,B)>"}, "U*", "U*A"},
      {{"<SINONIM(C,D)>", "<SINONIM()>"}, "", ""},           // an empty list is passed over
      {{"<SINONIM(A,X)>", "<OTHER(B,X)>"}, "X", "A"},        // no SINONIM: passed over
      {{"<NAME(n),u*SINONIM(A,X)>"}, "X", "A"},              // found as the attribute search finds it
      {{"<SINONIM(A,X?)>"}, "XY", "XY"},                     // no wildcards here
      {{"<SINONIM(A,X?)>"}, "X?", "A"},
  };
  for (const LookupCase& c : cases) {
    fill(nameSynonymTable(), c.table);
    EXPECT_EQ(lookUp(PSKSIN, c.name), c.result) << c.name;
  }
}

TEST_F(SynonymsTest, CanonicalNameLeavesTheRestOfTheOutputAlone) {
  fill(nameSynonymTable(), {"<SINONIM(A,ALPHA)>"});
  Field out("ALPHAxyz");
  // The canonical "A" is written over the first character, which already is "A", so the first
  // eight characters read the same and only lout drops from 5 to 1.
  int32_t lout = 5;
  PSKSIN("ALPHA", 5, out, lout);
  EXPECT_EQ(lout, 1);
  EXPECT_EQ(out.view().substr(0, 8), "ALPHAxyz");
  Field other("unchanged");
  int32_t lother = 9;
  PSKSIN("BETA", 4, other, lother);
  EXPECT_EQ(other, "unchanged");
  EXPECT_EQ(lother, 9);
}

TEST_F(SynonymsDeathTest, CanonicalNameOver480IsTheCapacityFailure) {
  fill(nameSynonymTable(), {"<SINONIM(" + std::string(300, 'L') + ",X)>"});
  // 179 h's, the star and 300 L's make exactly 480 characters, which passes; one more h makes 481
  // and fails.
  EXPECT_EQ(lookUp(PSKSIN, std::string(179, 'h') + "*X"), std::string(179, 'h') + "*" + std::string(300, 'L'));
  EXPECT_EXIT(lookUp(PSKSIN, std::string(180, 'h') + "*X"), ::testing::ExitedWithCode(161), kCapacity);
  Field out;
  int32_t lout = 481;
  // A name length of 481 fails on its own, whatever the table holds.
  EXPECT_EXIT(PSKSIN(out, 481, out, lout), ::testing::ExitedWithCode(161), kCapacity);
}

TEST_F(SynonymsTest, ValueSynonymTakesTheWholeName) {
  const std::vector<std::string> zeta = {"<SINONIM(Z,Zeta,a*b)>"};
  const LookupCase cases[] = {
      {zeta, "Zeta", "Z"},
      {zeta, "a*b", "Z"},        // "*" is an ordinary character
      {zeta, "U*Zeta", "U*Zeta"},
      {zeta, "zeta", "zeta"},
      {{"<SINONIM(A,X)>", "<SINONIM(B,X)>"}, "X", "B"},
  };
  for (const LookupCase& c : cases) {
    fill(valueSynonymTable(), c.table);
    EXPECT_EQ(lookUp(NAMSIN, c.name), c.result) << c.name;
  }
  // The name table plays no part.
  fill(valueSynonymTable(), {});
  fill(nameSynonymTable(), zeta);
  EXPECT_EQ(lookUp(NAMSIN, "Zeta"), "Zeta");
}

// The value table is matched case by case, so "zeta" stays as it is while "Zeta" becomes Z.
TEST_F(SynonymsTest, ValuesTakeCanonicalItems) {
  fill(valueSynonymTable(), {"<SINONIM(Z,Zeta)>", "<SINONIM(A,a)>", "<SINONIM(B,b)>"});
  auto list = unpack("<N(zeta,Zeta,,q),X$(Zeta),E(),M(a,,b),T(a,)>");
  auto out = std::make_unique<Fields>();
  (*out)[2] = "untouched";
  Lengths lengths;
  // The -1 preset shows which slots get written: slot 5, past the list's five attributes, stays
  // -1.
  lengths.fill(-1);
  ZAMSIN(*list, *out, lengths);
  std::vector<std::string> got;
  for (int32_t i = 0; i < list->count; ++i) got.push_back(std::string((*out)[i].view().substr(0, lengths[i])));
  EXPECT_EQ(got, (std::vector<std::string>{"zeta,Z,,q", "Zeta", "", "A,,B", "A,"}));
  // Slot 2's length is set to 0, which is why its expected text is "", but its characters are left
  // alone.
  EXPECT_EQ((*out)[2], "untouched");  // an empty value is not written
  EXPECT_EQ(lengths[5], -1);
}

TEST_F(SynonymsDeathTest, RewrittenValueOver480IsTheCapacityFailure) {
  // Each "x" grows to 300 L's, so "x,x" would need 300 + 1 + 300 = 601 characters.
  fill(valueSynonymTable(), {"<SINONIM(" + std::string(300, 'L') + ",x)>"});
  auto list = unpack("<N(x,x)>");
  auto out = std::make_unique<Fields>();
  Lengths lengths;
  EXPECT_EXIT(ZAMSIN(*list, *out, lengths), ::testing::ExitedWithCode(161), kCapacity);
}

// A group lookup as the callers make it: the output preset to the one-attribute list whose
// value is the name. Returns the list found and checks the lengths that go with it.
using GroupLookup = void (*)(std::string_view, int32_t, Field&, int32_t&, int32_t&, int32_t&, int32_t&);
std::string groupOf(GroupLookup lookup, const std::string& name) {
  Field s(name);
  int32_t na = 1;
  int32_t lfull = static_cast<int32_t>(name.size());
  int32_t lname = 0;
  int32_t ls = lfull;
  // A found group replaces the preset list, leaving na at 1, setting lfull to ls and lname to 0;
  // the expectations below check this.
  lookup(Field(name), static_cast<int32_t>(name.size()), s, na, lfull, lname, ls);
  EXPECT_EQ(na, 1);
  EXPECT_EQ(lfull, ls);
  EXPECT_EQ(lname, 0);
  return std::string(s.view().substr(0, static_cast<size_t>(ls)));
}

// "R?" and "*" match items of both groups, and the group loaded last wins. "A*C" fails against
// "ABBC" because the inner star stands for exactly one character.
TEST_F(SynonymsTest, GroupsAreFoundWithWildcardsInBothTables) {
  const LookupCase cases[] = {
      {{"<SINONIM(A,AB*)>"}, "ABC", "A,AB*"},  // the item's trailing star
      {{"<SINONIM(A,AB*)>"}, "AX", "AX"},
      {{"<SINONIM(A,AB*)>", "<SINONIM(Q,R)>"}, "*", "Q,R"},  // a lone star matches any item
      {{"<SINONIM(RED,R)>", "<SINONIM(ROSE,RS)>"}, "R*", "ROSE,RS"},
      {{"<SINONIM(RED,R)>", "<SINONIM(ROSE,RS)>"}, "R", "RED,R"},
      {{"<SINONIM(RED,R)>", "<SINONIM(ROSE,RS)>"}, "R?", "ROSE,RS"},
      {{"<SINONIM(RED,R)>", "<SINONIM(ROSE,RS)>"}, "?", "RED,R"},
      {{"<SINONIM(A?C,X)>"}, "ABC", "A?C,X"},
      {{"<SINONIM(A*C,X)>"}, "ABBC", "ABBC"},  // an inner star is one character
      {{"<SINONIM()>"}, "", ""},               // an empty list is one empty item
      {{"<SINONIM()>", "<SINONIM(A,B)>"}, "", ""},
      {{"<SINONIM(A,B)>", "<OTHER(Z)>"}, "Z", "Z"},
      {{"<SINONIM(A,,B)>"}, "", "A,,B"},
  };
  const GroupLookup byValue = PSKSID;
  const GroupLookup byName = PSKSIA;
  for (bool values : {true, false}) {
    SynonymTable& table = values ? valueSynonymTable() : nameSynonymTable();
    SynonymTable& other = values ? nameSynonymTable() : valueSynonymTable();
    for (const LookupCase& c : cases) {
      fill(table, c.table);
      // The other table holds a group whose item is the name itself, so a lookup that read it
      // would return "WRONG,...".
      fill(other, {"<SINONIM(WRONG," + c.name + ")>"});  // the other table plays no part
      EXPECT_EQ(groupOf(values ? byValue : byName, c.name), c.result)
          << c.name << (values ? " value" : " name");
    }
  }
}

// Items i0 through i100 make 101 items, one more than the limit.
std::string hundredAndOneItems() {
  std::string list = "<SINONIM(i0";
  for (int i = 1; i <= 100; ++i) list += ",i" + std::to_string(i);
  return list + ")>";
}

// "X" is found in the last entry before the scan reaches the overlong first entry, so it succeeds.
// "i1" and "Y" miss the last entry, and the scan goes on down to the overlong one.
TEST_F(SynonymsDeathTest, ListOfMoreThanHundredItemsFailsWhenTheScanReachesIt) {
  fill(nameSynonymTable(), {hundredAndOneItems(), "<SINONIM(A,X)>"});
  EXPECT_EQ(lookUp(PSKSIN, "X"), "A");
  const GroupLookup byName = PSKSIA;
  EXPECT_EQ(groupOf(byName, "X"), "A,X");
  EXPECT_EXIT(lookUp(PSKSIN, "i1"), ::testing::ExitedWithCode(161), kCapacity);
  EXPECT_EXIT(groupOf(byName, "Y"), ::testing::ExitedWithCode(161), kCapacity);
}

}  // namespace
}  // namespace attrlist
