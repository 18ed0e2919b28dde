// The index answers every lookup as a scan of the entries would: checked against plain scans
// over many small tables of names made of few letters and the wildcards.
#include "synonym_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "attr_test_util.h"

namespace attrlist {
namespace {

using testing_util::AttrTest;

using SynonymIndexTest = AttrTest;

std::string randomName(std::mt19937& rng, int maxLength) {
  // Two letters and the two wildcards, so short random names often equal or match table items.
  static const char kLetters[] = {'A', 'B', '*', '?'};
  std::string name;
  // Lengths run from 0 to maxLength, so the empty name is probed too.
  const int length = static_cast<int>(rng() % static_cast<unsigned>(maxLength + 1));
  for (int i = 0; i < length; ++i) name += kLetters[rng() % 4];
  return name;
}

// A record of the table: mostly a SINONIM list, sometimes led by another attribute, sometimes
// without SINONIM, sometimes with an empty list.
std::string randomRecord(std::mt19937& rng) {
  std::string list;
  // One to three items of up to three characters; zero-length names make empty items.
  const int items = 1 + static_cast<int>(rng() % 3);
  for (int i = 0; i < items; ++i) list += (i > 0 ? "," : "") + randomName(rng, 3);
  // Of six cases: one without SINONIM, one with another attribute first, one empty list, three
  // plain lists.
  switch (rng() % 6) {
    case 0:
      return "<OTHER(" + list + ")>";
    case 1:
      return "<LEAD(" + randomName(rng, 2) + "),SINONIM(" + list + ")>";
    case 2:
      return "<SINONIM()>";
    default:
      return "<SINONIM(" + list + ")>";
  }
}

// The SINONIM list of entry e, scanning its attributes in order; false when it has none.
bool listOf(const SynonymTable& table, int32_t e, std::string& list) {
  PackedList record;
  // Finds the first attribute whose cleaned name is SINONIM, as build does.
  table.records().fetch(e, record);
  for (int32_t a = 0; a < record.na; ++a) {
    if (cleanedNameEquals(record.name(a), "SINONIM")) {
      list = std::string(record.value(a));
      return true;
    }
  }
  return false;
}

std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    // N commas give N+1 items, empty ones included.
    items.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

// Reference for PSKSIA: the whole list of the last counted entry with an item the name matches, or
// the name itself on a miss.
std::string scanGroup(const SynonymTable& table, const std::string& name) {
  for (int32_t e = table.count(); e >= 1; --e) {
    std::string list;
    if (!listOf(table, e, list)) continue;
    for (const std::string& item : split(list)) {
      if (wildcardMatch(name, item)) return list;
    }
  }
  return name;
}

std::string scanCanonical(const SynonymTable& table, const std::string& name) {
  // Reference for PSKSIN: the part through the first "*" is kept and the rest must equal an item
  // of a non-empty list, so "A*B" against list "X,B" gives "A*X".
  const size_t star = name.find('*');
  const size_t head = star == std::string::npos ? 0 : star + 1;
  for (int32_t e = table.count(); e >= 1; --e) {
    std::string list;
    if (!listOf(table, e, list) || list.empty()) continue;
    const std::vector<std::string> items = split(list);
    for (const std::string& item : items) {
      if (item == name.substr(head)) return name.substr(0, head) + items[0];
    }
  }
  return name;
}

// Reference for orderOf: scans from entry 1 up over first values, and a malformed entry met first
// ends the scan with no answer.
int32_t scanOrder(const SynonymTable& table, const std::string& name, bool& malformed) {
  malformed = false;
  for (int32_t e = 1; e <= table.count(); ++e) {
    PackedList record;
    table.records().fetch(e, record);
    const std::string value = record.na > 0 ? std::string(record.value(0)) : "";
    const size_t separators = static_cast<size_t>(std::count(value.begin(), value.end(), ','));
    const std::string first = value.substr(0, value.find(','));
    if (first.empty() && value.size() > separators) {
      malformed = true;
      return 0;
    }
    // An empty name matches a value of commas only; any other name must equal the first item of a
    // value that is not all commas.
    if (name.empty() ? value.size() == separators : (value.size() != separators && name == first)) return e;
  }
  return 0;
}

TEST_F(SynonymIndexTest, AnswersAsAScanOfTheEntries) {
  std::mt19937 rng(12345);
  int groupsFound = 0;
  for (int round = 0; round < 300; ++round) {
    // Zero to seven entries, so the empty table is covered.
    const int entries = static_cast<int>(rng() % 8);
    SynonymTable& table = nameSynonymTable();
    table.clear();
    for (int e = 0; e < entries; ++e) table.append(testing_util::parse(randomRecord(rng)));
    // Set after all appends, because setCount is bounded by the stored records.
    table.setCount(entries);
    for (int probe = 0; probe < 20; ++probe) {
      const std::string name = randomName(rng, 4);
      PackedList group;
      // The group is preset to the name as one attribute of full length, so a miss, which leaves
      // it untouched, reads back as the name.
      group.s = name;
      group.na = 1;
      group.lfull[0] = group.ls = static_cast<int32_t>(name.size());
      PSKSIA(name, static_cast<int32_t>(name.size()), group);
      const std::string expectedGroup = scanGroup(table, name);
      EXPECT_EQ(group.text(), expectedGroup) << name;
      groupsFound += expectedGroup != name;

      Field out(name);
      int32_t lout = static_cast<int32_t>(name.size());
      // lout is both the name's length and the result length; a miss leaves it unchanged.
      PSKSIN(name, lout, out, lout);
      EXPECT_EQ(out.view().substr(0, static_cast<size_t>(lout)), scanCanonical(table, name)) << name;

      if (entries > 0) {
        bool malformed = false;
        bool expectedMalformed = false;
        const int32_t order = table.index().orderOf(name, malformed);
        const int32_t expectedOrder = scanOrder(table, name, expectedMalformed);
        EXPECT_EQ(malformed, expectedMalformed) << name;
        // The order is compared only when no malformed entry came first, since the answer is then
        // not to be used.
        if (!expectedMalformed) {
          EXPECT_EQ(order, expectedOrder) << name;
        }
      }
    }
  }
  EXPECT_GT(groupsFound, 1000);  // the probes do find groups, not only misses
}

}  // namespace
}  // namespace attrlist
