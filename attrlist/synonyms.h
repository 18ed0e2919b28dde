// Synonym lookups: a name's canonical name, a value's canonical items and a name's whole
// group, from the name-synonym and value-synonym tables. Entries are searched from the last
// counted entry down to entry 1, so the group loaded last wins.
#ifndef ATTRLIST_SYNONYMS_H_
#define ATTRLIST_SYNONYMS_H_

#include <cstdint>
#include <string_view>

#include "attr_list.h"

namespace attrlist {

/// When the part of name[0 .. ln-1] after its first "*" (all of it without one) is an item of
/// a name-synonym group: out[0 .. lout-1] := the head up to that "*" followed by the group's
/// first item. Otherwise `out` and `lout` are left as they were (callers preset them to the
/// name). A name or result over 480 characters is the capacity failure.
void PSKSIN(std::string_view name, int32_t ln, Field& out, int32_t& lout);

/// PSKSIN's lookup without copies: when `name`'s part after its first "*" has a canonical
/// name-synonym, sets `head` (the part up to and including that "*") and `canonical` (the
/// group's first item, a view into the table's index) and returns true.
bool findCanonicalName(std::string_view name, std::string_view& head, std::string_view& canonical);

/// True when PSKSIN's lookup of `name` would reach a name-synonym list of more than 100 items
/// before its answer, and so end the run with the capacity failure. Ends nothing itself.
bool nameLookupReachesOverlongList(std::string_view name);

/// When the whole name[0 .. ln-1] is an item of a value-synonym group: out[0 .. lout-1] := the
/// group's first item; otherwise `out` and `lout` are left as they were.
void NAMSIN(std::string_view name, int32_t ln, Field& out, int32_t& lout);

/// The list's values with every non-empty comma item replaced by its canonical value-synonym
/// (commas and empty items kept); the value of an attribute whose name holds "$" is copied
/// unchanged. values2/valueLengths2 slot i matches the list's slot i.
void ZAMSIN(const UnpackedList& list, Fields& values2, Lengths& valueLengths2);

/// When name[0 .. ln-1] matches (with wildcards) an item of a value-synonym group: s[0 .. ls-1]
/// := that group's whole synonym list, lfull1 := ls, lname1 := 0 (na is not touched).
/// Otherwise the outputs are left as the caller preset them (the one-attribute list whose
/// value is the name).
void PSKSID(std::string_view name, int32_t ln, Field& s, int32_t& na, int32_t& lfull1,
            int32_t& lname1, int32_t& ls);
inline void PSKSID(std::string_view name, int32_t ln, PackedList& out) {
  PSKSID(name, ln, out.s, out.na, out.lfull[0], out.lname[0], out.ls);
}

/// As PSKSID, with the name-synonym table.
void PSKSIA(std::string_view name, int32_t ln, Field& s, int32_t& na, int32_t& lfull1,
            int32_t& lname1, int32_t& ls);
inline void PSKSIA(std::string_view name, int32_t ln, PackedList& out) {
  PSKSIA(name, ln, out.s, out.na, out.lfull[0], out.lname[0], out.ls);
}

}  // namespace attrlist

#endif  // ATTRLIST_SYNONYMS_H_
