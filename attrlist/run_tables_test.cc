/*
 * Exercises the run tables through their public calls: the special-character list's order,
 * membership and capacity, the synonym table's record-store limits, and that PSKSIN and NAMSIN
 * lookups follow every refill, count change and special-character change.
 */
#include "run_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attr_test_util.h"

namespace attrlist {
namespace {

using testing_util::AttrTest;
using testing_util::exactly;
using testing_util::kCapacityLine;
using testing_util::parse;

using RunTablesTest = AttrTest;
using RunTablesDeathTest = AttrTest;

// The stderr pattern the death tests expect: the capacity line and its newline, built by
// exactly().
const std::string kCapacity = exactly(std::string(kCapacityLine) + "\n");

TEST_F(RunTablesTest, SpecialCharactersAreMembersInOrder) {
  SpecialCharacterList& list = specialCharacters();
  list.assign("%$/");
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(list.at(3), '/');
  EXPECT_TRUE(list.contains('$'));
  EXPECT_FALSE(list.contains('A'));
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_FALSE(list.contains('$'));
}

TEST_F(RunTablesDeathTest, ThousandAndFirstSpecialCharacterFails) {
  SpecialCharacterList& list = specialCharacters();
  // Cycles through 90 characters from '!' to fill the list to kMaxCount; repeats are allowed,
  // since only the count is bounded.
  for (int i = 0; i < SpecialCharacterList::kMaxCount; ++i) list.add(static_cast<char>('!' + i % 90));
  EXPECT_EQ(list.count(), 1000);
  EXPECT_EXIT(list.add('x'), ::testing::ExitedWithCode(161), kCapacity);
}

// A record of `length` packed characters in one attribute.
PackedList recordOfLength(int length) {
  // The 7 subtracted is the length of "SINONIM": the packed record holds name and value, so
  // recordOfLength(96) stores 7 + 89 characters.
  return parse("<SINONIM(" + std::string(static_cast<size_t>(length) - 7, 'a') + ")>");
}

TEST_F(RunTablesDeathTest, SynonymTableHoldsThousandRecordsOf96000Characters) {
  SynonymTable& table = nameSynonymTable();
  const PackedList record = recordOfLength(96);
  for (int i = 0; i < SynonymTable::kMaxEntries; ++i) table.append(record);  // 999 + the end marker
  // 1000 records of 96 characters fill the 96000-character pool exactly, so a 1001st record, even
  // an empty one, passes the entry limit.
  EXPECT_EQ(table.records().textEnd(1000), 96000);
  EXPECT_EXIT(table.append(parse("<>")), ::testing::ExitedWithCode(161), kCapacity);

  table.clear();
  for (int i = 0; i < SynonymTable::kMaxEntries - 1; ++i) table.append(record);
  // 999 records of 96 take 95904 characters, so one of 97 needs 96001, one past the pool.
  EXPECT_EXIT(table.append(recordOfLength(97)), ::testing::ExitedWithCode(161), kCapacity);
}

TEST_F(RunTablesTest, FillingSetsTheCountAndLookupsFollowEveryChange) {
  fillSynonymTable(nameSynonymTable(), {"<SINONIM(A,X)>", "<OTHER(q)>"});
  EXPECT_EQ(nameSynonymTable().count(), 2);
  EXPECT_EQ(nameSynonymTable().records().size(), 2);
  Field out("X");
  int32_t lout = 1;
  // Both records are counted, but the one without SINONIM forms no group; X is renamed to its
  // group's first item, A.
  PSKSIN("X", 1, out, lout);
  EXPECT_EQ(out.view().substr(0, lout), "A");

  fillSynonymTable(nameSynonymTable(), {"<SINONIM(B,X)>"});
  out = "X";
  lout = 1;
  // The refill bumped the change counter, so the index is rebuilt and the lookup sees the new
  // group.
  PSKSIN("X", 1, out, lout);
  EXPECT_EQ(out.view().substr(0, lout), "B");

  // The entry count limits what lookups see: an entry past it is not a group.
  nameSynonymTable().setCount(0);
  out = "X";
  lout = 1;
  PSKSIN("X", 1, out, lout);
  EXPECT_EQ(out.view().substr(0, lout), "X");
}

TEST_F(RunTablesTest, FillingParsesAsLoadingDoes) {
  // Special characters move, but no name synonym applies while the table's count is still 0.
  specialCharacters().assign("%");
  fillSynonymTable(nameSynonymTable(), {"<SINONIM(P,PROD)>", "<%PROD(x)>"});
  PackedList second;
  nameSynonymTable().records().fetch(2, second);
  EXPECT_EQ(testing_util::attributes(second), (std::vector<std::string>{"PROD%=x"}));
  // With the count set, parsing the same line renames PROD to its canonical P.
  EXPECT_EQ(testing_util::attributes(parse("<%PROD(x)>")), (std::vector<std::string>{"P%=x"}));
}

TEST_F(RunTablesTest, SynonymAttributeIsFoundWithTheCurrentSpecialCharacters) {
  specialCharacters().assign("%");
  fillSynonymTable(valueSynonymTable(), {"<SINONIM%(A,X)>"});
  Field out("X");
  int32_t lout = 1;
  NAMSIN("X", 1, out, lout);
  EXPECT_EQ(out.view().substr(0, lout), "A");
  specialCharacters().clear();  // "SINONIM%" is no longer the synonym attribute
  out = "X";
  // lout still holds 1 from the first lookup; a miss leaves out and lout untouched.
  NAMSIN("X", 1, out, lout);
  EXPECT_EQ(out.view().substr(0, lout), "X");
}

}  // namespace
}  // namespace attrlist
