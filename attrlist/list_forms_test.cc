/*
 * Checks the list conversions on worked records: PDZATR's split with its empty and 100-field
 * edges, SVRIMP's text and the commas it leaves, SVRIMM's packing of non-empty slots, RZLJA1 and
 * RZLJA2 unpacking, and records that survive unpack, join and pack. Death tests expect exit code
 * 161 with exactly the capacity line once a 101st field or slot, or text over 480 characters, is
 * reached. Outputs are preset with marker characters or stale values, so each test sees which
 * characters a call writes and which it leaves.
 */
#include "list_forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "attr_test_util.h"

namespace attrlist {
namespace {

using testing_util::AttrTest;
using testing_util::exactly;
using testing_util::kCapacityLine;
using testing_util::parse;
using testing_util::slots;
using testing_util::unpack;

using ListFormsTest = AttrTest;
using ListFormsDeathTest = AttrTest;

// An unpacked list with the given name/value slots.
std::unique_ptr<UnpackedList> slotsOf(const std::vector<std::pair<std::string, std::string>>& given) {
  auto list = std::make_unique<UnpackedList>();
  // Each pair goes into the next slot as count advances; lengths are the strings' sizes, so a
  // trailing space in a name counts.
  for (const auto& [name, value] : given) {
    const size_t i = static_cast<size_t>(list->count++);
    list->names[i] = name;
    list->values[i] = value;
    list->nameLengths[i] = static_cast<int32_t>(name.size());
    list->valueLengths[i] = static_cast<int32_t>(value.size());
  }
  return list;
}

TEST_F(ListFormsTest, SplitsAtEveryDelimiter) {
  struct Case {
    std::string text;
    int32_t n;
    std::vector<std::string> fields;
  };
  // n caps the split: "ab,cd,ef" with n 5 splits "ab,cd"; a negative n gives one empty field, as
  // empty text does; "," gives two empty fields.
  const Case cases[] = {
      {"a,,b,", 5, {"a", "", "b", ""}},
      {"", 0, {""}},
      {"abc", -3, {""}},
      {"abc", 3, {"abc"}},
      {"ab,cd,ef", 5, {"ab", "cd"}},  // only the first N characters
      {",", 1, {"", ""}},
      {"x y, z", 6, {"x y", " z"}},
  };
  for (const Case& c : cases) {
    // Word 0 starts as eight '#' and every length as -1, so the checks see only what PDZATR writes
    // and the zeroing past K.
    auto words = std::make_unique<Fields>();
    (*words)[0] = "########";
    Lengths lens;
    lens.fill(-1);
    int32_t k = -1;
    PDZATR(Field(c.text), c.n, *words, lens, ',', k);
    std::vector<std::string> got;
    // Fields are read through their lengths, because words are not blanked after the copied
    // characters.
    for (int32_t f = 0; f < k; ++f) got.push_back(std::string((*words)[f].view().substr(0, lens[f])));
    EXPECT_EQ(got, c.fields) << c.text << " n=" << c.n;
    // Lengths past K must be 0, because PDZATR zeroes all 100 first.
    for (int32_t f = k; f < kMaxItems; ++f) EXPECT_EQ(lens[f], 0) << c.text;
  }
}

TEST_F(ListFormsTest, SplitLeavesWordsUnblanked) {
  auto words = std::make_unique<Fields>();
  (*words)[0] = "longword";
  Lengths lens;
  int32_t k = 0;
  PDZATR(Field("ab"), 2, *words, lens, ',', k);
  // Only "ab" is copied over "longword", so the rest of the word remains.
  EXPECT_EQ((*words)[0].view().substr(0, 8), "abngword");
}

TEST_F(ListFormsTest, HundredFieldsSplit) {
  // 99 commas give exactly 100 fields, the most a split allows.
  const std::string text(99, ',');
  auto words = std::make_unique<Fields>();
  Lengths lens;
  int32_t k = 0;
  PDZATR(Field(text), 99, *words, lens, ',', k);
  EXPECT_EQ(k, 100);
}

TEST_F(ListFormsDeathTest, HundredAndFirstFieldIsTheCapacityFailure) {
  // 100 commas need a 101st field: exit code 161 and only the capacity line on output.
  const std::string text(100, ',');
  auto words = std::make_unique<Fields>();
  Lengths lens;
  int32_t k = 0;
  EXPECT_EXIT(PDZATR(Field(text), 100, *words, lens, ',', k), ::testing::ExitedWithCode(161),
              exactly(std::string(kCapacityLine) + "\n"));
}

TEST_F(ListFormsTest, JoinsSlotsIntoText) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> slots;
    std::string text;
  };
  // An empty last slot keeps its comma, an empty first slot leaves none, an empty name still
  // writes "(v)", and commas in a value or a space in a name are copied verbatim.
  const Case cases[] = {
      {{{"A", "x"}, {"B", ""}}, "<A(x),B()>"},
      {{{"A", "x"}, {"", ""}}, "<A(x),>"},          // an empty last slot leaves its comma
      {{{"", ""}, {"A", "x"}}, "<A(x)>"},
      {{{"", "v"}, {"A ", "x,y"}}, "<(v),A (x,y)>"},
      {{}, "<>"},
  };
  for (const Case& c : cases) {
    // Thirty '%' marks show SVRIMP writes only its k characters; the character at k is checked
    // only while k lies inside them.
    Field text("%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%");
    int32_t k = -1;
    SVRIMP(*slotsOf(c.slots), text, k);
    EXPECT_EQ(text.view().substr(0, static_cast<size_t>(k)), c.text);
    if (static_cast<size_t>(k) < 30) {
      EXPECT_EQ(text[static_cast<size_t>(k)], '%');  // not blanked
    }
  }
}

