// The merge of override records: which constants take which value, and that the index never
// changes an answer of matching every constant.
#include "override_merge.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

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
    "<NAME(rliibcnw),B(12)>",     // 13 and 14: two items of one 32-bit hash
    "<NAME(nzseahli),B(12)>",     // 14
};

TEST_F(OverrideMergeTest, ConstantsTakeTheValuesOfTheRecordsThatMatchThem) {
  addConstants(kConstants);
  struct Case {
    const char* override;
    std::vector<int32_t> matched;
  };
  const std::vector<int32_t> kAllButTilde = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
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
      {"<NAME(rliibcnw)>", {13}},
      {"<NAME(nzseahli)>", {14}},
      {"<NAME(nzse*)>", {14}},
      {"<NAME(rlii?cnw),B(12)>", {13}},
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
  EXPECT_EQ(values, (std::vector<double>{5.0, 5.0, 5.0, 0.0, 5.0, 4.0, 5.0, 5.0, 5.0, 4.0, 0.0, 0.0, 0.0, 0.0}));
}

TEST_F(OverrideMergeTest, TheFirstAndLastConstantsAreReachedWhateverTheirCount) {
  // The index packs a constant's number into as few bits as the count needs, so counts at and
  // around the powers of two decide whether the last constant is still found. Each count runs
  // the same three overrides: every constant through a wildcard with a four-character prefix,
  // then the last and the first constant by name.
  for (int32_t count : {1, 2, 3, 4, 5, 7, 8, 15, 16, 17, 31, 32, 63, 64, 127, 128, 255, 256, 511, 512, 999}) {
    SCOPED_TRACE("count " + std::to_string(count));
    store.clear();
    for (int32_t j = 1; j <= count; ++j) store.append(parse("<NAME(cnst" + std::to_string(j) + "),B(7)>"));
    std::vector<double> indexed(store.size(), 0.0), everyOne(store.size(), 0.0);
    OverrideMerge a(store, count, indexed);
    OverrideMerge b(store, count, everyOne);
    const std::string overrides[] = {"<NAME(cnst*)>", "<NAME(cnst" + std::to_string(count) + ")>", "<NAME(cnst1)>"};
    for (size_t k = 0; k < 3; ++k) {
      a.apply(parse(overrides[k]), static_cast<double>(k + 1));
      b.applyToEveryConstant(parse(overrides[k]), static_cast<double>(k + 1));
    }
    std::vector<double> expected(static_cast<size_t>(count), 1.0);
    expected.back() = 2.0;
    expected.front() = 3.0;
    EXPECT_EQ(indexed, expected);
    EXPECT_EQ(everyOne, expected);
  }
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

// How applying override records first, first + 1, ... last in turn ends: the values after
// each record applied, and the exit status (0 when every record was applied; otherwise the
// record after the last one applied ended the run). Run in a child process, since a lookup that
// reaches a synonym list of more than 100 items ends the process with the capacity failure.
struct Course {
  int status = -1;
  std::vector<std::vector<double>> after;
};

template <typename Apply>
Course courseOf(const std::vector<double>& values, int first, int last, Apply&& apply) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The capacity failure ends the child by exit(161): leave then at once with that status,
    // without the test program's static destructors and the sanitizers' checks at exit, which
    // take most of a short course's time.
    on_exit([](int status, void*) { _exit(status); }, nullptr);
    close(fds[0]);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 2);  // the capacity failure's line
    for (int k = first; k <= last; ++k) {
      apply(k);
      const char* bytes = reinterpret_cast<const char*>(values.data());
      for (size_t left = values.size() * sizeof(double); left > 0;) {
        const ssize_t n = write(fds[1], bytes, left);
        if (n <= 0) _exit(100);
        bytes += n;
        left -= static_cast<size_t>(n);
      }
    }
    _exit(0);
  }
  close(fds[1]);
  Course out;
  std::string bytes;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  const size_t size = values.size() * sizeof(double);
  for (size_t at = 0; size > 0 && at + size <= bytes.size(); at += size) {
    out.after.emplace_back(values.size());
    std::memcpy(out.after.back().data(), bytes.data() + at, size);
  }
  return out;
}

