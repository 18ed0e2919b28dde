/*
 * Converts a record between three forms: text "<name(value),...>"; unpacked slots of names and
 * values with their lengths; packed, one string holding each attribute's name then value back to
 * back, described by per-attribute full and name lengths. SVRIMP writes text from slots, SVRIMM
 * packs slots, and RZLJA1 and RZLJA2 unpack. PDZATR and splitItems split a delimited list. Lengths
 * and counts go through recio::checkBound, so text past 480 characters or more than 100 items or
 * slots is the capacity failure.
 */
#include "list_forms.h"

#include <cstring>

#include "recio.h"
#include "special_characters.h"

namespace attrlist {
namespace {

// Appends `part` to text[0 .. length-1]; past the field is the capacity failure.
void put(Field& text, int32_t& length, std::string_view part) {
  // The sum is taken as long long so a huge part cannot wrap the int32 length below the limit
  // before the check.
  recio::checkBound(length + static_cast<long long>(part.size()), 0, kTextLength);
  // Only the part's own characters are written; the rest of the field keeps what it held.
  part.copy(text.data() + length, part.size());
  length += static_cast<int32_t>(part.size());
}

// `name` without the characters of the special-character list, written to `out`.
std::string_view withoutSpecials(std::string_view name, char* out) {
  const SpecialCharacterList& specials = specialCharacters();
  size_t n = 0;
  for (char c : name) {
    // Characters keep their order, so with "%" listed "%B" becomes "B"; `out` must hold at least
    // name.size() characters.
    if (!specials.contains(c)) out[n++] = c;
  }
  return std::string_view(out, n);
}

}  // namespace

int32_t splitItems(std::string_view text, char delim, std::string_view* items) {
  int32_t k = 0;
  size_t start = 0;
  for (;;) {
    // Checked before each item is stored: 99 delimiters give 100 items, and 100 delimiters fail on
    // the 101st.
    recio::checkBound(k + 1, 1, kMaxItems);
    const size_t at = text.find(delim, start);
    if (at == std::string_view::npos) {
      // With no delimiter left, the remainder, possibly empty, is the last item, so a trailing
      // delimiter yields a final empty item.
      items[k++] = text.substr(start);
      return k;
    }
    items[k++] = text.substr(start, at - start);
    // Skips the delimiter; "a,,b," gives "a", "", "b", "" and K = 4.
    start = at + 1;
  }
}

void PDZATR(std::string_view text, int32_t n, Fields& words, Lengths& lens, char delim,
            int32_t& k) {
  // All 100 lengths are zeroed first, so slots past K always report 0.
  lens.fill(0);
  if (n > kTextLength) recio::capacityExceeded();
  // For n >= 1 the text must hold n characters; n < 1 is split as empty text and gives one empty
  // field.
  if (n >= 1) recio::checkBound(n, 1, static_cast<long long>(text.size()));
  // Static storage shared by every call; the views are read only in the loop below, while `text`
  // is alive.
  static std::string_view items[kMaxItems];
  k = splitItems(n < 1 ? std::string_view() : text.substr(0, static_cast<size_t>(n)), delim, items);
  for (int32_t f = 0; f < k; ++f) {
    // Only the item's characters are copied, so "ab" over "longword" leaves "abngword".
    items[f].copy(words[static_cast<size_t>(f)].data(), items[f].size());
    lens[static_cast<size_t>(f)] = static_cast<int32_t>(items[f].size());
  }
}

void SVRIMP(const UnpackedList& list, Field& text, int32_t& k) {
  recio::checkBound(list.count, 0, kMaxAttributes);
  k = 0;
  // k is the running length: "<", each written slot, then ">".
  put(text, k, "<");
  for (int32_t i = 0; i < list.count; ++i) {
    // A slot with both lengths zero writes nothing, not even a comma; a slot with only a value
    // still writes "(v)".
    if (list.nameLengths[static_cast<size_t>(i)] == 0 &&
        list.valueLengths[static_cast<size_t>(i)] == 0) {
      continue;
    }
    put(text, k, list.name(i));
    put(text, k, "(");
    put(text, k, list.value(i));
    put(text, k, ")");
    // The comma depends on the index, not on whether a later slot is written, so an empty last
    // slot leaves "<A(x),>".
    if (i + 1 < list.count) put(text, k, ",");
  }
  put(text, k, ">");
}

void SVRIMM(const UnpackedList& list, Field& s, int32_t& m, Lengths& lfull, Lengths& lname,
            int32_t& ls) {
  recio::checkBound(list.count, 0, kMaxAttributes);
  // Only the first count entries are cleared; entries past count keep their old values.
  for (int32_t i = 0; i < list.count; ++i) {
    lname[static_cast<size_t>(i)] = 0;
    lfull[static_cast<size_t>(i)] = 0;
  }
  s.clear();
  m = 0;
  ls = 0;
  for (int32_t i = 0; i < list.count; ++i) {
    const int32_t nameLength = list.nameLengths[static_cast<size_t>(i)];
    const int32_t valueLength = list.valueLengths[static_cast<size_t>(i)];
    // Empty slots are dropped, so the lengths are stored at m, the count of written attributes,
    // not at i.
    if (nameLength + valueLength == 0) continue;
    put(s, ls, list.name(i));
    put(s, ls, list.value(i));
    // Slots A/x, empty, B/y and ""/v give s "AxByv", ls 5, m 3, lfull 2,2,1 and lname 1,1,0.
    lname[static_cast<size_t>(m)] = nameLength;
    lfull[static_cast<size_t>(m)] = nameLength + valueLength;
    ++m;
  }
}

void RZLJA1(const Field& s, int32_t na, const Lengths& lfull, const Lengths& lname, Fields& names,
            Fields& values, Lengths& valueLengths, Lengths& nameLengths) {
  // All slots are cleared, not just the first na, so nothing from an earlier list remains past the
  // count.
  for (size_t i = 0; i < names.size(); ++i) {
    names[i].clear();
    values[i].clear();
  }
  valueLengths.fill(0);
  nameLengths.fill(0);
  recio::checkBound(na, 0, kMaxAttributes);
  int32_t p = 0;
  for (int32_t i = 0; i < na; ++i) {
    const int32_t full = lfull[static_cast<size_t>(i)];
    const int32_t name = lname[static_cast<size_t>(i)];
    // A name longer than its attribute would give a negative value length.
    recio::checkBound(name, 0, full);
    // p is attribute i's offset in s; the attribute must end within 480 characters.
    recio::checkBound(p + static_cast<long long>(full), 0, kTextLength);
    std::memcpy(names[static_cast<size_t>(i)].data(), s.data() + p, static_cast<size_t>(name));
    std::memcpy(values[static_cast<size_t>(i)].data(), s.data() + p + name,
                static_cast<size_t>(full - name));
    valueLengths[static_cast<size_t>(i)] = full - name;
    nameLengths[static_cast<size_t>(i)] = name;
    p += full;
  }
}

void RZLJA1(const PackedList& in, UnpackedList& out) {
  RZLJA1(in.s, in.na, in.lfull, in.lname, out.names, out.values, out.valueLengths,
         out.nameLengths);
  // The four-argument form leaves the count to its caller, so it is set here.
  out.count = in.na;
}

void RZLJA2(const Fields& wanted, const Lengths& wantedLengths, int32_t wantedCount,
            const Field& s, int32_t na, const Lengths& lfull, const Lengths& lname,
            UnpackedList& out, int32_t& outCount) {
  for (size_t i = 0; i < out.names.size(); ++i) {
    out.names[i].clear();
    out.values[i].clear();
  }
  out.valueLengths.fill(0);
  out.nameLengths.fill(0);
  recio::checkBound(wantedCount, 0, kMaxAttributes);
  recio::checkBound(na, 0, kMaxAttributes);
  // Slots 0 .. wantedCount-1 are reserved for the wanted names, filled or not; unmatched
  // attributes go from wantedCount upward.
  outCount = wantedCount;
  char cleanedWanted[kTextLength];
  char cleanedName[kTextLength];
  int32_t p = 0;
  for (int32_t k = 0; k < na; ++k) {
    const int32_t full = lfull[static_cast<size_t>(k)];
    const int32_t nameLength = lname[static_cast<size_t>(k)];
    recio::checkBound(nameLength, 0, full);
    recio::checkBound(p + static_cast<long long>(full), 0, kTextLength);
    const std::string_view name(s.data() + p, static_cast<size_t>(nameLength));
    const std::string_view value(s.data() + p + nameLength, static_cast<size_t>(full - nameLength));
    p += full;
    // Names are compared with special characters removed on both sides; the stored name and value
    // keep their raw text.
    const std::string_view cleaned = withoutSpecials(name, cleanedName);
    int32_t slot = -1;
    // The search stops at the first match, so of two equal wanted names only the earlier can be
    // filled.
    for (int32_t w = 0; w < wantedCount && slot < 0; ++w) {
      const int32_t length = wantedLengths[static_cast<size_t>(w)];
      recio::checkBound(length, 0, kTextLength);
      const std::string_view candidate = wanted[static_cast<size_t>(w)].view().substr(0, static_cast<size_t>(length));
      if (withoutSpecials(candidate, cleanedWanted) == cleaned) slot = w;
    }
    if (slot < 0) {
      // 50 wanted names plus 50 unmatched attributes reach 100 slots; a 51st unmatched attribute
      // fails here.
      recio::checkBound(outCount + 1, 1, kMaxAttributes);
      slot = outCount++;
    }
    // A later attribute with the same cleaned name overwrites the slot: "<A(first),A(second)>"
    // under wanted "A" leaves A=second and count 1.
    out.names[static_cast<size_t>(slot)] = name;
    out.values[static_cast<size_t>(slot)] = value;
    out.nameLengths[static_cast<size_t>(slot)] = nameLength;
    out.valueLengths[static_cast<size_t>(slot)] = full - nameLength;
  }
  out.count = outCount;
}

}  // namespace attrlist
