/*
 * Checks both inheritance functions on small lists built from name-value pairs, which helpers pack
 * and read back so each case is written as text. PDKCHS cases run as a parameterized table that
 * sets the special characters first and resets the shared run tables after each case. Capacity
 * cases run as death tests that expect exit code 161. PDKATR cases run in one loop with a fixed
 * special set and key "X".
 */
#include "inherit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "run_tables.h"

namespace blasm {
namespace {

using Attrs = std::vector<std::pair<std::string, std::string>>;

// Each pair becomes one attribute: name then value in one text, with lname the name's length and
// lfull both lengths together; ls is the whole text's length.
attrlist::PackedList packed(const Attrs& attrs) {
  attrlist::PackedList l;
  std::string text;
  for (const auto& [name, value] : attrs) {
    l.lname[l.na] = static_cast<int32_t>(name.size());
    l.lfull[l.na] = static_cast<int32_t>(name.size() + value.size());
    ++l.na;
    text += name + value;
  }
  l.s = std::string_view(text);
  l.ls = static_cast<int32_t>(text.size());
  return l;
}

Attrs attributes(const attrlist::PackedList& l) {
  Attrs out;
  for (int32_t i = 0; i < l.na; ++i) out.emplace_back(std::string(l.name(i)), std::string(l.value(i)));
  return out;
}

struct InheritCase {
  const char* name;
  const char* specials;
  Attrs giver;
  Attrs receiver;
  Attrs expected;
};

class InheritTable : public ::testing::TestWithParam<InheritCase> {
 protected:
  // The special-character set is shared run state, so resetting it keeps one case's set from
  // reaching the next.
  void TearDown() override { attrlist::resetRunTables(); }
};

TEST_P(InheritTable, ResultHoldsReceiverThenMissingGiverAttributes) {
  const InheritCase& c = GetParam();
  attrlist::resetRunTables();
  attrlist::specialCharacters().assign(c.specials);
  const attrlist::PackedList giver = packed(c.giver);
  const attrlist::PackedList receiver = packed(c.receiver);
  attrlist::PackedList result;
  result.s = std::string_view(std::string(480, '?'));  // beyond the used length nothing is cleared
  PDKCHS(giver, receiver, result);
  EXPECT_EQ(attributes(result), c.expected);
  // The expected used length is the sum of the name and value lengths. Because of the "?" fill,
  // the character at that index is the first one PDKCHS must leave untouched.
  int32_t used = 0;
  for (const auto& [n, v] : c.expected) used += static_cast<int32_t>(n.size() + v.size());
  EXPECT_EQ(result.ls, used);
  EXPECT_EQ(result.s[static_cast<size_t>(used)], '?');
  EXPECT_EQ(attributes(receiver), c.receiver);  // the receiver is only read
}

// Case names become test names. In EmptyValueDoesNotCount the receiver's "X" has no value and no
// mark, so the giver's "X" is appended after it. With "+" special, "X+" cleans to "X" and its mark
// makes the empty value count.
INSTANTIATE_TEST_SUITE_P(
    Cases, InheritTable,
    ::testing::Values(
        InheritCase{"EmptyGiver", "", {}, {{"X", "1"}, {"Y", ""}}, {{"X", "1"}, {"Y", ""}}},
        InheritCase{"EmptyReceiverTakesUnmarked", "", {{"X", "1"}, {"-Y", "2"}, {"Z#", "3"}}, {},
                    {{"X", "1"}}},
        InheritCase{"MarkAfterStarStillStops", "", {{"p*-Y", "2"}, {"q*Z#", "3"}, {"W", "4"}}, {},
                    {{"W", "4"}}},
        InheritCase{"TwoHashesInGiverPassNothing", "", {{"X", "1"}, {"A##", "2"}}, {{"Y", "3"}},
                    {{"Y", "3"}}},
        InheritCase{"TwoHashesInReceiverPassNothing", "", {{"X", "1"}}, {{"Y#a#", "3"}},
                    {{"Y#a#", "3"}}},
        InheritCase{"OwnValueWins", "", {{"X", "1"}}, {{"X", "2"}}, {{"X", "2"}}},
        InheritCase{"EmptyValueDoesNotCount", "", {{"X", "1"}}, {{"X", ""}}, {{"X", ""}, {"X", "1"}}},
        InheritCase{"PlusMarkCountsWhenSpecial", "+", {{"X", "1"}}, {{"X+", ""}}, {{"X+", ""}}},
        InheritCase{"PlusMarkIsANameWhenNotSpecial", "", {{"X", "1"}}, {{"X+", ""}},
                    {{"X+", ""}, {"X", "1"}}},
        InheritCase{"HashMarkCountsWhenSpecial", "#", {{"X", "1"}}, {{"X#", ""}}, {{"X#", ""}}},
        InheritCase{"HashMarkIsANameWhenNotSpecial", "", {{"X", "1"}}, {{"X#", ""}},
                    {{"X#", ""}, {"X", "1"}}},
        InheritCase{"GiverPrefixIgnored", "", {{"p*X", "1"}}, {{"X", "v"}}, {{"X", "v"}}},
        InheritCase{"ReceiverPrefixIgnored", "", {{"X", "1"}}, {{"q*X", "v"}}, {{"q*X", "v"}}},
        InheritCase{"SpecialCharactersIgnored", "%", {{"X%", "1"}}, {{"X", "v"}}, {{"X", "v"}}},
        InheritCase{"NonSpecialPercentIsPartOfName", "", {{"X%", "1"}}, {{"X", "v"}},
                    {{"X", "v"}, {"X%", "1"}}},
        InheritCase{"InheritedNameKeptAsWritten", "%", {{"p*X%", "1"}}, {{"Y", "2"}},
                    {{"Y", "2"}, {"p*X%", "1"}}},
        InheritCase{"GiverOrderKept", "", {{"A", "1"}, {"B", "2"}, {"C", "3"}}, {{"B", "9"}},
                    {{"B", "9"}, {"A", "1"}, {"C", "3"}}},
        InheritCase{"CaseCounts", "", {{"x", "1"}}, {{"X", "2"}}, {{"X", "2"}, {"x", "1"}}},
        InheritCase{"EmptyNamesAreEqual", "", {{"", "a"}}, {{"", "b"}}, {{"", "b"}}}),
    [](const ::testing::TestParamInfo<InheritCase>& info) { return std::string(info.param.name); });

// "Y" with 459 "r" is 460 characters, and "X" with 19 "g" adds 20, so the result is exactly 480
// characters, which fits.
TEST(Inherit, FillsExactly480Characters) {
  attrlist::resetRunTables();
  const attrlist::PackedList giver = packed({{"X", std::string(19, 'g')}});
  const attrlist::PackedList receiver = packed({{"Y", std::string(459, 'r')}});
  attrlist::PackedList result;
  PDKCHS(giver, receiver, result);
  EXPECT_EQ(result.ls, 480);
  EXPECT_EQ(result.na, 2);
}

// The same giver over a 470-character receiver would need 490 characters, so the bound check ends
// the run with code 161 and recio's message.
TEST(InheritDeathTest, TextPast480IsTheCapacityFailure) {
  attrlist::resetRunTables();
  const attrlist::PackedList giver = packed({{"X", std::string(19, 'g')}});
  const attrlist::PackedList receiver = packed({{"Y", std::string(469, 'r')}});  // used length 470
  attrlist::PackedList result;
  EXPECT_EXIT(PDKCHS(giver, receiver, result), ::testing::ExitedWithCode(161),
              "recio: severe \\(161\\): Program Exception - array bounds exceeded");
}

TEST(InheritDeathTest, HundredFirstAttributeIsTheCapacityFailure) {
  attrlist::resetRunTables();
  Attrs many;
  // 99 attributes named "R" fill the receiver; "A" is missing from it and is passed on.
  for (int i = 0; i < 99; ++i) many.emplace_back("R", std::to_string(i));
  attrlist::PackedList result;
  // 99 + 1 inherited attributes fit.
  PDKCHS(packed({{"A", "1"}}), packed(many), result);
  EXPECT_EQ(result.na, 100);
  // A hundredth receiver attribute leaves no room for the inherited one, so the second call fails.
  // Reusing result is possible because PDKCHS first overwrites it from the receiver.
  many.emplace_back("R", "x");
  EXPECT_EXIT(PDKCHS(packed({{"A", "1"}}), packed(many), result), ::testing::ExitedWithCode(161),
              "array bounds exceeded");
}


using Slot = std::pair<std::string, std::string>;

// Does for slot lists what packed does for packed lists: each pair fills one slot's name, value
// and both lengths, and count grows by one.
attrlist::UnpackedList unpacked(const std::vector<Slot>& slots) {
  attrlist::UnpackedList l;
  for (const auto& [name, value] : slots) {
    l.names[l.count] = std::string_view(name);
    l.values[l.count] = std::string_view(value);
    l.nameLengths[l.count] = static_cast<int32_t>(name.size());
    l.valueLengths[l.count] = static_cast<int32_t>(value.size());
    ++l.count;
  }
  return l;
}

struct CombineCase {
  const char* name;
  Slot a;
  Slot b;
  Slot c;
};

TEST(Combine, PositionByPositionUnderAKey) {
  attrlist::resetRunTables();
  // With "#", "-" and "+" special, all three act as marks and are dropped before a name is
  // compared with the key.
  attrlist::specialCharacters().assign("#-+");
  // In PlusGiverKeepsEmptyReceiver the "+" giver is not plain, so the empty receiver does not take
  // it. The named "+" giver then selects the receiver's empty slot. LastMarkHashHolds behaves the
  // same way because the last mark of "X-#" is "#".
  const CombineCase cases[] = {
      {"ReceiverEmptyTakesGiver", {"X", "a"}, {"", ""}, {"X", "a"}},
      {"ReceiverEmptyTakesMinusGiver", {"X-", "a"}, {"", ""}, {"X-", "a"}},
      {"PlusGiverKeepsEmptyReceiver", {"X+", "a"}, {"", ""}, {"", ""}},
      {"HashReceiverWins", {"X", "a"}, {"Y#", "b"}, {"Y#", "b"}},
      {"MinusReceiverWins", {"X-", "a"}, {"Y-", "b"}, {"Y-", "b"}},
      {"HashGiverYieldsToReceiver", {"X#", "a"}, {"Y", "b"}, {"Y", "b"}},
      {"ReceiverNameWithGiverValue", {"X", "abc"}, {"Y", ""}, {"Y", "abc"}},
      {"PatternFilledFromGiver", {"X", "abcdef"}, {"Y", "Q?*"}, {"Y", "Qbcdef"}},
      {"PatternWithoutTrailingStar", {"X", "abcdef"}, {"Y", "?z"}, {"Y", "az"}},
      {"PatternPastGiverValueIsBlank", {"X", "ab"}, {"Y", "???"}, {"Y", "ab"}},
      {"PlusReceiverTakesPattern", {"X-", "ab"}, {"Y+", "?"}, {"Y+", "a"}},
      {"OtherNameLeavesSlotEmpty", {"Z", "a"}, {"Y", "b"}, {"", ""}},
      {"LastMarkMinusPasses", {"X#-", "a"}, {"", ""}, {"X#-", "a"}},
      {"LastMarkHashHolds", {"X-#", "a"}, {"", ""}, {"", ""}},
  };
  for (const CombineCase& c : cases) {
    // Two positions: the case, and a position whose giver name is not the key.
    const attrlist::UnpackedList a = unpacked({c.a, {"W", "w"}});
    const attrlist::UnpackedList b = unpacked({c.b, {"V", "v"}});
    // Three "old" slots show that count becomes b's count of 2 and that each filled slot is
    // cleared first.
    attrlist::UnpackedList out = unpacked({{"old", "old"}, {"old", "old"}, {"old", "old"}});
    PDKATR(a, b, out, "X");
    EXPECT_EQ(out.count, 2) << c.name;
    EXPECT_EQ(Slot(std::string(out.name(0)), std::string(out.value(0))), c.c) << c.name;
    // Position 1's giver name "W" is not the key, so that slot is left empty in every case.
    EXPECT_EQ(Slot(std::string(out.name(1)), std::string(out.value(1))), Slot("", "")) << c.name;
  }
  // No fixture resets the tables here, so the test resets them itself.
  attrlist::resetRunTables();
}

}  // namespace
}  // namespace blasm
