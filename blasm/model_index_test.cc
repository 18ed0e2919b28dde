// The indexes of the model tables against the plain scans they replace: over random blocks
// entered one after another, the model product found for every product and the duplicate
// filter's answer for every block are the ones that trying every model product and every
// counted block in order gives.
#include <gtest/gtest.h>

#include "model_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "attribute_views.h"
#include "duplicate_filter.h"
#include "list_forms.h"
#include "match_key.h"
#include "parser.h"
#include "record_ops.h"
#include "run_tables.h"
#include "structure_entries.h"

namespace blasm {
namespace {

using blasm_testing::parsedRecord;

// Records over a small alphabet, so that equal and matching records are frequent; now and then a
// free attribute or a wildcard value, which the index cannot key. With `rare`, seldom a name
// ("U*V*W") or a value ("z") that the synonym tables of the long-list tests do not hold.
std::string randomRecord(std::mt19937& rng, bool rare = false) {
  static const char* const kItems[] = {"a", "b", "act", "activator", "c", "d*", "e?"};
  std::uniform_int_distribution<int> attrs(1, 2), item(0, 4), odd(0, 19), wild(5, 6), seldom(0, 199);
  std::string record = "<";
  const int n = attrs(rng);
  for (int i = 0; i < n; ++i) {
    if (i > 0) record += ",";
    record += i == 0 ? "P" : (odd(rng) == 0 ? "Q@" : "Q");
    if (rare && seldom(rng) == 0) record += "*U*V*W";
    record += "(";
    record += rare && seldom(rng) == 0 ? "z" : kItems[odd(rng) == 0 ? wild(rng) : item(rng)];
    record += ")";
  }
  return record + ">";
}

// A random block with its records' match keys; with `keyed` false no key is computed and every
// record is left unkeyed, so each search tries every counted block and model product in order.
void randomBlock(std::mt19937& rng, AssembledBlock& b, bool rare = false, bool keyed = true) {
  std::uniform_int_distribution<int> count(0, 3);
  b.products.clear();
  b.constants.clear();
  const int n = count(rng), m = count(rng) % 2;
  for (int p = 0; p < n; ++p) b.products.append(parsedRecord(randomRecord(rng, rare)));
  for (int c = 0; c < m; ++c) b.constants.append(parsedRecord(randomRecord(rng, rare)));
  if (keyed) {
    noteMatchKeys(b);
  } else {
    b.productKeys.assign(static_cast<size_t>(n), attrlist::MatchKey());
    b.constantKeys.assign(static_cast<size_t>(m), attrlist::MatchKey());
  }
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

// The synonym tables of a long-list run: one table's first entry lists 101 items that no record
// uses; every name and value of the random records has an entry after it, except the rare
// ones, so a lookup of those ends the run with the capacity failure.
struct LongListTables {
  const char* name;
  bool inNameTable;
};

std::string itemsList(const char* prefix, int count) {
  std::string list;
  for (int i = 1; i <= count; ++i) list += (i > 1 ? "," : "") + std::string(prefix) + std::to_string(i);
  return list;
}

void fillLongListTables(bool inNameTable) {
  attrlist::resetRunTables();
  const std::string longList = "<SINONIM(" + itemsList("n", 101) + ")>";
  if (inNameTable) {
    // Value synonyms first, as dictionary loading reads them: their records' names are parsed
    // before the name table exists.
    attrlist::fillSynonymTable(attrlist::valueSynonymTable(), {"<SINONIM(activator,act)>", "<SINONIM(c,cc)>"});
    attrlist::fillSynonymTable(attrlist::nameSynonymTable(),
                               std::vector<std::string>{longList, "<SINONIM(P)>", "<SINONIM(Q)>", "<SINONIM(Q@)>",
                                                        "<SINONIM(U*V*W)>", "<SINONIM(B)>", "<SINONIM(VMODEL)>"});
  } else {
    attrlist::fillSynonymTable(
        attrlist::valueSynonymTable(),
        std::vector<std::string>{longList, "<SINONIM(activator,act)>", "<SINONIM(c,cc)>", "<SINONIM(a)>",
                                 "<SINONIM(b)>", "<SINONIM(d*)>", "<SINONIM(e?)>"});
  }
}

// What a sequence of random blocks did: one line per answer, and how the process ended.
struct Course {
  std::string answers;
  int status = -1;
};

void put(int fd, const std::string& line) {
  for (size_t at = 0; at < line.size();) {
    const ssize_t n = ::write(fd, line.data() + at, line.size() - at);
    if (n <= 0) _exit(2);
    at += static_cast<size_t>(n);
  }
}

// Runs 400 random blocks through the duplicate filter and the model product search in a child
// process (the capacity failure ends a process) and returns what it answered before it ended.
// `indexed`: the searches as the program makes them, keys included; otherwise no key is computed
// (computing one makes lookups too), so each search tries every counted block and model product
// in order.
Course runCourse(bool inNameTable, bool indexed) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    fillLongListTables(inNameTable);
    std::mt19937 rng(35);
    ModelTables t;
    AssembledBlock b;
    const attrlist::PackedList headers[] = {parsedRecord("<B(ode1)>"), parsedRecord("<B(<=>)>")};
    for (int block = 0; block < 400; ++block) {
      randomBlock(rng, b, true, indexed);
      const int h = block % 2;
      const FilterQuery q{h + 1, 0, &headers[h], &b};
      const bool drop = isDuplicateBlock(q, t);
      std::string line = std::to_string(block) + (drop ? " drop" : " keep");
      attrlist::AttributeViews v;
      for (int32_t p = 1; p <= b.products.size(); ++p) {
        attrlist::viewAttributes(b.products, p, v);
        line += " " + std::to_string(findModelProduct(t, v, b.productKeys[static_cast<size_t>(p - 1)]));
      }
      put(pipeEnds[1], line + "\n");
      if (drop) continue;
      ++t.idr;
      enterCountedBlock(t, q.typeIndex, q.headerKey, b, {});
    }
    _exit(0);
  }
  ::close(pipeEnds[1]);
  Course c;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) c.answers.append(buffer, static_cast<size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) c.status = WEXITSTATUS(status);
  return c;
}

size_t lineCount(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

class LongListIndex : public ::testing::TestWithParam<LongListTables> {};

// A synonym list of more than 100 items ends a run at the first template match whose lookup
// reaches it: the indexed searches must end the same sequence at the same block, having
// answered the same before.
TEST_P(LongListIndex, EndsWhereThePlainScansEnd) {
  const Course scan = runCourse(GetParam().inNameTable, false);
  const Course indexed = runCourse(GetParam().inNameTable, true);
  EXPECT_EQ(scan.status, 161);
  // The scans must have answered for a good part of the sequence before the capacity failure.
  EXPECT_GT(lineCount(scan.answers), 10u);
  EXPECT_LT(lineCount(scan.answers), 400u);
  EXPECT_EQ(indexed.status, scan.status);
  EXPECT_EQ(indexed.answers, scan.answers);
}

INSTANTIATE_TEST_SUITE_P(Tables, LongListIndex,
                         ::testing::Values(LongListTables{"NameSynonyms", true}, LongListTables{"ValueSynonyms", false}),
                         [](const ::testing::TestParamInfo<LongListTables>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace blasm
