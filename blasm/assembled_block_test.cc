// The canonical values of an assembled record against the slot form they stand for: unpacking,
// replacing every value by its canonical value synonyms and packing without empty slots.
#include "assembled_block.h"

#include <gtest/gtest.h>

#include "model_fixture.h"

#include <memory>
#include <random>
#include <string>

#include "list_forms.h"
#include "parser.h"
#include "record_ops.h"
#include "run_tables.h"
#include "synonyms.h"

namespace blasm {
namespace {

using blasm_testing::parsedRecord;

// The slot form's result.
attrlist::PackedList bySlots(const attrlist::PackedList& in) {
  auto slots = std::make_unique<attrlist::UnpackedList>();
  auto values = std::make_unique<attrlist::Fields>();
  attrlist::Lengths lengths{};
  // After the values are replaced, each slot takes back its new value and length before the slots
  // are packed again.
  attrlist::RZLJA1(in, *slots);
  attrlist::ZAMSIN(*slots, *values, lengths);
  for (int32_t i = 0; i < slots->count; ++i) {
    slots->values[static_cast<size_t>(i)] = (*values)[static_cast<size_t>(i)];
    slots->valueLengths[static_cast<size_t>(i)] = lengths[static_cast<size_t>(i)];
  }
  attrlist::PackedList out;
  attrlist::SVRIMM(*slots, out);
  return out;
}

TEST(AssembledRecord, CanonicalValuesEqualTheSlotForm) {
  attrlist::resetRunTables();
  // The entries include one whose first item is empty and one that lists three items.
  attrlist::fillSynonymTable(attrlist::valueSynonymTable(),
                             {"<SINONIM(activator,act)>", "<SINONIM(,gone)>", "<SINONIM(b,bb,bbb)>"});
  // The empty name lets some attributes have neither name nor value, and "Q$" must keep its values
  // as written.
  static const char* const kNames[] = {"P", "Q$", "R", ""};
  static const char* const kItems[] = {"act", "gone", "bb", "x", "", "activator"};
  // A fixed seed makes every run build the same 600 records.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> attrs(0, 4), items(1, 3), name(0, 3), item(0, 5);
  int changed = 0;
  for (int round = 0; round < 600; ++round) {
    std::string text = "<";
    const int n = attrs(rng);
    for (int i = 0; i < n; ++i) {
      text += std::string(i > 0 ? "," : "") + kNames[name(rng)] + "(";
      const int k = items(rng);
      for (int m = 0; m < k; ++m) text += std::string(m > 0 ? "," : "") + kItems[item(rng)];
      text += ")";
    }
    text += ">";
    const attrlist::PackedList in = parsedRecord(text);
    attrlist::PackedList fast;
    canonicalValues(in, fast);
    const attrlist::PackedList slow = bySlots(in);
    // The text, the attribute count and both length arrays must all agree.
    ASSERT_EQ(fast.text(), slow.text()) << text;
    ASSERT_EQ(fast.na, slow.na) << text;
    for (int32_t i = 0; i < fast.na; ++i) {
      ASSERT_EQ(fast.lfull[static_cast<size_t>(i)], slow.lfull[static_cast<size_t>(i)]) << text;
      ASSERT_EQ(fast.lname[static_cast<size_t>(i)], slow.lname[static_cast<size_t>(i)]) << text;
    }
    if (fast.text() != in.text()) ++changed;
  }
  // At least 150 of the 600 records must change, so the test is not passed only by records that
  // were left as they were.
  EXPECT_GT(changed, 150);
  // Resetting again keeps these synonyms out of later tests.
  attrlist::resetRunTables();
}

}  // namespace
}  // namespace blasm
