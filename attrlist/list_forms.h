// Conversions between the text, packed and unpacked forms of a record, and the split of a
// comma list into its fields.
#ifndef ATTRLIST_LIST_FORMS_H_
#define ATTRLIST_LIST_FORMS_H_

#include <cstdint>
#include <string_view>

#include "attr_list.h"

namespace attrlist {

/// Splits text[0 .. n-1] at `delim` into K fields: k delimiters give k+1 fields, empty ones
/// included; n < 1 gives one empty field. Only the first lens[k] characters of each word are
/// written. More than 100 fields is the capacity failure.
void PDZATR(std::string_view text, int32_t n, Fields& words, Lengths& lens, char delim, int32_t& k);

/// PDZATR without copies: splits `text` at `delim` into views items[0 .. K-1] (the array holds
/// 100) and returns K; more than 100 fields is the capacity failure.
int32_t splitItems(std::string_view text, char delim, std::string_view* items);

/// Joins an unpacked list into its text form text[0 .. k-1]: "<", name(value) per non-empty
/// slot, "," after every written slot that is not the list's last, ">". Over 480 characters
/// is the capacity failure.
void SVRIMP(const UnpackedList& list, Field& text, int32_t& k);

/// Packs an unpacked list, dropping empty slots: M attributes, their lengths and the text.
void SVRIMM(const UnpackedList& list, Field& s, int32_t& m, Lengths& lfull, Lengths& lname,
            int32_t& ls);
/// The same, into one packed list.
inline void SVRIMM(const UnpackedList& list, PackedList& out) {
  SVRIMM(list, out.s, out.na, out.lfull, out.lname, out.ls);
}

/// Unpacks a packed list into the slots (all 100 cleared first); the count is NA, kept by
/// the caller.
void RZLJA1(const Field& s, int32_t na, const Lengths& lfull, const Lengths& lname, Fields& names,
            Fields& values, Lengths& valueLengths, Lengths& nameLengths);
/// The same, from one packed list into one unpacked list (its count set to NA).
void RZLJA1(const PackedList& in, UnpackedList& out);

/// Unpacks a packed list into the slots of a list of wanted names: attribute k goes to the
/// slot of the first wanted name equal to its name (special characters removed from both);
/// an attribute that matches none goes to the next slot after the wanted ones. `outCount`
/// is the number of wanted names plus the unmatched attributes (also set as out.count).
void RZLJA2(const Fields& wanted, const Lengths& wantedLengths, int32_t wantedCount,
            const Field& s, int32_t na, const Lengths& lfull, const Lengths& lname,
            UnpackedList& out, int32_t& outCount);

}  // namespace attrlist

#endif  // ATTRLIST_LIST_FORMS_H_