TEST_F(ListFormsDeathTest, JoinedTextOver480IsTheCapacityFailure) {
  // 5 slots of 96 characters: 5 * 96 + 2 brackets + 4 commas = 486.
  std::vector<std::pair<std::string, std::string>> given(5, {"N", std::string(93, 'v')});
  // Each slot "N(" + 93 + ")" is 96 characters: four slots give 4*96 + 2 + 3 = 389 and fit, while
  // the five built here give 486.
  auto list = slotsOf(given);
  Field text;
  int32_t k = 0;
  given.pop_back();
  SVRIMP(*slotsOf(given), text, k);
  EXPECT_EQ(k, 4 * 96 + 2 + 3);
  EXPECT_EXIT(SVRIMP(*list, text, k), ::testing::ExitedWithCode(161), exactly(std::string(kCapacityLine) + "\n"));
}

TEST_F(ListFormsTest, PacksNonEmptySlots) {
  PackedList out;
  out.lfull.fill(7);
  // The character after ls shows the cleared tail as a blank. lfull[3] starts at 7 and ends 0
  // because SVRIMM clears the first count (4) entries.
  SVRIMM(*slotsOf({{"A", "x"}, {"", ""}, {"B", "y"}, {"", "v"}}), out);
  EXPECT_EQ(out.na, 3);
  EXPECT_EQ(out.ls, 5);
  EXPECT_EQ(out.s.view().substr(0, 6), "AxByv ");
  EXPECT_EQ((std::vector<int32_t>{out.lfull[0], out.lfull[1], out.lfull[2], out.lfull[3]}),
            (std::vector<int32_t>{2, 2, 1, 0}));
  EXPECT_EQ((std::vector<int32_t>{out.lname[0], out.lname[1], out.lname[2]}), (std::vector<int32_t>{1, 1, 0}));
}

TEST_F(ListFormsTest, UnpacksEveryAttribute) {
  auto list = std::make_unique<UnpackedList>();
  for (auto& n : list->names) n = "stale";
  list->nameLengths.fill(5);
  // Stale names and length 5 show that RZLJA1 clears all 100 slots, including slot 4 past the four
  // attributes; "(v)" gives an empty name.
  RZLJA1(parse("<A(x),(v),B(),LONG NAME(a,b)>"), *list);
  EXPECT_EQ(list->count, 4);
  EXPECT_EQ(slots(*list, 4), (std::vector<std::string>{"A=x", "=v", "B=", "LONG NAME=a,b"}));
  EXPECT_EQ(list->names[1], "");
  EXPECT_EQ(list->names[4], "");
  EXPECT_EQ(list->nameLengths[4], 0);
}

TEST_F(ListFormsTest, TextSurvivesPackingRoundTrips) {
  // The records hold an empty value, an empty name, a name with a space, or no attributes; joining
  // the slots gives the record back, and packing gives the same packed text as parsing.
  for (const std::string record : {"<A(x),B(y,z)>", "<P(1),Q(),(v),R (2)>", "<>"}) {
    auto list = unpack(record);
    Field text;
    int32_t k = 0;
    SVRIMP(*list, text, k);
    EXPECT_EQ(text.view().substr(0, static_cast<size_t>(k)), record);
    PackedList packed;
    SVRIMM(*list, packed);
    EXPECT_EQ(packed.text(), parse(record).text());
  }
}