TEST_F(OverrideMergeTest, IndexAgreesWithMatchingEveryConstantOnGeneratedRecords) {
  // Records built from small alphabets of names and values, so that synonyms, wildcards, marks
  // and empty values meet in many combinations. Each value-synonym table takes the index down
  // another road: a wildcard item sends every value item to the synonym lookup, a table of plain
  // items lets the index tell most items from their hashes alone, and without a table every
  // item stands for itself.
  // The other tables begin with a list of more than 100 items. In the value-synonym table every
  // lookup of a value item that finds no later group reaches it (of "k2" here); in the
  // name-synonym table the lookup of a candidate's name by its part after the last "*" (of "W"
  // in "U*V*W": reading the name looks up "V*W", which has its entry). There the index must end
  // the run exactly when matching every constant does, and otherwise give the same values.
  std::string longList = "<SINONIM(";
  for (int i = 0; i < 101; ++i) longList += i ? ",w" + std::to_string(i) : "w0";
  longList += ")>";
  const std::vector<std::string> names = {"<SINONIM(NAME,N)>", "<SINONIM(B,BLOCK)>"};
  const std::vector<std::string> namesAfterALongList = {longList,           "<SINONIM(NAME,N)>", "<SINONIM(B,BLOCK)>",
                                                        "<SINONIM(C)>",     "<SINONIM(@B)>",     "<SINONIM(~T)>",
                                                        "<SINONIM(V*W)>"};
  const std::vector<std::string> wildcardValues = {"<SINONIM(k1,kone)>", "<SINONIM(deg*,degr)>"};
  const std::vector<std::string> plainValues = {"<SINONIM(k1,kone)>", "<SINONIM(degr,deg5,x)>", "<SINONIM(7,seven)>"};
  struct Tables {
    std::vector<std::string> values;
    std::vector<std::string> names;
    bool overlong;  // a lookup may end the run
  };
  const Tables tables[] = {
      {wildcardValues, names, false},
      {plainValues, names, false},
      {{}, names, false},
      {{longList, "<SINONIM(k1,kone)>", "<SINONIM(degr,deg5,x)>", "<SINONIM(7,seven)>"}, names, true},
      {{longList, "<SINONIM(k1,kone)>", "<SINONIM(deg*,degr)>", "<SINONIM(7,seven,x)>"}, names, true},
      {wildcardValues, namesAfterALongList, true},
      {plainValues, namesAfterALongList, true},
      {{}, namesAfterALongList, true},
  };
  const char* attributeNames[] = {"NAME", "N", "B", "BLOCK", "|*B", "@B", "%NAME", "C", "U*V*W", "~T"};
  const uint32_t nameCount = sizeof(attributeNames) / sizeof(attributeNames[0]);
  const char* values[] = {"k1",  "kone", "k2", "k*", "k?", "degr", "deg5", "", "z*",
                          "k1,k2", "*", "7", "x", "seven", "deg*", "?1", "kon*"};
  const uint32_t valueCount = sizeof(values) / sizeof(values[0]);
  for (size_t table = 0; table < std::size(tables); ++table) {
    const bool overlong = tables[table].overlong;
    // In the order of loading: reading a value-synonym record looks its name up in the
    // name-synonym table, which may not yet hold a long list.
    attrlist::nameSynonymTable().clear();
    attrlist::fillSynonymTable(attrlist::valueSynonymTable(), tables[table].values);
    attrlist::fillSynonymTable(attrlist::nameSynonymTable(), tables[table].names);
    // Small counts meet the index's bounds; the large one fills its lists. With an over-long
    // list the index holds nothing and every constant is a candidate, so there the counts only
    // vary the constants: a run that may end is tried in child processes, two from each end on
    // (the forks are what such a table costs), so it keeps to a few counts and ten overrides,
    // which end the run more than ten times in each such table.
    const std::vector<int> counts = overlong ? std::vector<int>{1, 4, 7, 40} : std::vector<int>{1, 2, 3, 4, 7, 8, 400};
    int changed = 0;
    int ended = 0;
    for (int count : counts) {
      SCOPED_TRACE("tables " + std::to_string(table) + ", " + std::to_string(count) + " constants");
      store.clear();
      uint32_t seed = 12345u + static_cast<uint32_t>(count);
      auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
      };
      auto record = [&](bool allowTilde) {
        std::string r = "<";
        const uint32_t n = 1 + next(3);
        for (uint32_t a = 0; a < n; ++a) {
          // "~T", the last name, only in constants.
          std::string name = attributeNames[next(allowTilde ? nameCount : nameCount - 1)];
          r += (a ? "," : "") + name + "(" + values[next(valueCount)] + ")";
        }
        return r + ">";
      };
      for (int k = 0; k < count; ++k) store.append(parse(record(true)));
      std::vector<double> indexed(store.size(), 0.0), everyOne(store.size(), 0.0);
      OverrideMerge a(store, store.size(), indexed);
      OverrideMerge b(store, store.size(), everyOne);
      const int overrides = overlong ? 10 : 300;
      std::vector<PackedList> patterns;  // override k is patterns[k - 1]
      for (int k = 1; k <= overrides; ++k) patterns.push_back(parse(record(false)));
      const auto viaIndex = [&](int k) { a.apply(patterns[static_cast<size_t>(k) - 1], k); };
      const auto viaEvery = [&](int k) { b.applyToEveryConstant(patterns[static_cast<size_t>(k) - 1], k); };
      if (!overlong) {
        for (int k = 1; k <= overrides; ++k) {
          viaIndex(k);
          viaEvery(k);
          ASSERT_EQ(indexed, everyOne) << "after override " << k;
        }
      }
      // The records from k on, until one ends the run; the next course starts after that one.
      for (int k = 1; overlong && k <= overrides;) {
        const Course index = courseOf(indexed, k, overrides, viaIndex);
        const Course every = courseOf(everyOne, k, overrides, viaEvery);
        ASSERT_EQ(index.status, every.status) << "from override " << k;
        ASSERT_EQ(index.after, every.after) << "from override " << k;
        k += static_cast<int>(every.after.size());
        for (int applied = k - static_cast<int>(every.after.size()); applied < k; ++applied) {
          viaIndex(applied);
          viaEvery(applied);
        }
        ASSERT_EQ(indexed, everyOne) << "before override " << k;
        if (every.status != 0) {
          ASSERT_EQ(every.status, 161) << "override " << k;
          ++ended;
          ++k;
        }
      }
      for (double v : indexed) changed += v != 0.0;
    }
    SCOPED_TRACE("tables " + std::to_string(table));
    EXPECT_GT(changed, overlong ? 5 : 50);  // the generated overrides do reach constants
    if (overlong) {
      EXPECT_GT(ended, 5);  // and some end the run
    }
  }
}

}  // namespace
}  // namespace cofill
