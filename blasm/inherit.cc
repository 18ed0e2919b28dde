/*
 * Passes attributes from a record to the one below it, in two forms. PDKCHS works on packed lists,
 * where each attribute is a name followed by its value in one text, and na, lname, lfull and ls
 * mark out the slices. It copies the receiver, then appends in giver order each giver attribute
 * whose cleaned name the receiver lacks. PDKATR works slot by slot and fills only the slots whose
 * giver name matches a key. Both read the shared special-character set, so its contents decide
 * which names compare equal and which marks act.
 */
#include "inherit.h"

#include <algorithm>
#include <cstring>

#include "recio.h"
#include "run_tables.h"

namespace blasm {

using attrlist::PackedList;
using attrlist::UnpackedList;

namespace {

// The part of a name that identifies it for inheritance: what follows its last "*", without
// the special characters. Written into `out`, which must hold the name's length.
std::string_view cleanedName(std::string_view name, char* out) {
  // Only the text after the last star counts, so "p*X" and "X" compare equal; a name without a
  // star is kept whole.
  const size_t star = name.rfind('*');
  if (star != std::string_view::npos) name.remove_prefix(star + 1);
  const auto& specials = attrlist::specialCharacters();
  size_t n = 0;
  // With "%" special, "X%" cleans to "X"; with an empty set it stays "X%" and no longer matches
  // "X". The result is never longer than the name.
  for (char c : name)
    if (!specials.contains(c)) out[n++] = c;
  return std::string_view(out, n);
}

bool holds(std::string_view name, char c) { return name.find(c) != std::string_view::npos; }

bool holdsTwoHashes(const PackedList& list) {
  for (int32_t i = 0, p = 0; i < list.na; p += list.lfull[i], ++i) {
    std::string_view name = list.s.view().substr(p, list.lname[i]);
    if (std::count(name.begin(), name.end(), '#') >= 2) return true;
  }
  return false;
}

// True when `receiver` has an attribute that stands for the cleaned name `wanted`: same cleaned
// name, and a value or a "#"/"+" mark that makes an empty value count.
bool receiverHas(const PackedList& receiver, std::string_view wanted) {
  char buf[attrlist::kTextLength];
  for (int32_t j = 0, p = 0; j < receiver.na; p += receiver.lfull[j], ++j) {
    std::string_view name = receiver.s.view().substr(p, receiver.lname[j]);
    if (cleanedName(name, buf) != wanted) continue;
    // Any value makes the attribute present, but an empty one counts only when the raw name holds
    // "#" or "+". Such a mark lets the names match only when it is special: with an empty set,
    // "X+" cleans to "X+" and does not stand for "X".
    if (receiver.lfull[j] > receiver.lname[j] || holds(name, '#') || holds(name, '+')) return true;
  }
  return false;
}

void appendAttribute(PackedList& list, std::string_view text, int32_t lname) {
  const int32_t lfull = static_cast<int32_t>(text.size());
  // Either bound check ends the run. For example, a 470-character receiver gaining a 20-character
  // attribute is refused.
  recio::checkBound(list.na + 1, 1, attrlist::kMaxAttributes);
  recio::checkBound(list.ls + lfull, 0, attrlist::kTextLength);
  std::memcpy(list.s.data() + list.ls, text.data(), text.size());
  list.lfull[list.na] = lfull;
  list.lname[list.na] = lname;
  ++list.na;
  list.ls += lfull;
}

}  // namespace

void PDKCHS(const PackedList& list1, const PackedList& list2, PackedList& list3) {
  list3.na = list2.na;
  std::copy_n(list2.lfull.begin(), list2.na, list3.lfull.begin());
  std::copy_n(list2.lname.begin(), list2.na, list3.lname.begin());
  list3.ls = list2.ls;
  std::memcpy(list3.s.data(), list2.s.data(), static_cast<size_t>(list2.ls));

  if (holdsTwoHashes(list1) || holdsTwoHashes(list2)) return;

  char buf[attrlist::kTextLength];
  for (int32_t i = 0, p = 0; i < list1.na; p += list1.lfull[i], ++i) {
    std::string_view name = list1.s.view().substr(p, list1.lname[i]);
    // The raw name is tested with its star prefix included, so "p*-Y" is held back just like "-Y".
    if (holds(name, '#') || holds(name, '-')) continue;
    // The cleaned name lands in this buf, while receiverHas cleans into its own, so the view it
    // compares against is not overwritten. The check reads list2 rather than list3, so two giver
    // attributes with the same missing name are both appended.
    if (receiverHas(list2, cleanedName(name, buf))) continue;
    appendAttribute(list3, list1.s.view().substr(p, list1.lfull[i]), list1.lname[i]);
  }
}

namespace {

// The last of "#", "-", "+" among the special characters of a name; blank when there is none.
char nameMark(std::string_view name) {
  const auto& specials = attrlist::specialCharacters();
  char mark = ' ';
  for (char c : name)
    if ((c == '#' || c == '-' || c == '+') && specials.contains(c)) mark = c;
  return mark;
}

void copySlot(const UnpackedList& from, int32_t i, UnpackedList& to) {
  to.names[i] = from.names[i];
  to.values[i] = from.values[i];
  to.nameLengths[i] = from.nameLengths[i];
  to.valueLengths[i] = from.valueLengths[i];
}

// `b`'s value with each "?" and "*" replaced by `a`'s character at the same place, continued by
// the rest of `a`'s value when `b`'s ends in "*".
void fillPattern(std::string_view aValue, std::string_view bValue, attrlist::Field& out, int32_t& length) {
  out.clear();
  const attrlist::Field aField(aValue);
  // Example: a "abcdef" and b "Q?*" keep Q, take b at 1 and c at 2 from the star. The trailing
  // star then copies "def", giving "Qbcdef" with length 6.
  for (size_t p = 0; p < bValue.size(); ++p) {
    const char c = bValue[p];
    out[p] = (c == '?' || c == '*') ? aField[p] : c;
  }
  if (!bValue.empty() && bValue.back() == '*' && aValue.size() > bValue.size())
    for (size_t p = bValue.size(); p < aValue.size(); ++p) out[p] = aValue[p];
  length = static_cast<int32_t>(out.trimmed().size());
}

}  // namespace

void PDKATR(const UnpackedList& a, const UnpackedList& b, UnpackedList& c, std::string_view key) {
  recio::checkBound(b.count, 0, attrlist::kMaxAttributes);
  c.count = b.count;
  char buf[attrlist::kTextLength];
  const auto& specials = attrlist::specialCharacters();
  for (int32_t i = 0; i < b.count; ++i) {
    // Every slot is cleared first, so a slot whose giver name is not the key, or whose marks match
    // no branch below, stays empty.
    c.names[i].clear();
    c.values[i].clear();
    c.nameLengths[i] = 0;
    c.valueLengths[i] = 0;

    const std::string_view aName = a.name(i);
    size_t n = 0;
    // Unlike cleanedName, no star prefix is dropped here; only special characters are removed
    // before comparing with key.
    for (char ch : aName)
      if (!specials.contains(ch)) buf[n++] = ch;
    if (std::string_view(buf, n) != key) continue;

    const std::string_view bName = b.name(i);
    const bool aEmpty = a.nameLengths[i] == 0 && a.valueLengths[i] == 0;
    const bool bEmpty = b.nameLengths[i] == 0 && b.valueLengths[i] == 0;
    const char aMark = nameMark(aName);
    const char bMark = nameMark(bName);
    const bool aPlain = aMark == '-' || aMark == ' ';
    const bool bPlain = bMark == '+' || bMark == ' ';
    const bool aNamed = a.nameLengths[i] > 0;
    const bool bNamed = b.nameLengths[i] > 0;

    // Branches are tried in order. An empty receiver slot takes the giver only when the giver's
    // last mark is "-" or absent. A giver marked "+" or "#" falls to the third branch, which
    // passes the empty receiver slot on.
    if (bEmpty && aPlain) {
      copySlot(a, i, c);
    } else if (aEmpty) {
      copySlot(b, i, c);
    } else if ((bNamed && (bMark == '-' || bMark == '#')) || (aNamed && (aMark == '+' || aMark == '#'))) {
      copySlot(b, i, c);
    } else if (aNamed && bNamed && aPlain && bPlain) {
      c.names[i] = b.names[i];
      c.nameLengths[i] = b.nameLengths[i];
      if (b.valueLengths[i] == 0) {
        c.values[i] = a.values[i];
        c.valueLengths[i] = a.valueLengths[i];
      } else {
        fillPattern(a.value(i), b.value(i), c.values[i], c.valueLengths[i]);
      }
    }
  }
}

}  // namespace blasm
