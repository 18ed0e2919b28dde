/*
 * Checks wildcardMatch directly and through SRVDOL, and SZNATR's set matching under value-synonym
 * tables, including its greedy pairing and that the name-synonym table plays no part. Answers
 * start as "xx" or as the opposite result, so each test sees the answer being written.
 */
#include "matching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attr_test_util.h"

namespace attrlist {
namespace {

using testing_util::AttrTest;
using testing_util::names;

using MatchingTest = AttrTest;

// Replaces the table's records with the parsed ones and sets its count to their number.
void fill(SynonymTable& table, const std::vector<std::string>& records) {
  table.clear();
  for (const std::string& r : records) table.append(testing_util::parse(r));
  table.setCount(table.records().size());
}

TEST_F(MatchingTest, NameMatchesItemWithWildcards) {
  struct Case {
    std::string name;
    std::string item;
    bool match;
  };
  // Stars and question marks work on either side; "?" needs exactly one character, case counts,
  // and a trailing space is a character.
  const Case cases[] = {
      {"AB*", "AB", true},     {"AB*", "ABXYZ", true}, {"AB*", "A*", true},   {"AB*", "A", false},
      {"A?C", "ABC", true},    {"A?C", "AC", false},   {"A*C", "ABC", true},  {"A*C", "ABBC", false},
      {"ABC*", "A*", true},    // the item's trailing star: A* is shorter than 3 characters
      {"AB*", "AC*", false},   // the name's star is tried first
      {"*", "", true},         {"", "", true},         {"", "*", true},       {"", "A", false},
      {"ABC", "A?C", true},    {"ABC", "AB*", true},   {"ABC", "ABC*", true},  {"ABC", "ABCD*", false},
      {"abc", "ABC", false},   {"A", "*", true},       {"AB", "?", false},    {"A ", "A", false},
      {"X*", "X", true},       {"X*", "", false},      {"X*", "Y", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wildcardMatch(c.name, c.item), c.match) << "'" << c.name << "' vs '" << c.item << "'";
    // The item sits second, after "nothing", so SRVDOL must search past a first name that does not
    // match.
    auto list = names({"nothing", c.item});
    Answer ans("xx");
    SRVDOL(Field(c.name), static_cast<int32_t>(c.name.size()), list->names, list->lengths, 2, ans);
    EXPECT_EQ(ans, c.match ? "da" : "no") << c.name << " in list with " << c.item;
  }
}

TEST_F(MatchingTest, EmptyListMatchesNothing) {
  auto list = names({"*"});
  Answer ans("da");
  // n = 0 ignores the "*" in slot 0 and overwrites the preset "da".
  SRVDOL("*", 1, list->names, list->lengths, 0, ans);
  EXPECT_EQ(ans, "no");
}

struct SetCase {
  std::vector<std::string> table;  // value-synonym records
  std::vector<std::string_view> a;
  std::vector<std::string_view> b;
  bool match;
};

std::unique_ptr<testing_util::NameList> namesOf(const std::vector<std::string_view>& items) {
  auto out = std::make_unique<testing_util::NameList>();
  for (std::string_view item : items) {
    out->names[static_cast<size_t>(out->count)] = item;
    out->lengths[static_cast<size_t>(out->count)] = static_cast<int32_t>(item.size());
    ++out->count;
  }
  return out;
}

TEST_F(MatchingTest, ListsMatchAsSetsWithGreedyPairing) {
  const std::vector<std::string> red = {"<SINONIM(RED,R)>"};
  const std::vector<std::string> redRose = {"<SINONIM(RED,R)>", "<SINONIM(ROSE,RS)>"};
  // With an empty table, names stand only for their own items; with RED,R and ROSE,RS, "R*" stands
  // for ROSE,RS, so RED fails against it and RS passes.
  const SetCase cases[] = {
      {{}, {}, {}, true},
      {{}, {"X"}, {"X", "Y"}, false},
      {{}, {"X*", "XY"}, {"XY", "XZ"}, false},  // X* takes XY first
      {{}, {"XY", "X*"}, {"XY", "XZ"}, true},
      {red, {"R"}, {"RED"}, true},
      {red, {"RED"}, {"R"}, true},              // R stands for RED,R
      {red, {"RED"}, {"ROT"}, false},
      {redRose, {"RED"}, {"R*"}, false},        // R* stands for the last group: ROSE,RS
      {redRose, {"RS"}, {"R*"}, true},
      {{}, {"X", "X"}, {"X", "Y"}, false},
      {{}, {"X", "X"}, {"X", "X"}, true},
      {{}, {"y", "x"}, {"x", "y"}, true},
      {{}, {""}, {""}, true},
      {{}, {""}, {"A"}, false},
      {{}, {"A"}, {"*"}, true},
      {{}, {"A", "B"}, {"B", "A"}, true},
  };
  for (const SetCase& c : cases) {
    // The table is refilled for each case, so no case sees an earlier case's groups.
    fill(valueSynonymTable(), c.table);
    auto a = namesOf(c.a);
    auto b = namesOf(c.b);
    Answer ans("xx");
    SZNATR(a->names, a->lengths, a->count, b->names, b->lengths, b->count, ans);
    EXPECT_EQ(ans, c.match ? "da" : "no") << ::testing::PrintToString(c.a) << " / " << ::testing::PrintToString(c.b);
  }
}

// A RED,R group in the name-synonym table does not let RED match R, since SZNATR looks only at the
// value-synonym table.
TEST_F(MatchingTest, OnlyTheValueTableExpandsNames) {
  fill(nameSynonymTable(), {"<SINONIM(RED,R)>"});
  auto a = namesOf({"RED"});
  auto b = namesOf({"R"});
  Answer ans;
  SZNATR(a->names, a->lengths, 1, b->names, b->lengths, 1, ans);
  EXPECT_EQ(ans, "no");
}

}  // namespace
}  // namespace attrlist