TEST_F(ListFormsTest, UnpacksIntoWantedSlots) {
  // With '%' special, "A" matches wanted "A%" (slot 1) and "%B" matches "B" (slot 0), and the
  // empty name fills wanted slot 3. X and Y match nothing and take slots 4 and 5, and slot 2 for C
  // stays empty, so the count is 6.
  specialCharacters().assign("%");
  auto wanted = testing_util::names({"B", "A%", "C", ""});
  const PackedList packed = parse("<A(1),X(2),%B(3),(4),Y(5)>");
  auto out = std::make_unique<UnpackedList>();
  int32_t count = 0;
  RZLJA2(wanted->names, wanted->lengths, wanted->count, packed.s, packed.na, packed.lfull,
         packed.lname, *out, count);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(out->count, 6);
  EXPECT_EQ(slots(*out, 6), (std::vector<std::string>{"B%=3", "A=1", "=", "=4", "X=2", "Y=5"}));
}

TEST_F(ListFormsTest, LaterAttributeOfAWantedNameTakesItsSlot) {
  auto wanted = testing_util::names({"A"});
  const PackedList packed = parse("<A(first),A(second)>");
  auto out = std::make_unique<UnpackedList>();
  int32_t count = 0;
  // Both attributes land in wanted slot 0, the second overwriting the first, and no slot is added,
  // so the count stays 1.
  RZLJA2(wanted->names, wanted->lengths, wanted->count, packed.s, packed.na, packed.lfull,
         packed.lname, *out, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(slots(*out, 1), (std::vector<std::string>{"A=second"}));
  EXPECT_EQ(out->values[0], "second");
}

}  // namespace
}  // namespace attrlist

namespace attrlist {
namespace {

using ListFormsCapacityDeathTest = testing_util::AttrTest;

TEST_F(ListFormsCapacityDeathTest, PackedTextOver480IsTheCapacityFailure) {
  auto list = std::make_unique<UnpackedList>();
  list->count = 2;
  list->names[0] = "A";
  list->nameLengths[0] = 1;
  list->values[0] = std::string(239, 'v');
  list->valueLengths[0] = 239;
  list->names[1] = "B";
  list->nameLengths[1] = 1;
  list->values[1] = std::string(239, 'w');
  list->valueLengths[1] = 239;
  // Two attributes of 1 + 239 characters pack to exactly 480, which fits; raising the second value
  // length to 240 makes 481, the capacity failure.
  PackedList out;
  SVRIMM(*list, out);
  EXPECT_EQ(out.ls, 480);
  list->valueLengths[1] = 240;
  EXPECT_EXIT(SVRIMM(*list, out), ::testing::ExitedWithCode(161),
              testing_util::exactly(std::string(testing_util::kCapacityLine) + "\n"));
}

TEST_F(ListFormsCapacityDeathTest, WantedSlotsAndOthersBeyondHundredFail) {
  auto wanted = std::make_unique<testing_util::NameList>();
  wanted->count = 50;
  // Fifty wanted names w0 .. w49, with lengths from the trimmed text, reserve slots 0 .. 49.
  for (int i = 0; i < 50; ++i) {
    wanted->names[i] = "w" + std::to_string(i);
    wanted->lengths[i] = static_cast<int32_t>(wanted->names[i].trimmed().size());
  }
  std::string record = "<";
  // Every attribute is named u and matches no wanted name, so 50 of them fill slots 50 .. 99 for a
  // count of 100, and a 51st needs a 101st slot.
  for (int i = 0; i < 50; ++i) record += "u(1)";
  const PackedList fits = testing_util::parse(record + ">");
  const PackedList over = testing_util::parse(record + "u(1)>");
  auto out = std::make_unique<UnpackedList>();
  int32_t count = 0;
  RZLJA2(wanted->names, wanted->lengths, wanted->count, fits.s, fits.na, fits.lfull, fits.lname, *out, count);
  EXPECT_EQ(count, 100);
  EXPECT_EXIT(RZLJA2(wanted->names, wanted->lengths, wanted->count, over.s, over.na, over.lfull,
                     over.lname, *out, count),
              ::testing::ExitedWithCode(161),
              testing_util::exactly(std::string(testing_util::kCapacityLine) + "\n"));
}

}  // namespace
}  // namespace attrlist
