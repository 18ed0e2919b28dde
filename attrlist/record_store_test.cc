/*
 * Checks that a RecordStore returns every appended packed list unchanged, both through fetch and
 * through the per-entry accessors, whose offsets come from running totals of attributes and text.
 * It also checks that truncate and clear free the dropped room for later appends. The three
 * capacities (entries, attributes, pool characters) each end the run with status 161 and the
 * capacity line at the first item past them. Room reserved in advance keeps entry 1's text and
 * lengths at the same addresses while the store fills to capacity.
 */
#include "record_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attr_test_util.h"

namespace attrlist {
namespace {

using testing_util::attributes;
using testing_util::AttrTest;
using testing_util::exactly;
using testing_util::kCapacityLine;
using testing_util::parse;

using RecordStoreTest = AttrTest;
using RecordStoreDeathTest = AttrTest;

// The child's whole standard error must be exactly the capacity line, with nothing before or after
// it.
const std::string kCapacity = exactly(std::string(kCapacityLine) + "\n");

TEST_F(RecordStoreTest, FetchGivesBackWhatWasAppended) {
  RecordStore store(10, 100, 1000);
  // Packed texts are "AxBy,z" (6 characters, since the value keeps its comma), "" and
  // "vLONG123456" (11), so the running totals after entry 3 are 4 attributes and 17 characters.
  const std::vector<std::string> records = {"<A(x),B(y,z)>", "<>", "<(v),LONG(123456)>"};
  for (const std::string& r : records) store.append(parse(r));
  ASSERT_EQ(store.size(), 3);
  EXPECT_EQ(store.attributeEnd(0), 0);
  EXPECT_EQ(store.textEnd(0), 0);
  EXPECT_EQ(store.attributeEnd(3), 4);
  EXPECT_EQ(store.textEnd(3), 6 + 0 + 11);
  for (int32_t k = 1; k <= 3; ++k) {
    PackedList out;
    // s is filled with '#' so the test can show that fetch writes only the first ls characters.
    out.s = std::string(20, '#');
    store.fetch(k, out);
    const PackedList expected = parse(records[static_cast<size_t>(k) - 1]);
    EXPECT_EQ(out.ls, expected.ls);
    EXPECT_EQ(attributes(out), attributes(expected)) << k;
    EXPECT_EQ(out.s.view().substr(out.ls, 20 - out.ls), std::string(20 - out.ls, '#'));  // rest untouched
  }
  EXPECT_EQ(store.text(3), "vLONG123456");
}

TEST_F(RecordStoreTest, EachEntryGivesItsOwnLengths) {
  // The records include an empty value, an empty record, an empty name and a '%' in a name. After
  // truncate(2) and refilling, the name lengths must still line up, because their offset depends
  // on both running totals.
  const std::vector<std::string> records = {"<A(x),BB(yy),CCC()>", "<>", "<(v)>", "<N(c1),BLOCK(1),K(v1),T%(x)>", "<Q(r)>"};
  RecordStore store(10, 100, 1000);
  auto check = [&](int32_t entries) {
    ASSERT_EQ(store.size(), entries);
    for (int32_t k = 1; k <= entries; ++k) {
      const PackedList expected = parse(records[static_cast<size_t>(k) - 1]);
      ASSERT_EQ(store.attributeCount(k), expected.na) << k;
      for (int32_t a = 0; a < expected.na; ++a) {
        EXPECT_EQ(store.fullLengths(k)[a], expected.lfull[a]) << k << " " << a;
        EXPECT_EQ(store.nameLengths(k)[a], expected.lname[a]) << k << " " << a;
      }
    }
  };
  for (const std::string& r : records) store.append(parse(r));
  check(5);
  store.truncate(2);
  check(2);
  for (size_t i = 2; i < records.size(); ++i) store.append(parse(records[i]));
  check(5);
}

TEST_F(RecordStoreTest, RefillStartsAtEntryOne) {
  // The capacities are tight: after truncate(1), "<D(w),E(v)>" brings the totals to 4 attributes
  // and 8 characters, which fits only because the dropped entry's room was freed.
  RecordStore store(2, 4, 10);
  store.append(parse("<A(x),B(y)>"));
  store.append(parse("<C(z)>"));
  store.truncate(1);
  EXPECT_EQ(store.size(), 1);
  store.append(parse("<D(w),E(v)>"));  // the room of the dropped entry is free again
  PackedList out;
  store.fetch(2, out);
  EXPECT_EQ(attributes(out), (std::vector<std::string>{"D=w", "E=v"}));
  store.clear();
  EXPECT_EQ(store.size(), 0);
  store.append(parse("<F(u),G(t),H(s),I(r)>"));
  store.fetch(1, out);
  EXPECT_EQ(out.na, 4);
}

TEST_F(RecordStoreDeathTest, EachCapacityEndsTheRunAtTheFirstItemPastIt) {
  // Entries: 2 fit, the third fails.
  {
    // The third append fails on the entry count, even with an empty record.
    RecordStore store(2, 100, 100);
    store.append(parse("<A(x)>"));
    store.append(parse("<A(x)>"));
    EXPECT_EXIT(store.append(parse("<>")), ::testing::ExitedWithCode(161), kCapacity);
  }
  // Attributes: 3 fit, a fourth fails; a record without attributes still fits.
  {
    RecordStore store(10, 3, 100);
    store.append(parse("<A(x),B(y)>"));
    store.append(parse("<C(z)>"));
    // A record without attributes skips the attribute check, so it fits even when the attribute
    // total is full.
    store.append(parse("<>"));
    EXPECT_EQ(store.attributeEnd(3), 3);
    EXPECT_EXIT(store.append(parse("<D(w)>")), ::testing::ExitedWithCode(161), kCapacity);
  }
  // Characters: 10 fit, an eleventh fails.
  {
    RecordStore store(10, 100, 10);
    // "ABcdef" plus "Ghij" is exactly 10 characters, and "<K()>" adds an eleventh.
    store.append(parse("<AB(cdef)>"));
    store.append(parse("<G(hij)>"));
    EXPECT_EQ(store.textEnd(2), 10);
    EXPECT_EXIT(store.append(parse("<K()>")), ::testing::ExitedWithCode(161), kCapacity);
  }
}

TEST_F(RecordStoreDeathTest, ReservedRoomMovesNothingAndKeepsTheCapacities) {
  // Room of a few kilobytes, of some hundred kilobytes (taken larger) and of megabytes.
  for (const int32_t capacity : {1000, 100000, 400000}) {
    // Each "<A(x)>" packs to "Ax", so a full store needs twice as many characters as entries.
    RecordStore store(capacity, capacity, 2 * capacity);
    store.reserve(capacity, capacity, 2 * capacity);
    const PackedList record = parse("<A(x)>");
    store.append(record);
    const char* text = store.text(1).data();
    const int32_t* lengths = store.fullLengths(1);
    for (int32_t k = 2; k <= capacity; ++k) store.append(record);
    // Unchanged addresses after filling show that neither the pool nor the lengths table moved.
    EXPECT_EQ(store.text(1).data(), text) << capacity;
    EXPECT_EQ(store.fullLengths(1), lengths) << capacity;
    EXPECT_EQ(store.textEnd(capacity), 2 * capacity);
    EXPECT_EQ(store.text(capacity), "Ax");
    EXPECT_EXIT(store.append(parse("<>")), ::testing::ExitedWithCode(161), kCapacity) << capacity;
  }
}

TEST_F(RecordStoreDeathTest, FetchOutsideTheStoredEntriesFails) {
  RecordStore store(10, 100, 100);
  store.append(parse("<A(x)>"));
  PackedList out;
  // Entry 2 of a one-entry store and entry 0 both fail with the same capacity diagnostic.
  EXPECT_EXIT(store.fetch(2, out), ::testing::ExitedWithCode(161), kCapacity);
  EXPECT_EXIT(store.fetch(0, out), ::testing::ExitedWithCode(161), kCapacity);
}

}  // namespace
}  // namespace attrlist
