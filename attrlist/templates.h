// Record templates: whether a record (the candidate) fits a pattern record, with the marks
// "@", "|" and "~" in attribute names; and three position-wise list comparisons.
#ifndef ATTRLIST_TEMPLATES_H_
#define ATTRLIST_TEMPLATES_H_

#include <cstdint>
#include <string_view>

#include "attr_list.h"

namespace attrlist {

struct AttributeViews;

/// ANS := "da" when every attribute of `pattern` is satisfied by its own attribute of
/// `candidate`: an empty pattern value, or "@" or "|" in the pattern name, asks for nothing;
/// otherwise a free candidate attribute (not marked "@") whose name group holds the pattern
/// name (only "?" in the pattern name is a wildcard) and whose value fits: any value under a
/// "|" candidate name or the pattern value "*", else the values compared as sets.
void SIMSH1(const UnpackedList& pattern, const UnpackedList& candidate, Answer& ans);

/// "no" when any candidate name holds "~"; otherwise the answer of SIMSH1.
void SIMSHT(const UnpackedList& pattern, const UnpackedList& candidate, Answer& ans);

/// SIMSH1 on records unpacked as views: true for "da".
bool fitsTemplate(const AttributeViews& pattern, const AttributeViews& candidate);
/// SIMSHT on records unpacked as views: true for "da".
bool fitsTemplateRefusingTilde(const AttributeViews& pattern, const AttributeViews& candidate);
/// Compares list 1 and list 2 position by position (list 2's count): positions with both
/// values empty, an empty name, or "@" or "|" in a name pass; the others' values must match as
/// sets.
void SRIMPA(const UnpackedList& list1, const UnpackedList& list2, Answer& ans);

/// As SRIMPA, with "@" marking a side whose attribute must be empty-valued on the other side,
/// and an empty name matched only by the value "*".
void SRIMOA(const UnpackedList& list1, const UnpackedList& list2, Answer& ans);

/// As SRIMOA, with attributes named name[0 .. ln-1] (without special characters) marked too.
void SRIOAF(const UnpackedList& list1, const UnpackedList& list2, std::string_view name,
            int32_t ln, Answer& ans);

}  // namespace attrlist

#endif  // ATTRLIST_TEMPLATES_H_
